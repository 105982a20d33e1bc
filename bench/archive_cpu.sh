#!/usr/bin/env bash
# What decides the speed-up of -j over an archive where other work loads
# the machine, so that its wall-clock time says little: the processor time
# of a run at -j N against -j 1 (the work that running in parallel adds:
# waiting, waking, fighting for locks and caches), and the share of the
# work done in the parts that every drawing passes through one at a time,
# the walk of the inputs and the handing on of the results into the one
# output, which bound the speed-up at one over that share.
#   bench/archive_cpu.sh        (DRAWINGS=100000 ROUNDS=5 JOBS=15 PROFILED=20000)
#   BUILD=/path/to/build bench/archive_cpu.sh     that build's programs, as built
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh time linux-perf
build=${BUILD:-}
if [ -z "$build" ]; then
  build=$PWD/build
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$(nproc)" --target karvel-check karvel-export >/dev/null
fi

count=${DRAWINGS:-100000}
rounds=${ROUNDS:-5}
jobs=${JOBS:-15}
profiled=${PROFILED:-20000}
work=$(mktemp -d "${TMPDIR:-/tmp}/karvel-archive-cpu.XXXXXX")
trap 'rm -rf "$work"' EXIT
check=$build/check/karvel-check
export_program=$build/export/karvel-export
source=../shared/corpus
[ -d "$source" ] || source=samples
/usr/bin/python3 bench/make_archive_tree.py "$source" "$work/tree" "$count" >/dev/null
tree=$work/tree
echo "$count drawings; cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"

runs=("check --jsonl" "export -q -f jsonl")
program() { [ "$1" = check ] && echo "$check" || echo "$export_program"; }

echo "== processor time (user + system, median of $rounds rounds, output into a file)"
for run in "${runs[@]}"; do
  name=${run%% *}
  options=${run#* }
  for j in 1 "$jobs"; do : >"$work/cpu.$name.$j"; done
  for ((r = 0; r < rounds; r++)); do
    for j in 1 "$jobs"; do
      # shellcheck disable=SC2086
      /usr/bin/time -o "$work/t" -f "%U %S %e" "$(program "$name")" $options -j "$j" "$tree" >"$work/out" 2>/dev/null || true
      awk '{printf "%.3f %.3f\n", $1 + $2, $3}' "$work/t" >>"$work/cpu.$name.$j"
    done
  done
  one=$(sort -n "$work/cpu.$name.1" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  many=$(sort -n "$work/cpu.$name.$jobs" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "karvel-$name -j 1: $one s, -j $jobs: $many s: $(awk -v a="$many" -v b="$one" 'BEGIN {printf "%.2f", a / b}') times"
done

# (The rest of the handing on, the counts of the summary, is inlined
# where it runs and hardly shows.)
echo "== the parts one thread at a time: their share of the samples of -j $jobs over $profiled drawings (perf)"
folders=()
for ((i = 0; i * 1000 < profiled && i * 1000 < count; i++)); do folders+=("$(printf '%s/f%03d' "$tree" "$i")"); done
share() {  # share REPORT SYMBOL: the samples in SYMBOL and what it calls, in %
  awk -v s="$2" 'index($0, s) && $1 ~ /%$/ {sub("%", "", $1); if ($1 > best) best = $1} END {printf "%.1f", best + 0}' "$1"
}
for run in "${runs[@]}"; do
  name=${run%% *}
  options=${run#* }
  # shellcheck disable=SC2086
  perf record -q -o "$work/perf.data" -F 2000 --call-graph dwarf,16384 "$(program "$name")" $options -j "$jobs" \
    "${folders[@]}" >"$work/out" 2>/dev/null || true
  perf report -i "$work/perf.data" --children --sort sym --stdio -g none 2>/dev/null >"$work/report"
  echo "karvel-$name: the walk $(share "$work/report" 'InputWalk::next')%," \
    "the handing on's writes into the output $(share "$work/report" 'Output::write_record')%"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
