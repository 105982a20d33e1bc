#!/usr/bin/env bash
# karvel-check and karvel-export over an archive: a tree of 100,000 small
# drawings (copies of the real drawings, else of the samples), made in a
# temporary folder for the run and removed after it. In one run, round
# after round (bench/interleave.py), page cache warm:
#   - karvel-check --jsonl and karvel-export -f jsonl at -j 1 against cat
#     of the same files, and at -j 15 against -j 1; at -j 4 and 8 against
#     -j 1 on the same 4 and 8 cores;
#   - karvel-export -f json -d OUT against bench/minimal_mirror, which
#     writes the same files by the same safe pattern and reads each drawing
#     but nothing of it, over the first MIRRORED drawings (a file each is
#     the file system's work, ten times that of the rest);
#   - the peak resident memory of each over 1,000, 10,000 and 100,000 files
#     (-d over 1,000 and MIRRORED).
#   bench/archive.sh            (DRAWINGS=100000 MIRRORED=10000 ROUNDS=5 JOBS=15)
#   DRAWINGS=20000 ROUNDS=3 bench/archive.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh time
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target karvel-check karvel-export minimal_mirror >/dev/null

count=${DRAWINGS:-100000}
mirrored=${MIRRORED:-10000}
rounds=${ROUNDS:-5}
jobs=${JOBS:-15}
work=$(mktemp -d "${TMPDIR:-/tmp}/karvel-archive.XXXXXX")
trap 'rm -rf "$work"' EXIT
check=$PWD/build/check/karvel-check
export_program=$PWD/build/export/karvel-export
mirror=$PWD/build/bench/minimal_mirror
source=../shared/corpus
[ -d "$source" ] || source=samples

echo "== the archive"
/usr/bin/python3 bench/make_archive_tree.py "$source" "$work/tree" "$count"
tree=$work/tree
# The files in the order the walk takes them (byte order, folder by folder).
find "$tree" -type f | LC_ALL=C sort > "$work/files"
echo "$(wc -l < "$work/files") files, $(du -sb "$tree" | cut -f1) bytes"
not_valid=$("$check" -q --jsonl "$tree" 2>/dev/null | wc -l)
echo "not valid: $not_valid"
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# The drawings of the -d comparison: the first folders.
subset=()
for ((i = 0; i * 1000 < mirrored && i * 1000 < count; i++)); do subset+=("$(printf '%s/f%03d' "$tree" "$i")"); done
# The list for the floor of -d: each output's size, input and place.
"$export_program" -q -f json -d "$work/reference" "${subset[@]}"
/usr/bin/python3 - "$tree" "$work" > "$work/mirror.list" <<'PY'
import os, sys
tree, work = sys.argv[1], sys.argv[2]
for line in open(os.path.join(work, "files")):
    path = line.rstrip("\n")
    # Named folders are mirrored below -d by their own name's contents.
    relative = os.path.relpath(path, tree)
    output = os.path.splitext(relative.split("/", 1)[1])[0] + ".json"
    reference = os.path.join(work, "reference", output)
    if os.path.exists(reference):
        print(os.stat(reference).st_size, path, os.path.join(work, "mirror", output))
PY
rm -rf "$work/reference"

median() {  # median JSON INDEX: that command's median in ms
  python3 -c "import json,sys; print('%.0f' % json.load(open(sys.argv[1]))[int(sys.argv[2])]['median_ms'])" "$1" "$2"
}
paired() {  # paired JSON INDEX: the median of its ratios to the first command, round by round
  python3 -c "import json,sys; print('%.2f' % json.load(open(sys.argv[1]))[int(sys.argv[2])]['paired_ratio'])" "$1" "$2"
}
over() {  # over JSON A B: A's median over B's
  python3 -c "import json,sys; r=json.load(open(sys.argv[1])); print('%.2f' % (r[int(sys.argv[2])]['median_ms'] / r[int(sys.argv[3])]['median_ms']))" "$1" "$2" "$3"
}

echo "== JSON Lines of the whole tree, against cat of the same files ($rounds rounds)"
/usr/bin/python3 bench/interleave.py "$rounds" 1 \
  "xargs -a $work/files cat >$work/cat.out" \
  "$check --jsonl -j 1 $tree >$work/check1.jsonl 2>/dev/null" \
  "$check --jsonl -j $jobs $tree >$work/checkN.jsonl 2>/dev/null" \
  "$export_program -q -f jsonl -j 1 $tree >$work/export1.jsonl" \
  "$export_program -q -f jsonl -j $jobs $tree >$work/exportN.jsonl" > "$work/lines.json"
