#!/usr/bin/env bash
# Installs karvel into a temporary prefix, checks the installed tree holds
# exactly the expected files, renders the man pages, and builds the examples
# against the installed package (by CMake and by pkg-config on a plain
# command line, with g++ and clang++ at their default standard) and checks
# their output; builds them with karvel as a part of their own project
# (add_subdirectory), under ASan, UBSan and TSan too; builds the shared
# library and runs the programs installed with it; makes the .deb, installs
# it with dpkg into a root of its own and uses everything from there.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh groff-base clang libclang-rt-14-dev python3-jsonschema pkg-config dpkg-dev binutils
tools/build.sh >/dev/null

prefix=$(mktemp -d)
scratch=$(mktemp -d)
trap 'rm -rf "$prefix" "$scratch"' EXIT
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
include/karvel/header_settings.h
include/karvel/karvel.h
include/karvel/kept_list.h
include/karvel/objects.h
include/karvel/record_frames.h
include/karvel/sequences.h
include/karvel/tables.h
include/karvel/text.h
include/karvel/transform.h
include/karvel/version.h
include/karvel/viewport_view.h
lib/cmake/karvel/karvelConfig.cmake
lib/cmake/karvel/karvelConfigVersion.cmake
lib/cmake/karvel/karvelTargets-release.cmake
lib/cmake/karvel/karvelTargets.cmake
lib/libkarvel.a
lib/pkgconfig/karvel.pc
share/doc/karvel/LICENSE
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

check_examples() {  # DIR: the examples built there, held against the reports and the pictures
  /usr/bin/python3 examples/check_against_reports.py build/karvel "$prefix/bin/karvel-export" "$1" "${drawings[@]}"
}
examples=(list_entities print_header count_by_layer nested_objects all_texts world_box shared_drawing)

# By CMake's find_package.
for compiler in g++ clang++; do
  dir=build-example-$compiler
  rm -rf "$dir"
  CXX=$compiler cmake -S examples -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$dir" >/dev/null
  check_examples "$dir"
done

# By pkg-config, on a plain command line.
for compiler in g++ clang++; do
  dir=build-example-pc-$compiler
  rm -rf "$dir" && mkdir -p "$dir"
  for example in "${examples[@]}"; do
    # shellcheck disable=SC2046  # the flags are words
    $compiler -Wall -Wextra -Werror -o "$dir/$example" "examples/$example.cpp" \
      $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs karvel) -pthread
  done
  check_examples "$dir"
done

# Below C++20 the first error says what is wrong.
for compiler in g++ clang++; do
  first=$(echo '#include <karvel/karvel.h>' | $compiler -std=c++17 -x c++ -fsyntax-only -I"$prefix/include" - 2>&1 |
    grep -m1 'error' || true)
  case "$first" in
    *"needs C++20"*) ;;
    *) echo "$compiler -std=c++17: the first error is not the C++20 check: $first"; exit 1 ;;
  esac
done

# As a part of another project (add_subdirectory, as FetchContent does):
# the library alone, no tests, no GTest needed; then the examples built
# with the library under the sanitizers, every drawing walked clean.
mkdir -p "$scratch/consumer"
cat >"$scratch/consumer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(consumer LANGUAGES CXX)
add_subdirectory($PWD karvel)
find_package(Threads REQUIRED)
foreach(example ${examples[*]})
  add_executable(\${example} $PWD/examples/\${example}.cpp)
  target_link_libraries(\${example} PRIVATE karvel::karvel Threads::Threads)
