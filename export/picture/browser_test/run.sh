#!/usr/bin/env bash
# The viewer pages in the system's Chromium, driven by playwright-core from
# npm (which downloads no browser): each sample's page opened from the
# disk, its screenshot not blank, and used as a person would (layers, zoom,
# pan, a zoom window, a click on an entity, a measure, a search, the dark
# background, PNG, print); and, given MAKE_PICTURE_CASES, the pages of the
# drawings with known pictures probed pixel by pixel, and that of a
# drawing left in paper space switched to model space and back. Screenshots go to
# WORK; with DOCS set, those of the whole page go to that folder too.
#   run.sh KARVEL_EXPORT SAMPLES_FOLDER WORK [MAKE_PICTURE_CASES]
set -euo pipefail
export=$1 samples=$2 work=$3 make_cases=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
chromium=$(command -v chromium || true)
for needed in node npm; do
  command -v "$needed" >/dev/null || { echo "SKIP: $needed is not installed"; exit 77; }
done
[ -n "$chromium" ] || { echo "SKIP: chromium is not installed (Debian package chromium)"; exit 77; }
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "SKIP: python3-pil is not installed"; exit 77; }

mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$here/viewer_test.mjs" "$here/probes_test.mjs" "$here/space_test.mjs" "$work/"
(cd "$work" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)

status=0
for drawing in "$samples"/*.DWG; do
  name=$(basename "$drawing" .DWG)
  "$export" -q -f html -o "$work/$name.html" "$drawing"
  node "$work/viewer_test.mjs" "$chromium" "$work/$name.html" "$work/$name.png" "$work/$name.page.png" || status=1
  /usr/bin/python3 - "$work/$name.png" <<'PY' || status=1
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert('L')
dark = sum(image.histogram()[:200])
print(f'{sys.argv[1]}: {dark} drawn pixels')
sys.exit(0 if dark > 0 else 1)
PY
  if [ -n "${DOCS:-}" ]; then cp "$work/$name.page.png" "$DOCS/$name.png"; fi
done
if [ -n "$make_cases" ]; then
  rm -rf "$work/cases" && mkdir -p "$work/cases"
  "$make_cases" "$work/cases" >/dev/null
  for drawing in "$work/cases"/*.DWG; do "$export" -q -f html -o "${drawing%.DWG}.html" "$drawing"; done
  node "$work/probes_test.mjs" "$chromium" "$work/cases" || status=1
  node "$work/space_test.mjs" "$chromium" "$work/cases/paper_space.html" || status=1
fi
exit $status
