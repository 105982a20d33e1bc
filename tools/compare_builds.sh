#!/usr/bin/env bash
# Holds two builds of karvel to the same output: every report of karvel,
# every export of karvel-export (JSON, DXF, SVG, and PNG and PDF where
# both builds have them), every result of
# karvel-check (text and JSON) and every value of the drawing library
# (bench/entity_dump) byte for byte, with standard error and exit status,
# on every real drawing, every sample, drawings of the builder and 1,000
# damaged copies of them all.
#   tools/compare_builds.sh BASE          BASE: a commit, built as it was
#   DAMAGED=200 tools/compare_builds.sh BASE   fewer damaged copies
#   KNOWN=FILE tools/compare_builds.sh BASE     FILE names inputs (as build/compare/list
#                                               has them, one a line, '#' for comments)
#                                               whose outputs differ on purpose
# The base is built from `git archive` into build/compare/base (kept for
# the next run of the same commit), this tree into build/ (Release). The
# inputs and outputs go to build/compare. Exit status 0 when every output
# is the same, 1 with the differing files listed.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage: tools/compare_builds.sh BASE" >&2; exit 2; }
base_rev=$(git rev-parse --verify "$1^{commit}")
work=build/compare
damaged=${DAMAGED:-1000}
mkdir -p "$work"

tools/install-deps.sh >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target karvel karvel-export karvel-check make_bench_drawings >/dev/null

base=$work/base
if [ "$(cat "$base/REVISION" 2>/dev/null)" != "$base_rev" ]; then
  rm -rf "$base"
  mkdir -p "$base/src"
  git archive "$base_rev" | tar -x -C "$base/src"
  cmake -S "$base/src" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKARVEL_TESTS=OFF >/dev/null
  echo "$base_rev" >"$base/REVISION"
fi
cmake --build "$base/build" -j"$(nproc)" --target karvel karvel-export karvel-check >/dev/null

# The library dump, the same source built against each library.
dump() {  # TREE BUILD OUT (the build holds the generated karvel/version.h)
  local library=$2/libkarvel.a
  [ -f "$2/drawing/libkarvel.a" ] && library=$2/drawing/libkarvel.a
  cmake --build "$2" --target karvel_drawing >/dev/null
  g++ -std=c++20 -O2 -I"$1/drawing/include" -I"$2/drawing/include" bench/entity_dump.cpp "$library" -o "$3"
}
dump . build "$work/entity_dump.new"
dump "$base/src" "$base/build" "$work/entity_dump.base"

# The inputs: real drawings, samples, builder drawings, damaged copies.
inputs=$work/inputs
rm -rf "$inputs"
mkdir -p "$inputs/builder"
corpus=../shared/corpus
if [ -d "$corpus" ]; then
  find "$corpus" -type f -iname '*.dwg' | sort >"$work/list"
else
  echo "compare_builds: $corpus is missing; comparing without the real drawings" >&2
  : >"$work/list"
fi
find samples -type f -iname '*.dwg' | sort >>"$work/list"
for mix in plain heavy harsh; do
  build/bench/make_bench_drawings "$mix" "$inputs/builder/$mix.DWG" 20000
