#!/usr/bin/env bash
# The benchmark of the PNG and PDF exports and of the pictures' bounds:
# the large drawing of bench/run.sh as PNG (1024 pixels wide) and as PDF,
# against cat of the drawing (page cache warm, medians of hyperfine runs);
# their peak memory for that drawing and for one of 1 MB; 10,000 small
# drawings made into 256-pixel thumbnails in one command, on one core and
# on every core (-j); and the SVG of a drawing of 65,535 distinct blocks (peak
# memory) and of a 65535 x 65535 insert array (refused at its bound).
#   bench/pictures.sh                      (5,000,000 entities)
#   ENTITIES=500000 bench/pictures.sh      (a quicker, smaller run)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh hyperfine time
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target make_bench_drawings typed_walk karvel-export >/dev/null

entities=${ENTITIES:-5000000}
work=build/bench
mkdir -p "$work"
big=$work/BIG.DWG mb1=$work/MB1.DWG blocks=$work/BLOCKS.DWG array=$work/ARRAY.DWG small=$work/small
export=build/export/karvel-export

echo "== drawings"
build/bench/make_bench_drawings plain "$big" "$entities"
build/bench/make_bench_drawings plain "$mb1" 20000
build/bench/make_bench_drawings blocks "$blocks" 65535
build/bench/make_bench_drawings array "$array" 65535
rm -rf "$small" && mkdir -p "$small"
build/bench/make_bench_drawings small "$small" 10000
echo "BIG: $entities entities, $(stat -c %s "$big") bytes; MB1: $(stat -c %s "$mb1") bytes"
echo "BLOCKS: $(stat -c %s "$blocks") bytes; ARRAY: $(stat -c %s "$array") bytes"
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== PNG and PDF of BIG against cat of BIG"
hyperfine -N --warmup 1 --min-runs 3 --export-json "$work/pictures.json" --style basic \
  "cat $big" "$export -q -f png $big" "$export -q -f pdf $big" --output=null >/dev/null
python3 -c "
import json, sys
r = json.load(open(sys.argv[1]))['results']
cat = r[0]['median']
for name, result in zip(('cat BIG', 'PNG of BIG', 'PDF of BIG'), r):
    print('%-12s %9.1f ms median, %6.1f x cat' % (name, result['median'] * 1e3, result['median'] / cat))
" "$work/pictures.json"
# The same in turn, round after round (bench/interleave.py), with the
# library's typed walk of BIG, the floor of any picture of it: ratios
# paired by round hold better on a busy machine.
python3 bench/interleave.py 5 1 "cat $big >/dev/null" "build/bench/typed_walk $big >/dev/null" \
  "$export -q -f png -o /dev/null $big" "$export -q -f pdf -o /dev/null $big" >"$work/pictures-interleaved.json"
python3 -c "
import json, sys
r = json.load(open(sys.argv[1]))
print('%-16s %9.1f ms median' % ('cat BIG', r[0]['median_ms']))
for name, result in zip(('typed walk BIG', 'PNG of BIG', 'PDF of BIG'), r[1:]):
    print('%-16s %9.1f ms median, %6.1f x cat (paired)' % (name, result['median_ms'], result['paired_ratio']))
" "$work/pictures-interleaved.json"
$export -q -f png -o "$work/BIG.png" "$big"
$export -q -f pdf -o "$work/BIG.pdf" "$big"
echo "BIG.png: $(stat -c %s "$work/BIG.png") bytes; BIG.pdf: $(stat -c %s "$work/BIG.pdf") bytes"

echo "== peak resident memory"
rss() {
  /usr/bin/time -o "$work/rss.txt" -f %M "$@" >/dev/null 2>&1 || true
  cat "$work/rss.txt" | tail -1
}
for format in png pdf; do
  echo "$format: MB1 $(rss $export -q -f $format -o /dev/null "$mb1") KiB, BIG $(rss $export -q -f $format -o /dev/null "$big") KiB"
done
echo "svg of BLOCKS (65,535 distinct blocks): $(rss $export -q -f svg -o /dev/null "$blocks") KiB"

echo "== a 65535 x 65535 array insert as SVG"
start=$(date +%s.%N)
status=0
$export -q -f svg -o "$work/ARRAY.svg" "$array" 2>"$work/array.err" || status=$?
end=$(date +%s.%N)
echo "status $status in $(python3 -c "print('%.2f s' % ($end - $start))"), $(cat "$work/array.err")"
echo "peak memory $(rss $export -q -f svg -o /dev/null "$array") KiB; output left: $(ls "$work/ARRAY.svg" 2>/dev/null || echo none)"

echo "== 10,000 small drawings to 256-pixel thumbnails"
bytes=$(cat "$small"/*.DWG | wc -c)
echo "$(ls "$small" | wc -l) drawings, $bytes bytes"
# One command for the folder, its drawings on one core (-j 1) and on all.
for jobs in 1 "$(nproc)"; do
  rm -rf "$work/thumbs" && mkdir "$work/thumbs"
  start=$(date +%s.%N)
  /usr/bin/time -o "$work/rss.txt" -f %M $export -q -f png --width 256 -j "$jobs" -d "$work/thumbs" "$small"
  end=$(date +%s.%N)
  echo "-j $jobs: $(python3 -c "print('%.2f s' % ($end - $start))"), $(find "$work/thumbs" -name '*.png' | wc -l) thumbnails," \
    "peak memory $(tail -1 "$work/rss.txt") KiB"
done
start=$(date +%s.%N)
cat "$small"/*.DWG >/dev/null
end=$(date +%s.%N)
echo "cat of the drawings: $(python3 -c "print('%.3f s' % ($end - $start))")"
