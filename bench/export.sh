#!/usr/bin/env bash
# karvel-export against cat of what it writes, page cache warm:
#   1. JSON and DXF of BIG (5,000,000 entities), to /dev/null, against cat of
#      the file each produces to /dev/null; and the same written to a file
#      against cat of that file into another (both then write the bytes).
#   2. Peak resident memory of each format on BIG and on MB1 (1 MB).
#   3. JSON Lines over the 10,000 small drawings against cat of the same
#      drawings.
#   bench/export.sh                             (the full run)
#   ENTITIES=500000 SMALL=1000 bench/export.sh  (a quicker, smaller run)
#   BEFORE=../old/build/export/karvel-export bench/export.sh
#                                               (each export also by an earlier
#                                               build, interleaved in the same runs)
# Ratios are of medians, and of the fastest runs (hyperfine).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh hyperfine time
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j4 --target make_bench_drawings karvel-export typed_walk >/dev/null

entities=${ENTITIES:-5000000}
small=${SMALL:-10000}
work=build/bench
export_bin=${KARVEL_EXPORT:-$PWD/build/export/karvel-export}
before_bin=${BEFORE:-}
mkdir -p "$work"
big=$work/BIG.DWG
mb1=$work/MB1.DWG
build/bench/make_bench_drawings plain "$big" "$entities" >/dev/null
build/bench/make_bench_drawings plain "$mb1" 20000 >/dev/null
echo "BIG: $entities entities, $(stat -c %s "$big") bytes; MB1: $(stat -c %s "$mb1") bytes"
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"

ratio() {  # ratio JSON A B: B's median over A's, and the same of the fastest runs
  /usr/bin/python3 -c "
import json,sys
r=json.load(open(sys.argv[1]))['results']; a=r[int(sys.argv[2])]; b=r[int(sys.argv[3])]
print('%.0f ms against %.0f ms: %.2f x (fastest runs %.2f x)' % (b['median']*1e3, a['median']*1e3, b['median']/a['median'], b['min']/a['min']))" "$@"
}

echo "== 1: BIG against cat of the file each format produces"
build/bench/typed_walk "$big"
for format in json dxf; do
  out=$work/BIG.$format
  "$export_bin" -q -f "$format" -o "$out" "$big"
  echo "$format: $(stat -c %s "$out") bytes"
  # Both to /dev/null: the cost of making the bytes against reading them.
  before=()
  [ -n "$before_bin" ] && before=("$before_bin -q -f $format $big")
  hyperfine -N --warmup 2 --min-runs 10 --export-json "$work/export-$format.json" --style basic \
    "cat $out" "$export_bin -q -f $format $big" "build/bench/typed_walk $big" "${before[@]}" --output=null >/dev/null
  echo "  to /dev/null:  $(ratio "$work/export-$format.json" 0 1)"
  echo "  the typed walk alone: $(ratio "$work/export-$format.json" 0 2)"
  [ -n "$before_bin" ] && echo "  this build against the one before: $(ratio "$work/export-$format.json" 3 1)"
  # Both writing a file: the export's own output against a copy by cat.
  hyperfine --warmup 1 --min-runs 5 --export-json "$work/export-$format-file.json" --style basic \
    --cleanup "rm -f $work/copy.$format" \
    "cat $out > $work/copy.$format" "$export_bin -q -f $format -o $work/copy.$format $big" >/dev/null
  echo "  into a file:   $(ratio "$work/export-$format-file.json" 0 1)"
  rm -f "$work/copy.$format"
done

echo "== 2: peak resident memory"
rss() { /usr/bin/time -f %M -o "$work/rss.txt" "$export_bin" -q -f "$1" "$2" >/dev/null; cat "$work/rss.txt"; }
for format in json jsonl records dxf; do
  big_rss=$(rss "$format" "$big")
  mb1_rss=$(rss "$format" "$mb1")
  echo "$format: BIG $big_rss KiB, MB1 $mb1_rss KiB, difference $((big_rss - mb1_rss)) KiB (target: within 1024)"
done

echo "== 3: JSON Lines over the small drawings against cat of the same files"
rm -rf "$work/small-export" && mkdir -p "$work/small-export"
copies=0
if [ -d ../shared/corpus ]; then
  mapfile -t real < <(find ../shared/corpus -type f -iname '*.dwg' | sort)
  for ((i = 0; copies < small / 2; i++)); do
    cp "${real[i % ${#real[@]}]}" "$work/small-export/R$i.DWG"
    copies=$((copies + 1))
  done
fi
build/bench/make_bench_drawings small "$work/small-export" $((small - copies)) >/dev/null
find "$work/small-export" -type f | sort > "$work/small-export.list"
echo "small: $(wc -l < "$work/small-export.list") drawings ($copies real copies), $(du -sb "$work/small-export" | cut -f1) bytes"
xargs -a "$work/small-export.list" "$export_bin" -q -f jsonl > "$work/small.jsonl"
echo "JSON Lines: $(wc -l < "$work/small.jsonl") lines, $(stat -c %s "$work/small.jsonl") bytes"
before=()
[ -n "$before_bin" ] && before=("xargs -a $work/small-export.list $before_bin -q -f jsonl >/dev/null")
hyperfine --warmup 2 --min-runs 10 --export-json "$work/export-small.json" --style basic \
  "xargs -a $work/small-export.list cat >/dev/null" \
  "xargs -a $work/small-export.list $export_bin -q -f jsonl >/dev/null" \
  "cat $work/small.jsonl >/dev/null" "${before[@]}" >/dev/null
echo "against cat of the drawings: $(ratio "$work/export-small.json" 0 1)"
echo "against cat of the JSON Lines: $(ratio "$work/export-small.json" 2 1)"
[ -n "$before_bin" ] && echo "this build against the one before: $(ratio "$work/export-small.json" 3 1)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