cmp -s "$work/check1.jsonl" "$work/checkN.jsonl" && cmp -s "$work/export1.jsonl" "$work/exportN.jsonl" ||
  { echo "the output differs with -j"; exit 1; }
echo "cat                          $(median "$work/lines.json" 0) ms"
echo "karvel-check --jsonl -j 1    $(median "$work/lines.json" 1) ms  over cat $(paired "$work/lines.json" 1)  (goal 1.5)"
echo "karvel-check --jsonl -j $jobs   $(median "$work/lines.json" 2) ms  -j 1 over it $(over "$work/lines.json" 1 2)  (goal 8)"
echo "karvel-export -f jsonl -j 1  $(median "$work/lines.json" 3) ms  over cat $(paired "$work/lines.json" 3)  (goal 1.5)"
echo "karvel-export -f jsonl -j $jobs $(median "$work/lines.json" 4) ms  -j 1 over it $(over "$work/lines.json" 3 4)  (goal 8)"
echo "output: $(stat -c %s "$work/check1.jsonl") and $(stat -c %s "$work/export1.jsonl") bytes"

# The speed-up itself where other work loads the machine: -j N against
# -j 1 on the same N cores.
echo "== -j N against -j 1 on the same N cores ($rounds rounds)"
for n in 4 8; do
  [ "$n" -le "$(nproc)" ] || continue
  cores=0-$((n - 1))
  /usr/bin/python3 bench/interleave.py "$rounds" 1 \
    "taskset -c $cores $check --jsonl -j 1 $tree >$work/check1.jsonl 2>/dev/null" \
    "taskset -c $cores $check --jsonl -j $n $tree >$work/checkN.jsonl 2>/dev/null" \
    "taskset -c $cores $export_program -q -f jsonl -j 1 $tree >$work/export1.jsonl" \
    "taskset -c $cores $export_program -q -f jsonl -j $n $tree >$work/exportN.jsonl" > "$work/cores.json"
  echo "on $n cores: karvel-check -j $n $(over "$work/cores.json" 0 1) times the throughput of -j 1," \
    "karvel-export -f jsonl -j $n $(over "$work/cores.json" 2 3) times"
done

echo "== a JSON file each of $(wc -l < "$work/mirror.list") drawings, mirrored, against the same files by the same pattern ($rounds rounds)"
/usr/bin/python3 bench/interleave.py "$rounds" 1 \
  "$mirror $work/mirror.list $work/mirror" \
  "$export_program -q -f json -j 1 -d $work/out1 ${subset[*]}" \
  "$export_program -q -f json -j $jobs -d $work/outN ${subset[*]}" > "$work/mirror.json"
echo "minimal_mirror               $(median "$work/mirror.json" 0) ms"
echo "karvel-export -d -j 1        $(median "$work/mirror.json" 1) ms  over it $(paired "$work/mirror.json" 1)  (goal 1.3)"
echo "karvel-export -d -j $jobs       $(median "$work/mirror.json" 2) ms  -j 1 over it $(over "$work/mirror.json" 1 2)"
diff -rq "$work/out1" "$work/outN" >/dev/null || { echo "the files differ with -j"; exit 1; }

echo "== peak resident memory (KiB) by the number of files"
folders=("$tree/f000")
for ((i = 1; i < 10 && i * 1000 < count; i++)); do folders+=("$(printf '%s/f%03d' "$tree" "$i")"); done
peak() { /usr/bin/time -o "$work/rss" -f %M "$@" >/dev/null 2>&1 || true; cat "$work/rss"; }
printf '%-34s %10s %10s %10s\n' "" "1,000" "10,000" "$count"
for run in "$check --jsonl -j 1" "$check --jsonl -j $jobs" "$export_program -q -f jsonl -j 1" \
           "$export_program -q -f jsonl -j $jobs"; do
  # shellcheck disable=SC2086
  printf '%-34s %10s %10s %10s\n' "$(basename ${run%% *}) ${run#* }" "$(peak $run "$tree/f000")" \
    "$(peak $run "${folders[@]}")" "$(peak $run "$tree")"
done
for jobs_d in 1 "$jobs"; do
  printf '%-34s %10s %10s %10s\n' "karvel-export -f json -j $jobs_d -d" \
    "$(peak "$export_program" -q -f json -j "$jobs_d" -d "$work/rss1" "$tree/f000")" \
    "$(peak "$export_program" -q -f json -j "$jobs_d" -d "$work/rss2" "${subset[@]}")" "($mirrored)"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