done
build/bench/make_bench_drawings small "$inputs/builder" 60
find "$inputs/builder" -name '*.DWG' | sort >>"$work/list"
mkdir -p "$inputs/damaged"
/usr/bin/python3 - "$work/list" "$inputs/damaged" "$damaged" <<'EOF'
# Damaged copies from a fixed seed: bytes changed, runs overwritten, cuts,
# bytes put in or taken out, on files taken in turn.
import random, sys
files = [l.strip() for l in open(sys.argv[1]) if l.strip()]
rng = random.Random(21)
small = [f for f in files if not f.endswith(('plain.DWG', 'heavy.DWG', 'harsh.DWG'))]
for i in range(int(sys.argv[3])):
    data = bytearray(open(small[i % len(small)], 'rb').read())
    for _ in range(rng.randint(1, 4)):
        kind = rng.randrange(5)
        at = rng.randrange(len(data)) if data else 0
        if kind == 0:
            for _ in range(rng.randint(1, 8)):
                data[rng.randrange(len(data))] = rng.randrange(256)
        elif kind == 1:
            n = rng.randint(1, 64)
            data[at:at + n] = bytes(rng.randrange(256) for _ in range(n))
        elif kind == 2:
            del data[rng.randint(len(data) // 4, len(data)):]
        elif kind == 3:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 16)))
        else:
            del data[at:at + rng.randint(1, 16)]
        if not data:
            data = bytearray(b'AC1009')
    open('%s/D%04d.DWG' % (sys.argv[2], i), 'wb').write(data)
EOF
find "$inputs/damaged" -name '*.DWG' | sort >>"$work/list"

# Every output of one build for one input, into OUT/N.*.
run_one() {  # KARVEL EXPORT CHECK DUMP OUT N FILE
  local karvel=$1 export=$2 check=$3 dump=$4 out=$5/$6 file=$7
  run() {  # NAME COMMAND...
    local name=$1
    shift
    set +e
    timeout 120 "$@" >"$out.$name.out" 2>"$out.$name.err"
    echo $? >"$out.$name.status"
    set -e
  }
  run reports1 "$karvel" -rthebl "$file"
  run reports2 "$karvel" -ysuvp "$file"
  run json "$export" -q -f json "$file"
  run dxf "$export" -q -f dxf "$file"
  run svg "$export" -q -f svg "$file"
  if "$export" --help 2>&1 | grep -qw png; then
    run png "$export" -q -f png "$file"
    run pdf "$export" -q -f pdf "$file"
    # A drawing without a date of its own: the PDF's is the time it was made.
    LC_ALL=C sed -i 's|/CreationDate (D:[0-9Z+-]*)||' "$out.pdf.out"
  fi
  run check "$check" "$file"
  run checkjson "$check" --json "$file"
  run library "$dump" "$file"
}
export -f run_one

compare_with() {  # NAME KARVEL EXPORT CHECK DUMP
  local out=$work/out.$1
  rm -rf "$out"
  mkdir -p "$out"
  nl -ba -w1 -s' ' "$work/list" |
    xargs -P"$(nproc)" -L1 bash -c 'run_one "$@"' _ "$(realpath "$2")" "$(realpath "$3")" "$(realpath "$4")" \
      "$(realpath "$5")" "$out"
}
compare_with base "$base/build/karvel" "$base/build/export/karvel-export" "$base/build/check/karvel-check" \
  "$work/entity_dump.base"
compare_with new build/karvel build/export/karvel-export build/check/karvel-check "$work/entity_dump.new"

inputs_count=$(wc -l <"$work/list")
diff -rq "$work/out.base" "$work/out.new" >"$work/differences" || true
# The inputs whose outputs differ, by name.
{ grep -o 'out.new/[0-9]*' "$work/differences" || true; } | cut -d/ -f2 | sort -un |
  while read -r n; do sed -n "${n}p" "$work/list"; done >"$work/differing"
known=${KNOWN:-/dev/null}
unexpected=$(grep -vxFf <(grep -v '^#' "$known" | sed '/^$/d') "$work/differing" || true)
expected=$(($(wc -l <"$work/differing") - $(printf '%s' "$unexpected" | grep -c . || true)))
if [ -z "$unexpected" ]; then
  echo "compare_builds: $inputs_count inputs, $(ls "$work/out.new" | wc -l) outputs, all the same as $base_rev" \
    "but those of $expected named in ${KNOWN:-no file}"
  exit 0
fi
echo "compare_builds: outputs differ from $base_rev (list in $work/differences; inputs by number in $work/list):"
printf '%s\n' "$unexpected" | head -20
exit 1
