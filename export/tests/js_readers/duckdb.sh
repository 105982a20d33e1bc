#!/usr/bin/env bash
# The records of a large builder drawing (ENTITIES, 200,000 by default),
# the samples, a cut sample and a file that is no drawing, loaded into
# DuckDB (@duckdb/node-api, from npm as the DXF parsers are) at its default
# settings: check_records_duckdb.py.
#   duckdb.sh WORK MAKE_BENCH_DRAWINGS EXPORT KARVEL SAMPLES
set -euo pipefail
work=$1 make_drawings=$2 export_bin=$3 karvel=$4 samples=$5
here=$(cd "$(dirname "$0")" && pwd)
for needed in node npm; do
  command -v "$needed" >/dev/null || { echo "SKIP: $needed is not installed"; exit 77; }
done
mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$here/load_records.mjs" "$work/"
(cd "$work" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
  { echo "SKIP: DuckDB could not be installed from npm"; exit 77; }
"$make_drawings" plain "$work/LARGE.DWG" "${ENTITIES:-200000}" >/dev/null
head -c 2200 "$samples/R11.DWG" > "$work/CUT.DWG"  # its walk stops inside the entity section
echo "no drawing" > "$work/NOTE.DWG"
exec /usr/bin/python3 "$here/../check_records_duckdb.py" --export "$export_bin" --karvel "$karvel" --readers "$work" \
  "$work/LARGE.DWG" "$samples"/*.DWG "$work/CUT.DWG" "$work/NOTE.DWG"
