#!/usr/bin/env bash
# The benchmark: karvel against the speed of reading the same files with
# cat, page cache warm, every ratio measured in one run.
#   bench/run.sh            (BIG: 5,000,000 entities, about 250 MB)
#   ENTITIES=500000 SMALL=1000 bench/run.sh   (a quicker, smaller run)
#   KARVEL=/path/to/karvel bench/run.sh       (measures another build)
# Ratios are of medians, and of the fastest runs: a shared or virtual
# machine makes single runs vary.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh hyperfine strace time
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target karvel make_bench_drawings walk_floor >/dev/null

entities=${ENTITIES:-5000000}
small=${SMALL:-10000}
work=build/bench
karvel=${KARVEL:-$PWD/build/karvel}
mkdir -p "$work"
big=$work/BIG.DWG
mb1=$work/MB1.DWG

echo "== drawings"
start=$(date +%s.%N)
build/bench/make_bench_drawings big "$big" "$entities"
echo "BIG: $entities entities, $(stat -c %s "$big") bytes, written in $(awk "BEGIN{printf \"%.1f\", $(date +%s.%N) - $start}") s"
build/bench/make_bench_drawings big "$mb1" 20000
echo "MB1: $(stat -c %s "$mb1") bytes"

# 10,000 small drawings: copies of the real drawings and builder-made ones.
rm -rf "$work/small" && mkdir -p "$work/small"
copies=0
if [ -d ../shared/corpus ]; then
  mapfile -t real < <(find ../shared/corpus -type f -iname '*.dwg' | sort)
  for ((i = 0; copies < small / 2; i++)); do
    cp "${real[i % ${#real[@]}]}" "$work/small/R$i.DWG"
    copies=$((copies + 1))
  done
fi
build/bench/make_bench_drawings small "$work/small" $((small - copies))
find "$work/small" -type f | sort > "$work/small.list"
echo "small: $(wc -l < "$work/small.list") drawings ($copies real copies), $(du -sb "$work/small" | cut -f1) bytes"
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"

ratio() {  # ratio JSON INDEX: that command's median over the first's, and the same of the fastest runs
  python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results']; a=r[int(sys.argv[2])]; b=r[0]; print('%.2f (fastest runs %.2f)' % (a['median']/b['median'], a['min']/b['min']))" "$1" "$2"
}
timing() {  # the median and the fastest run of a command
  python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results'][int(sys.argv[2])]; print('%.1f ms (fastest %.1f)' % (r['median']*1e3, r['min']*1e3))" "$1" "$2"
}

echo "== 1, 2: BIG against cat"
hyperfine -N --warmup 3 --min-runs 30 --export-json "$work/big.json" --style basic \
  "cat $big" \
  "$karvel -e $big" \
  "$karvel -rthebl $big" \
  "$karvel -ysuvp $big" \
  "build/bench/walk_floor read $big" \
  "build/bench/walk_floor chain $big" --output=null >/dev/null
# stderr to a file needs a shell; cat gets the same shell for a fair ratio.
hyperfine --warmup 3 --min-runs 30 --export-json "$work/big-err.json" --style basic \
  "cat $big >/dev/null 2>$work/err.txt" \
  "$karvel -e $big >/dev/null 2>$work/err.txt" >/dev/null
echo "cat BIG                       $(timing "$work/big.json" 0)"
echo "karvel -e BIG (stderr null)   $(timing "$work/big.json" 1)  ratio $(ratio "$work/big.json" 1)  (target 3.0)"
echo "karvel -e BIG (stderr file)   $(timing "$work/big-err.json" 1)  ratio $(ratio "$work/big-err.json" 1)  (target 3.5)"
echo "karvel -rthebl BIG            $(timing "$work/big.json" 2)  ratio $(ratio "$work/big.json" 2)  (target 3.5)"
echo "karvel -ysuvp BIG             $(timing "$work/big.json" 3)  ratio $(ratio "$work/big.json" 3)"
echo "floors under -e: the reads of main_stream alone, and with them the chain of record lengths"
echo "16 KiB preads of BIG          $(timing "$work/big.json" 4)  ratio $(ratio "$work/big.json" 4)"
echo "reads and record chain        $(timing "$work/big.json" 5)  ratio $(ratio "$work/big.json" 5)"

echo "== 3: all eleven letters over the small drawings against cat"
hyperfine --warmup 2 --min-runs 10 --export-json "$work/small.json" --style basic \
  "xargs -a $work/small.list cat >/dev/null" \
  "xargs -a $work/small.list $karvel -rthebl >/dev/null 2>&1; xargs -a $work/small.list $karvel -ysuvp >/dev/null 2>&1" \
  >/dev/null
echo "cat small                     $(timing "$work/small.json" 0)"
echo "karvel -rthebl, -ysuvp small  $(timing "$work/small.json" 1)  ratio $(ratio "$work/small.json" 1)  (target 5.0)"

echo "== 4: peak resident memory of karvel -e"
# The figure goes to a file of its own: karvel's spinner shares stderr.
rss() {
  /usr/bin/time -o "$work/rss.txt" -f %M "$karvel" -e "$1" >/dev/null 2>&1
  cat "$work/rss.txt"
}
rss_small=$(rss "$mb1")
rss_big=$(rss "$big")
echo "MB1 $rss_small KiB, BIG $rss_big KiB, difference $((rss_big - rss_small)) KiB  (target 256)"

echo "== 5: writes to standard error during karvel -e BIG"
strace -o "$work/strace.txt" -e trace=write "$karvel" -e "$big" >/dev/null 2>/dev/null
writes=$(grep -c '^write(2,' "$work/strace.txt" || true)
echo "$writes writes for $entities entities: one per $((entities / (writes > 0 ? writes : 1))) entities  (target 2000)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
