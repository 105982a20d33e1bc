#!/usr/bin/env bash
# The benchmark of the SVG export: the 5,000,000-entity drawing of
# bench/run.sh written as SVG, against cat of the SVG file it writes (page
# cache warm, medians of interleaved runs), and the export's peak memory
# for that drawing and for one of 1 MB.
#   bench/svg.sh                      (5,000,000 entities)
#   ENTITIES=500000 bench/svg.sh      (a quicker, smaller run)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh hyperfine time
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target make_bench_drawings karvel-export >/dev/null

entities=${ENTITIES:-5000000}
work=build/bench
mkdir -p "$work"
big=$work/BIG.DWG mb1=$work/MB1.DWG
export_svg="build/export/karvel-export -q -f svg"

echo "== drawings"
build/bench/make_bench_drawings plain "$big" "$entities"
build/bench/make_bench_drawings plain "$mb1" 20000
echo "BIG: $entities entities, $(stat -c %s "$big") bytes; MB1: $(stat -c %s "$mb1") bytes"
$export_svg -o "$work/BIG.svg" "$big"
echo "BIG.svg: $(stat -c %s "$work/BIG.svg") bytes, $(grep -c 'data-type=' "$work/BIG.svg") entity elements"
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== SVG export of BIG against cat of BIG.svg"
hyperfine -N --warmup 1 --min-runs 5 --export-json "$work/svg.json" --style basic \
  "cat $work/BIG.svg" "$export_svg $big" --output=null >/dev/null
python3 -c "
import json, sys
r = json.load(open(sys.argv[1]))['results']
cat, svg = r[0], r[1]
print('cat BIG.svg      %.1f ms (fastest %.1f)' % (cat['median'] * 1e3, cat['min'] * 1e3))
print('SVG export BIG   %.1f ms (fastest %.1f)' % (svg['median'] * 1e3, svg['min'] * 1e3))
print('ratio            %.1f (fastest runs %.1f)' % (svg['median'] / cat['median'], svg['min'] / cat['min']))
" "$work/svg.json"

echo "== peak resident memory of the SVG export"
rss() {
  /usr/bin/time -o "$work/rss.txt" -f %M $export_svg "$1" >/dev/null
  cat "$work/rss.txt"
}
rss_small=$(rss "$mb1")
rss_big=$(rss "$big")
echo "MB1 $rss_small KiB, BIG $rss_big KiB, difference $((rss_big - rss_small)) KiB"
