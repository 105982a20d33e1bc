#!/usr/bin/env bash
# The public library's typed walk against cat of the same file, page cache
# warm, and its peak memory on a large and a 1 MB drawing.
#   bench/library.sh                 (BIG: 5,000,000 entities)
#   ENTITIES=500000 bench/library.sh (a quicker run)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh hyperfine time
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j4 --target make_bench_drawings typed_walk >/dev/null

entities=${ENTITIES:-5000000}
work=build/bench
mkdir -p "$work"
big=$work/BIG.DWG
mb1=$work/MB1.DWG
[ -f "$big" ] || build/bench/make_bench_drawings plain "$big" "$entities"
[ -f "$mb1" ] || build/bench/make_bench_drawings plain "$mb1" 20000
echo "BIG: $(stat -c %s "$big") bytes; MB1: $(stat -c %s "$mb1") bytes; cores $(nproc), load $(cut -d' ' -f1 /proc/loadavg)"
build/bench/typed_walk "$big" || echo "(the walk of BIG did not end cleanly: see above)"

hyperfine -N --warmup 3 --min-runs 20 --export-json "$work/library.json" --style basic \
  "cat $big" "build/bench/typed_walk $big" --output=null -i >/dev/null
/usr/bin/python3 -c "
import json,sys
r=json.load(open(sys.argv[1]))['results']
print('typed walk, all geometry: %.2f x cat (median %.1f ms against %.1f ms; fastest runs %.2f x)' %
      (r[1]['median']/r[0]['median'], r[1]['median']*1e3, r[0]['median']*1e3, r[1]['min']/r[0]['min']))" "$work/library.json"

rss() { { /usr/bin/time -f %M build/bench/typed_walk "$1" 2>&1 >/dev/null || true; } | tail -1; }
big_rss=$(rss "$big")
mb1_rss=$(rss "$mb1")
echo "peak RSS: BIG $big_rss KiB, MB1 $mb1_rss KiB, difference $((big_rss - mb1_rss)) KiB (target: within 1024)"
