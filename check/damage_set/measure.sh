#!/usr/bin/env bash
# Makes the damage set over the samples (and over the real AC1009 drawings
# of ../shared/corpus where they are) and prints what karvel-check flags of
# it; exits 1 unless every truncation and every change to a drawing with
# check values is flagged, and at least 99.5 % of the structural changes to
# the others. See check/README.md.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps.sh libssl-dev
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target measure_damage >/dev/null
corpus=()
[ -d ../shared/corpus/AC1009 ] && corpus=(../shared/corpus)
build/check/measure_damage "${corpus[@]}" | grep -v '^      missed:'
