#!/usr/bin/env bash
# The DXF of the samples, the real drawings and the drawings of every
# irregularity read by two independent JavaScript parsers (dxf-parser and
# dxf, from npm): check_exports.py with --js-readers.
#   run.sh WORK MAKE_EXPORT_CASES CHECK_EXPORTS_ARGUMENTS... FOLDERS...
set -euo pipefail
work=$1 cases=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
for needed in node npm; do
  command -v "$needed" >/dev/null || { echo "SKIP: $needed is not installed"; exit 77; }
done
mkdir -p "$work/cases"
cp "$here/package.json" "$here/package-lock.json" "$here/read_dxf.mjs" "$work/"
(cd "$work" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
  { echo "SKIP: the JavaScript parsers could not be installed from npm"; exit 77; }
"$cases" "$work/cases"
exec /usr/bin/python3 "$here/../check_exports.py" --js-readers "$work" "$@" "$work/cases"
