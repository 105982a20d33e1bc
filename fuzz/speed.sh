#!/usr/bin/env bash
# Measures how fast each fuzz target searches, the same way every time:
#   fuzz/speed.sh [RUNS] [TARGET...]
# Each target starts from an empty corpus with the builder's seeds and the
# regressions, each cut to its first 4096 bytes, and runs RUNS executions
# (default 20000) of inputs up to 4096 bytes with a fixed random seed, one
# worker, under the sanitizers and options of fuzz/run.sh. Prints libFuzzer's
# own executions a second for each target, the executions a second of the
# CPU time the run took (steadier than the first on a busy machine, where
# the run waits for a core), and the load average before and after, since
# the first figure is only as good as the machine was quiet.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20000}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_reports fuzz_reader fuzz_drawing fuzz_check fuzz_export)

tools/install-deps.sh clang libclang-rt-14-dev time
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKARVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}" make_fuzz_seeds >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/made" "$scratch/seeds"
build-fuzz/fuzz/make_fuzz_seeds "$scratch/made" >/dev/null
for file in "$scratch"/made/* fuzz/regressions/*; do
  [ "$(basename "$file")" = README.md ] && continue
  head -c 4096 "$file" >"$scratch/seeds/$(basename "$file")"
done

export LSAN_OPTIONS=suppressions=$PWD/tools/lsan-suppressions.txt
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}clear_shadow_mmap_threshold=1073741824
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for target in "${targets[@]}"; do
  rm -rf "$scratch/corpus" && mkdir "$scratch/corpus"
  /usr/bin/time -o "$scratch/time" -f '%U %S' build-fuzz/fuzz/"$target" -runs="$runs" -seed=1 -max_len=4096 -timeout=5 -rss_limit_mb=2048 \
    -dict=fuzz/drawing.dict -artifact_prefix="$scratch/" -print_final_stats=1 \
    "$scratch/corpus" "$scratch/seeds" >"$scratch/log" 2>&1 || { tail -30 "$scratch/log"; exit 1; }
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$scratch/log")
  units=$(sed -n "s/^stat::number_of_executed_units: *//p" "$scratch/log")
  cpu=$(awk -v runs="$units" '{ printf "%.0f", runs / ($1 + $2) }' "$scratch/time")
  printf '%-14s %6s exec/s %6s exec/CPU s\n' "$target" "$rate" "$cpu"
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
