#!/usr/bin/env bash
# Runs the whole test suite built with clang's AddressSanitizer and
# UndefinedBehaviorSanitizer, the library's threads under ThreadSanitizer,
# then the fault cases and the real drawings
# under valgrind's memcheck (no invalid or uninitialised read may pass).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh clang libclang-rt-14-dev valgrind

CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKARVEL_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/tools/lsan-suppressions.txt \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

# Threads on one Drawing under ThreadSanitizer: any data race fails.
CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEL_SANITIZE_THREAD=ON >/dev/null
cmake --build build-tsan -j"$(nproc)" --target karvel_drawing_tests karvel_batch_tests karvel_check_tests
TSAN_OPTIONS=halt_on_error=1:abort_on_error=1 build-tsan/drawing/karvel_drawing_tests --gtest_filter='LibraryUse*' >/dev/null
echo "tsan: no race among threads sharing a Drawing"
# The ordered run of the programs' -j: its own tests, and karvel-check's
# runs of many drawings at a time in-process.
TSAN_OPTIONS=halt_on_error=1:abort_on_error=1 build-tsan/batch/tests/karvel_batch_tests \
  --gtest_filter='OrderedRun*' >/dev/null
TSAN_OPTIONS=halt_on_error=1:abort_on_error=1 build-tsan/check/karvel_check_tests \
  --gtest_filter='CommandLine.Jobs*' >/dev/null
echo "tsan: no race in the programs' runs of many drawings at a time"

cmake -S . -B build-memcheck -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-memcheck -j"$(nproc)"
# The fault cases under memcheck, the program's own processes too; the
# allocation failures with the test's own operator new left in place.
valgrind -q --error-exitcode=99 --track-origins=yes --trace-children=yes build-memcheck/testing/karvel_tests \
  --gtest_filter='ProgramFaults*:DriverTest.AReadError*:Stream.AFailedRead*:OpenFileSource*:DrawingOpen*' >/dev/null
valgrind -q --error-exitcode=99 --soname-synonyms=somalloc=nouserintercepts \
  build-memcheck/testing/karvel_allocation_faults >/dev/null
echo "memcheck: clean on the fault cases"
corpus=../shared/corpus
if [ -d "$corpus" ]; then
  mapfile -t drawings < <(find "$corpus" -type f -iname '*.dwg' | sort)
  for letters in -rthebl -ysuvp; do
    log=build-memcheck/valgrind$letters.log
    valgrind -q --error-exitcode=1 --track-origins=yes --leak-check=full --errors-for-leak-kinds=definite \
      --log-file="$log" build-memcheck/karvel "$letters" "${drawings[@]}" >/dev/null 2>&1 || { cat "$log"; exit 1; }
  done
  log=build-memcheck/valgrind-check.log
  valgrind -q --error-exitcode=1 --track-origins=yes --leak-check=full --errors-for-leak-kinds=definite \
    --log-file="$log" build-memcheck/check/karvel-check "${drawings[@]}" >/dev/null 2>&1 || { cat "$log"; exit 1; }
  valgrind -q --error-exitcode=1 --track-origins=yes \
    build-memcheck/testing/karvel_tests --gtest_filter='RealDrawings*:*Corpus*' >/dev/null
  echo "memcheck: clean on ${#drawings[@]} real drawings"
else
  echo "memcheck: skipped, no real drawings at $corpus"
fi
