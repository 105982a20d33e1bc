#!/usr/bin/env bash
# The Python module: every entity of BIG walked from Python against the
# C++ typed walk (bench/typed_walk), and karvel.dask's check of 100,000
# small drawings on a LocalCluster of 4 worker processes against 1.
#   bench/python.sh                         (BIG: 5,000,000 entities; 100,000 small drawings)
#   ENTITIES=500000 SMALL=10000 bench/python.sh   (a quicker run)
#   CORES=10-14 bench/python.sh             (on those cores alone, with taskset, on a busy machine)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh python3-dev pybind11-dev python3-distributed
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j4 --target make_bench_drawings typed_walk karvel_python >/dev/null

entities=${ENTITIES:-5000000}
small=${SMALL:-100000}
work=build/bench
mkdir -p "$work"
big=$work/BIG.DWG
[ -f "$big" ] || build/bench/make_bench_drawings plain "$big" "$entities"
# The small drawings: 10,000 made by the builder (as bench/run.sh makes
# them), linked over and over into a tree of $small.
if [ ! -d "$work/python-small" ] || [ "$(find "$work/python-small" -type l | wc -l)" -ne "$small" ]; then
  rm -rf "$work/python-small" "$work/python-originals"
  mkdir -p "$work/python-originals"
  build/bench/make_bench_drawings small "$work/python-originals" 10000 >/dev/null
  mapfile -t originals < <(find "$work/python-originals" -type f | sort)
  for ((i = 0; i < small; i++)); do
    folder=$work/python-small/$((i / 1000))
    [ $((i % 1000)) -eq 0 ] && mkdir -p "$folder"
    ln -s "$PWD/${originals[i % ${#originals[@]}]}" "$folder/D$i.DWG"
  done
fi
echo "BIG: $(stat -c %s "$big") bytes, $(build/bench/typed_walk "$big" | cut -d, -f1); $small small drawings; cores $(nproc), load $(cut -d' ' -f1 /proc/loadavg)"

pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")
PYTHONPATH=build/python "${pin[@]}" /usr/bin/python3 -u bench/python_bench.py "$big" "$work/python-small" build/bench/typed_walk
