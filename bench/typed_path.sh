#!/usr/bin/env bash
# The typed path against the counting walk and cat: on the plain, heavy and
# harsher drawings, in one interleaved run per drawing (bench/interleave.py),
# `cat`, the library's typed walk (bench/typed_walk), `karvel -e` and
# `karvel-check`; and the allocations per record of the typed walk in the
# steady state (valgrind's count over two sizes of each drawing).
#   bench/typed_path.sh                          (5,000,000 entities)
#   ENTITIES=1000000 ROUNDS=10 bench/typed_path.sh
#   BASE=/path/to/other/build bench/typed_path.sh   that build's typed walk too
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh valgrind >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target karvel karvel-check make_bench_drawings typed_walk >/dev/null

entities=${ENTITIES:-5000000}
rounds=${ROUNDS:-15}
work=build/bench
mkdir -p "$work"
echo "cores $(nproc), load $(cut -d' ' -f1 /proc/loadavg), $entities entities, $rounds rounds"
mixes=${MIXES:-plain heavy harsh}
for mix in $mixes; do
  big=$work/$mix.DWG
  if [ ! -f "$big" ] || [ "$(sed -n 's/^records //p' "$big.counts" 2>/dev/null)" -lt "$entities" ]; then
    build/bench/make_bench_drawings "$mix" "$big" "$entities"
  fi
  commands=("cat $big >/dev/null" "build/bench/typed_walk $big >/dev/null")
  [ -n "${BASE:-}" ] && commands+=("$BASE/bench/typed_walk $big >/dev/null")
  # karvel-check finds the harsher drawing damaged (status 1), which the
  # timing takes for a failure: its status is left out through a shell.
  commands+=("build/karvel -e $big >/dev/null 2>/dev/null" "sh -c 'build/check/karvel-check $big >/dev/null; exit 0'")
  echo "== $mix: $(stat -c %s "$big") bytes"
  bench/interleave.py "$rounds" 3 "${commands[@]}" | /usr/bin/python3 -c '
import json, sys
results = json.load(sys.stdin)
e = next(r for r in results if " -e " in r["command"])
for r in results:
    line = "%-60s %8.1f ms  %6.2f x cat (of medians %.2f)" % (r["command"][:60], r["median_ms"], r["paired_ratio"], r["ratio_of_medians"])
    if "karvel-check" in r["command"]:
        line += "  %.2f x -e" % (r["median_ms"] / e["median_ms"])
    print(line)'
done

# Allocations per record: valgrind counts every allocation; the difference
# between a walk of 200,000 records and one of 100,000 is what the records
# in between cost.
echo "== allocations of the typed walk per record, steady state"
for mix in $mixes; do
  allocs() {
    build/bench/make_bench_drawings "$mix" "$work/$mix-$1.DWG" "$1"
    valgrind build/bench/typed_walk "$work/$mix-$1.DWG" 2>&1 >/dev/null | sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' | tr -d ,
  }
  small=$(allocs 100000)
  large=$(allocs 200000)
  echo "$mix: $small allocations for 100,000 records, $large for 200,000: $(awk "BEGIN{printf \"%.4f\", ($large - $small) / 100000}") a record"
done
