#!/usr/bin/env bash
# The benchmark of the viewer page: drawings of 20,000, 200,000 and
# 1,000,000 entities (the plain mix spread over a plan, make_bench_drawings
# sheet) written by karvel-export -f html and opened in the system's
# headless Chromium through playwright-core: the time to open, the frames
# while panning and zooming, the whole picture drawn at four zooms, and the
# renderer's memory (see bench/README.md).
#   bench/viewer.sh                        (all three)
#   SIZES="20000 200000" bench/viewer.sh   (a quicker run)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v chromium >/dev/null || { echo "chromium is not installed (Debian package chromium)"; exit 1; }
command -v npm >/dev/null || { echo "npm is not installed"; exit 1; }
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target make_bench_drawings karvel-export >/dev/null

work=build/bench/viewer
mkdir -p "$work"
cp export/picture/browser_test/package.json export/picture/browser_test/package-lock.json bench/viewer_bench.mjs "$work/"
(cd "$work" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg), $(chromium --version 2>/dev/null | head -1)"

pages=()
for entities in ${SIZES:-20000 200000 1000000}; do
  drawing=$work/SHEET$entities.DWG page=$work/SHEET$entities.html
  build/bench/make_bench_drawings sheet "$drawing" "$entities"
  start=$(date +%s.%N)
  /usr/bin/time -o "$work/rss.txt" -f %M build/export/karvel-export -q -f html --max-output 1G -o "$page" "$drawing"
  end=$(date +%s.%N)
  echo "SHEET$entities: $(stat -c %s "$drawing") bytes, page $(stat -c %s "$page") bytes, written in" \
    "$(python3 -c "print('%.2f s' % ($end - $start))"), peak memory $(cat "$work/rss.txt") KiB"
  pages+=("$page")
done
node "$work/viewer_bench.mjs" "$(command -v chromium)" "${pages[@]}"