endforeach()
CMAKE
sanitized=("g++|" "clang++|" "clang++|-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  "clang++|-fsanitize=thread")
for variant in "${sanitized[@]}"; do
  compiler=${variant%%|*} flags=${variant#*|}
  dir=build-consumer-$compiler${flags:+-${flags:11:6}}
  rm -rf "$dir"
  CXX=$compiler cmake -S "$scratch/consumer" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  if cmake --build "$dir" --target help | grep -q '_tests'; then
    echo "add_subdirectory: test targets are built when karvel is not the top project"; exit 1
  fi
  cmake --build "$dir" >/dev/null
  if [ -z "$flags" ]; then
    check_examples "$dir"
    continue
  fi
  for example in "${examples[@]}"; do
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1 TSAN_OPTIONS=halt_on_error=1 \
      "$dir/$example" "${drawings[@]}" >/dev/null || { echo "$dir/$example: not clean under $flags"; exit 1; }
  done
done

# The shared library: versioned, and the programs installed with it work.
shared_prefix=$scratch/shared
cmake -S . -B build-shared -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DKARVEL_TESTS=OFF \
  -DKARVEL_PYTHON=OFF >/dev/null
cmake --build build-shared >/dev/null
cmake --install build-shared --prefix "$shared_prefix" >/dev/null
soname=$(readelf -d "$shared_prefix/lib/libkarvel.so" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
major=$(sed -n 's/#define KARVEL_VERSION_MAJOR //p' "$prefix/include/karvel/version.h")
[ "$soname" = "libkarvel.so.$major" ] ||
  { echo "shared library's SONAME is '$soname'"; exit 1; }
[ ! -e "$shared_prefix/lib/libkarvel.a" ] || { echo "a shared build installs the archive too"; exit 1; }
for program in karvel karvel-export karvel-check; do
  readelf -d "$shared_prefix/bin/$program" | grep -q "NEEDED.*$soname" || { echo "$program does not use $soname"; exit 1; }
done
cmp <("$prefix/bin/karvel" -rthelybsuvp samples/*.DWG 2>&1) <("$shared_prefix/bin/karvel" -rthelybsuvp samples/*.DWG 2>&1)
cmp <("$prefix/bin/karvel-export" -q -f jsonl samples/*.DWG) <("$shared_prefix/bin/karvel-export" -q -f jsonl samples/*.DWG)
cmp <("$prefix/bin/karvel-check" --json samples/*.DWG | sed 's/"mtime":[^,]*,//g') \
  <("$shared_prefix/bin/karvel-check" --json samples/*.DWG | sed 's/"mtime":[^,]*,//g')
rm -rf build-example-shared
cmake -S examples -B build-example-shared -G Ninja -DCMAKE_PREFIX_PATH="$shared_prefix" >/dev/null
cmake --build build-example-shared >/dev/null
check_examples build-example-shared

# The Debian package, installed with dpkg into a root of its own (its
# dependencies are the system's), and used from there.
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DKARVEL_TESTS=OFF >/dev/null
cmake --build build-deb >/dev/null
(cd build-deb && rm -f ./*.deb && cpack -G DEB >/dev/null)
deb=$(ls build-deb/karvel_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libstdc++6; do
  case "$depends" in *"$needed"*) ;; *) echo "$deb does not depend on $needed: $depends"; exit 1 ;; esac
done
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >/dev/null 2>&1 ||
  { echo "dpkg -i $deb failed"; exit 1; }
dpkg --root="$root" -s karvel | grep -q '^Status: install ok installed' || { echo "$deb is not installed"; exit 1; }
for page in man1/karvel.1 man1/karvel-check.1 man1/karvel-export.1 man3/karvel.3; do
  warnings=$(groff -man -ww -z "$root/usr/share/man/$page" 2>&1)
  [ -z "$warnings" ] || { echo "the package's man page $page: $warnings"; exit 1; }
done
cmp <("$prefix/bin/karvel" -rthelybsuvp samples/*.DWG 2>&1) <("$root/usr/bin/karvel" -rthelybsuvp samples/*.DWG 2>&1)
"$root/usr/bin/karvel-export" -q -f json -o "$scratch/R11.json" samples/R11.DWG
"$root/usr/bin/karvel-check" samples/R11.DWG >/dev/null
rm -rf build-example-deb && mkdir -p build-example-deb/pc
cmake -S examples -B build-example-deb -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build build-example-deb >/dev/null
check_examples build-example-deb
pc_dir=$(dirname "$(find "$root/usr/lib" -name karvel.pc)")
for example in "${examples[@]}"; do
  # shellcheck disable=SC2046
  g++ -o "build-example-deb/pc/$example" "examples/$example.cpp" $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs karvel) -pthread
done
check_examples build-example-deb/pc
echo "install: $(echo "$actual" | wc -l) files as expected, man pages clean, karvel-check's and karvel-export's JSON as their schemas say, examples agree with the reports by CMake, pkg-config and add_subdirectory and run clean under ASan, UBSan and TSan, the shared library $soname serves the programs, $(basename "$deb") installs and works"
