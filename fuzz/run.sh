#!/usr/bin/env bash
# Fuzzes one target for a fixed time: fuzz/run.sh fuzz_reports|fuzz_reader SECONDS [WORKERS]
# Seeds: the builder-made drawings of make_fuzz_seeds, and the real drawings
# of ../shared/corpus where that folder exists (read, never copied). New
# inputs go to build-fuzz/corpus-TARGET; crashes, hangs (-timeout=5: a unit
# that runs every export and checks each output under the sanitizers may
# take a second on a busy machine) and leaks go to build-fuzz/artifacts/ and
# make the run fail.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?target}
seconds=${2:?seconds}
workers=${3:-1}

tools/install-deps.sh clang libclang-rt-14-dev
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKARVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "$target" make_fuzz_seeds >/dev/null

work=build-fuzz/corpus-$target
seeds=build-fuzz/seeds-$target
mkdir -p "$work" "$seeds" build-fuzz/artifacts
build-fuzz/fuzz/make_fuzz_seeds "$seeds" >/dev/null
dirs=("$work" "$seeds" fuzz/regressions)
[ -d ../shared/corpus ] && dirs+=(../shared/corpus)

args=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -detect_leaks=1
      -dict=fuzz/drawing.dict -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1)
if [ "$workers" -gt 1 ]; then
  args+=(-fork="$workers" -ignore_crashes=0)
fi
# fontconfig's configuration, loaded on the first text of a PNG or PDF,
# stays until the process ends.
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan-suppressions.txt
# Large shadow regions cleared by writing zeros rather than by mapping
# fresh pages, whose faults on every input cost the export target about a
# sixth of its time.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}clear_shadow_mmap_threshold=1073741824
exec build-fuzz/fuzz/"$target" "${args[@]}" "${dirs[@]}"
