#!/usr/bin/env bash
# karvel-check against cat of the same files, beside what the entity
# summary (karvel -e) and the library's typed walk it stands on cost on
# them; page cache warm, every ratio measured in one run.
#   bench/check.sh                              (BIG: 5,000,000 entities; 10,000 small drawings)
#   ENTITIES=500000 SMALL=1000 bench/check.sh   (a quicker, smaller run)
# Ratios are of medians, and of the fastest runs: a shared or virtual
# machine makes single runs vary.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh hyperfine time
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target karvel karvel-check make_bench_drawings typed_walk >/dev/null

entities=${ENTITIES:-5000000}
small=${SMALL:-10000}
work=build/bench-check
karvel=$PWD/build/karvel
check=$PWD/build/check/karvel-check
mkdir -p "$work"
big=$work/BIG.DWG

echo "== drawings"
build/bench/make_bench_drawings plain "$big" "$entities"
echo "BIG: $entities entities, $(stat -c %s "$big") bytes"
# 10,000 small drawings, as bench/run.sh makes them: copies of the real
# drawings and builder-made ones.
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
# The timings are of the path every sound drawing takes: all must be valid.
not_valid=$( (xargs -a "$work/small.list" "$check" -q; "$check" -q "$big") | grep -vc '^  ' || true)
echo "not valid: $not_valid"
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"

ratio() {  # ratio JSON INDEX [BASE]: that command's median over the base's (default 0), and of the fastest runs
  python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results']; a=r[int(sys.argv[2])]; b=r[int(sys.argv[3])]; print('%.2f (fastest runs %.2f)' % (a['median']/b['median'], a['min']/b['min']))" "$1" "$2" "${3:-0}"
}
timing() {
  python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results'][int(sys.argv[2])]; print('%.1f ms (fastest %.1f)' % (r['median']*1e3, r['min']*1e3))" "$1" "$2"
}

echo "== BIG"
hyperfine -N --warmup 3 --min-runs 20 --export-json "$work/big.json" --style basic --output=null \
  "cat $big" "$karvel -e $big" "$check $big" "build/bench/typed_walk $big" >/dev/null
echo "cat BIG                  $(timing "$work/big.json" 0)"
echo "karvel -e BIG            $(timing "$work/big.json" 1)  ratio $(ratio "$work/big.json" 1)"
echo "karvel-check BIG         $(timing "$work/big.json" 2)  ratio $(ratio "$work/big.json" 2)  (goal: that of -e)"
echo "karvel-check over -e     $(ratio "$work/big.json" 2 1)"
echo "under it: the library's typed walk alone (bench/typed_walk)"
echo "typed walk BIG           $(timing "$work/big.json" 3)  ratio $(ratio "$work/big.json" 3)"
echo "karvel-check over it     $(ratio "$work/big.json" 2 3)"

echo "== the small drawings, all at once with xargs"
hyperfine --warmup 2 --min-runs 10 --export-json "$work/small.json" --style basic \
  "xargs -a $work/small.list cat >/dev/null" \
  "xargs -a $work/small.list $karvel -e >/dev/null 2>&1" \
  "xargs -a $work/small.list $check >/dev/null" >/dev/null
echo "cat small                $(timing "$work/small.json" 0)"
echo "karvel -e small          $(timing "$work/small.json" 1)  ratio $(ratio "$work/small.json" 1)"
echo "karvel-check small       $(timing "$work/small.json" 2)  ratio $(ratio "$work/small.json" 2)  (goal: that of -e)"
echo "karvel-check over -e     $(ratio "$work/small.json" 2 1)"

echo "== peak resident memory of karvel-check"
/usr/bin/time -o "$work/rss.txt" -f %M "$check" "$big" >/dev/null
echo "BIG $(cat "$work/rss.txt") KiB"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
