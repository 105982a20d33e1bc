#!/usr/bin/env bash
# Which branches the tests reach: builds karvel with clang's source-based
# coverage into build-coverage/, runs every test, and prints the branch
# and line coverage of each file of the library, the reader and the
# programs. build-coverage/report/index.html shows each file's source with
# every branch's counts, the untested ones marked red. A map for the
# developers: it has no threshold and fails no build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh clang llvm
build=build-coverage
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKARVEL_COVERAGE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
profiles=$PWD/$build/profiles
rm -rf "$profiles" && mkdir -p "$profiles"
# Every process of every test (the programs they run included) writes a
# profile of its own.
LLVM_PROFILE_FILE="$profiles/%p-%m.profraw" ctest --test-dir "$build" -j"$(nproc)" >"$build/tests.log" 2>&1 ||
  echo "coverage: some tests failed under the coverage build (see $build/tests.log); the report covers what ran"
find "$profiles" -name '*.profraw' | llvm-profdata merge -sparse -f /dev/stdin -o "$build/all.profdata"
rm -rf "$profiles"  # a profile of each process: gigabytes, merged now

# The programs and test programs whose code is reported.
objects=()
for f in "$build"/karvel "$build"/export/karvel-export "$build"/check/karvel-check $(find "$build" -name '*_tests' -type f -perm -u+x); do
  [ -x "$f" ] && objects+=(-object "$f")
done
sources=(format access reader tables entities reports driver drawing export check)
ignore='(_test\.cpp|/testing/|/fuzz/|/bench/|/build-coverage/)'
llvm-cov report "${objects[@]:1}" -instr-profile="$build/all.profdata" -ignore-filename-regex="$ignore" \
  -show-region-summary=false "${sources[@]}"
llvm-cov show "${objects[@]:1}" -instr-profile="$build/all.profdata" -ignore-filename-regex="$ignore" \
  -show-branches=count -format=html -output-dir="$build/report" "${sources[@]}" >/dev/null
echo "coverage: $build/report/index.html marks each untested branch"
