#!/usr/bin/env bash
# karvel-export -f records of BIG (5,000,000 entities) loaded into DuckDB
# (@duckdb/node-api from npm, as the export checks install it) at its
# default settings, its counts by kind held against karvel -e
# (export/tests/check_records_duckdb.py); and the time of -f records
# against -f jsonl of the same drawing, to /dev/null.
#   bench/records.sh
#   ENTITIES=500000 bench/records.sh   (a quicker, smaller run)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh hyperfine nodejs
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j4 --target make_bench_drawings karvel-export karvel >/dev/null

entities=${ENTITIES:-5000000}
work=build/bench
readers=$work/duckdb
mkdir -p "$readers"
big=$work/BIG.DWG
build/bench/make_bench_drawings plain "$big" "$entities" >/dev/null
echo "BIG: $entities entities, $(stat -c %s "$big") bytes"
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
cp export/tests/js_readers/package.json export/tests/js_readers/package-lock.json \
  export/tests/js_readers/load_records.mjs "$readers/"
(cd "$readers" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

echo "== 1: records against JSON Lines of BIG, to /dev/null"
hyperfine -N --warmup 1 --min-runs 5 --style basic --export-json "$work/records.json" \
  "build/export/karvel-export -q -f jsonl $big" "build/export/karvel-export -q -f records $big" \
  --output=null >/dev/null
/usr/bin/python3 -c "
import json,sys
r=json.load(open(sys.argv[1]))['results']
print('records: %.0f ms median against %.0f ms for JSON Lines: %.2f x' % (
    r[1]['median']*1e3, r[0]['median']*1e3, r[1]['median']/r[0]['median']))" "$work/records.json"

echo "== 2: the records of BIG loaded into DuckDB, counts by kind against karvel -e"
TMPDIR=$work /usr/bin/python3 export/tests/check_records_duckdb.py --export build/export/karvel-export \
  --karvel build/karvel --readers "$readers" "$big"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
