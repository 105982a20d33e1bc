#!/usr/bin/env bash
# Installs karvel into a temporary prefix, checks the installed tree holds
# exactly the expected files, renders the man pages, and builds the examples
# against the installed package and checks their output.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh groff-base clang python3-jsonschema
tools/build.sh >/dev/null

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix" >/dev/null

# Only the public library's headers, the archive, the package and the
# programs with their man pages: nothing of the reader's internals.
expected=$(cat <<'LIST'
bin/karvel
bin/karvel-check
bin/karvel-export
include/karvel/check_values.h
include/karvel/diagnostics.h
include/karvel/drawing.h
include/karvel/entities.h
include/karvel/geometry.h
include/karvel/header.h
include/karvel/karvel.h
include/karvel/objects.h
include/karvel/sequences.h
include/karvel/tables.h
include/karvel/text.h
include/karvel/transform.h
include/karvel/version.h
lib/cmake/karvel/karvelConfig.cmake
lib/cmake/karvel/karvelConfigVersion.cmake
lib/cmake/karvel/karvelTargets-release.cmake
lib/cmake/karvel/karvelTargets.cmake
lib/libkarvel.a
share/karvel/karvel-check.schema.json
share/karvel/karvel-export.schema.json
share/man/man1/karvel-check.1
share/man/man1/karvel-export.1
share/man/man1/karvel.1
share/man/man3/karvel.3
LIST
)
# The Python package, where Debian's python3 looks below the prefix.
python_dir=lib/python3.$(/usr/bin/python3 -c 'import sys; print(sys.version_info.minor)')/dist-packages/karvel
python_files=$(for f in __init__.py __init__.pyi _errors.py _karvel.cpython-3*.so _karvel.pyi _records.py dask.py py.typed; do
  echo "$python_dir/$f"; done)
expected=$(printf '%s\n%s\n' "$expected" "$python_files" | LC_ALL=C sort)
# (The module's file name carries the interpreter's tag.)
actual=$(cd "$prefix" && find . -type f | sed -e 's|^\./||' -e 's|/_karvel\.cpython-3[^/]*\.so$|/_karvel.cpython-3*.so|' |
  LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  echo "installed tree differs:"; diff <(echo "$expected") <(echo "$actual"); exit 1
fi

for page in man1/karvel.1 man1/karvel-check.1 man1/karvel-export.1 man3/karvel.3; do
  warnings=$(groff -man -ww -z "$prefix/share/man/$page" 2>&1)
  [ -z "$warnings" ] || { echo "man page $page: $warnings"; exit 1; }
done

# The installed Python package, found by Debian's python3 below the prefix.
sample=$PWD/samples/R11.DWG
version=$(cd / && PYTHONPATH="$prefix/${python_dir%/karvel}" /usr/bin/python3 -c \
  "import karvel, sys; print(karvel.open(sys.argv[1]).version)" "$sample")
[ "$version" = AC1009 ] || { echo "the installed Python module read R11.DWG as '$version'"; exit 1; }

# The examples, at each compiler's default language standard, against
# the installed package; their output held against the text reports.
drawings=(samples/*.DWG)
if [ -d ../shared/corpus ]; then
  mapfile -t corpus < <(find ../shared/corpus -iname '*.dwg' | sort)
  drawings+=("${corpus[@]}")
else
  echo "no real drawings at ../shared/corpus: the examples are checked on the samples only"
fi
# karvel-check's JSON, as installed, against its installed schema.
/usr/bin/python3 check/validate_output.py "$prefix/bin/karvel-check" "$prefix/share/karvel/karvel-check.schema.json" \
  "${drawings[@]}"
# karvel-export's JSON Lines, as installed, against its installed schema.
"$prefix/bin/karvel-export" -q -f jsonl "${drawings[@]}" | /usr/bin/python3 -c '
import json, sys
from jsonschema import Draft202012Validator
validator = Draft202012Validator(json.load(open(sys.argv[1])))
lines = 0
for line in sys.stdin:
    validator.validate(json.loads(line))
    lines += 1
assert lines == int(sys.argv[2]), f"{lines} lines for {sys.argv[2]} drawings"
' "$prefix/share/karvel/karvel-export.schema.json" "${#drawings[@]}"

for compiler in g++ clang++; do
  dir=build-example-$compiler
  rm -rf "$dir"
  CXX=$compiler cmake -S examples -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$dir" >/dev/null
  /usr/bin/python3 examples/check_against_reports.py build/karvel "$prefix/bin/karvel-export" "$dir" "${drawings[@]}"
done
echo "install: $(echo "$actual" | wc -l) files as expected, man pages clean, karvel-check's and karvel-export's JSON as their schemas say, examples agree with the reports"
