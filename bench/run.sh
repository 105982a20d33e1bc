#!/usr/bin/env bash
# The benchmark: karvel against the speed of reading the same files with
# cat, page cache warm, every ratio measured in one run, on two drawings
# of 5,000,000 entities (the plain mix and the heavy mix) and on 10,000
# small drawings.
#   bench/run.sh                              (the full run, a few minutes)
#   ENTITIES=500000 SMALL=1000 bench/run.sh   (a quicker, smaller run)
#   KARVEL=/path/to/karvel bench/run.sh       (measures another build)
#   MIXES=heavy bench/run.sh                  (one mix only)
#   ROUNDS=60 bench/run.sh                    (more rounds of the timed commands)
# The commands of a figure run in turn, round after round; a ratio is the
# median of the ratios within a round, beside the ratio of the medians: a
# shared or virtual machine drifts in speed from minute to minute.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh strace time
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target karvel make_bench_drawings walk_floor >/dev/null

entities=${ENTITIES:-5000000}
small=${SMALL:-10000}
mixes=${MIXES:-plain heavy}
work=build/bench
karvel=${KARVEL:-$PWD/build/karvel}
floor=build/bench/walk_floor
mkdir -p "$work"
mb1=$work/MB1.DWG

echo "== drawings"
for mix in $mixes; do
  start=$(date +%s.%N)
  build/bench/make_bench_drawings "$mix" "$work/$mix.DWG" "$entities"
  echo "$mix: $entities entities, $(stat -c %s "$work/$mix.DWG") bytes," \
    "$(sed -n 's/^jumps //p' "$work/$mix.DWG.counts") jumps, written in $(awk "BEGIN{printf \"%.1f\", $(date +%s.%N) - $start}") s"
done
build/bench/make_bench_drawings plain "$mb1" 20000
echo "MB1 (plain mix): $(stat -c %s "$mb1") bytes"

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

# Before anything is timed: every walk meets every record the builder
# wrote. The reader's decoding walk gives the records by type byte, the
# chain floor the records and the jumps, karvel -e the eleven counts.
echo "== every walk meets every record written"
for mix in $mixes; do
  big=$work/$mix.DWG
  "$floor" walk "$big" > "$work/$mix.walk"
  "$floor" chain "$big" > "$work/$mix.chain"
  "$karvel" -e "$big" 2>/dev/null > "$work/$mix.summary"
  /usr/bin/python3 - "$big.counts" "$work/$mix.walk" "$work/$mix.chain" "$work/$mix.summary" <<'EOF'
import re, sys
counts = dict(l.rsplit(' ', 1) for l in open(sys.argv[1]).read().splitlines())
walk = dict(l.rsplit(' ', 1) for l in open(sys.argv[2]).read().splitlines())
expected_walk = {k: v for k, v in counts.items() if k != 'jumps'}
if walk != expected_walk: sys.exit('the decoding walk meets other records than the builder wrote')
records, jumps = re.match(r'(\d+) records, (\d+) jumps', open(sys.argv[3]).read()).groups()
if records != counts['records'] or jumps != counts['jumps']: sys.exit('the chain floor meets other records than the builder wrote')
names = {'3D Faces': 22, '3D Lines': 21, 'Arcs': 8, 'Blocks': 14, 'Circles': 3, 'Lines': 1, 'Points': 2,
         'Plines': 19, 'Solids': 11, 'Text': 7, 'Traces': 9}
for name, n in re.findall(r'\n(\w+(?: \w+)?) *: (\d+)', open(sys.argv[4]).read()):
    if int(n) != int(counts.get('type %d' % names[name], 0)): sys.exit('karvel -e counts %s %s' % (n, name))
print('%s: %s records and %s jumps, as written' % (sys.argv[1].split('/')[-1][:-11], records, jumps))
EOF
done
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"

rounds=${ROUNDS:-30}
run_timed() {  # run_timed NAME COMMAND...: the commands in turn, $rounds rounds after 3, into $work/NAME.json
  local name=$1
  shift
  /usr/bin/python3 bench/interleave.py "$rounds" 3 "$@" > "$work/$name.json"
}
figure() {  # figure NAME INDEX LABEL [TARGET]: one command's median and its ratios to the first
  /usr/bin/python3 - "$work/$1.json" "$2" "$3" "${4:-}" <<'EOF'
import json, sys
r = json.load(open(sys.argv[1]))[int(sys.argv[2])]
target = '  (target %s)' % sys.argv[4] if sys.argv[4] else ''
print('%-30s %6.1f ms (fastest %5.1f)  ratio %.2f (of medians %.2f)%s'
      % (sys.argv[3], r['median_ms'], r['fastest_ms'], r['paired_ratio'], r['ratio_of_medians'], target))
EOF
}

for mix in $mixes; do
  big=$work/$mix.DWG
  echo "== 1, 2: $mix against cat, $rounds rounds of every command in turn"
  run_timed "$mix" \
    "cat $big >/dev/null" \
    "$karvel -e $big >/dev/null 2>/dev/null" \
    "$karvel -e $big >/dev/null 2>!$work/err.txt" \
    "$karvel -e $big >/dev/null 2>$work/err.txt" \
    "$karvel -rthebl $big >/dev/null 2>/dev/null" \
    "$karvel -ysuvp $big >/dev/null 2>/dev/null" \
    "$floor reads $big >/dev/null" \
    "$floor chain $big >/dev/null"
  figure "$mix" 0 "cat"
  figure "$mix" 1 "karvel -e (stderr null)" 2.5
  figure "$mix" 2 "karvel -e (stderr a new file)" 3.0
  figure "$mix" 3 "  the same, overwriting it"
  figure "$mix" 4 "karvel -rthebl" 2.7
  figure "$mix" 5 "karvel -ysuvp"
  echo "floors under -e: the walk's reads alone, and with them the chain of record lengths, jumps followed"
  figure "$mix" 6 "reads"
  figure "$mix" 7 "reads and record chain"
done

echo "== 3: all eleven letters over the small drawings against cat"
run_timed small \
  "sh -c 'xargs -a $work/small.list cat >/dev/null'" \
  "sh -c 'xargs -a $work/small.list $karvel -rthebl >/dev/null 2>&1; xargs -a $work/small.list $karvel -ysuvp >/dev/null 2>&1'"
figure small 0 "cat of the small drawings"
figure small 1 "karvel -rthebl, -ysuvp" 2.5

echo "== 4: peak resident memory of karvel -e"
# The figure goes to a file of its own: karvel's spinner shares stderr.
# The median of five runs: the kernel's accounting varies by a few pages.
rss() {
  for _ in 1 2 3 4 5; do
    /usr/bin/time -o "$work/rss.txt" -f %M "$karvel" -e "$1" >/dev/null 2>&1
    cat "$work/rss.txt"
  done | sort -n | sed -n 3p
}
rss_small=$(rss "$mb1")
for mix in $mixes; do
  rss_big=$(rss "$work/$mix.DWG")
  echo "MB1 $rss_small KiB, $mix $rss_big KiB, difference $((rss_big - rss_small)) KiB  (target: within 256)"
done

echo "== 5: writes to standard error during karvel -e"
for mix in $mixes; do
  strace -o "$work/strace.txt" -e trace=write "$karvel" -e "$work/$mix.DWG" >/dev/null 2>/dev/null
  writes=$(grep -c '^write(2,' "$work/strace.txt" || true)
  echo "$mix: $writes writes for $entities entities  (target: at most $((entities / 2000)))"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
