#!/usr/bin/env bash
# Builds karvel (Release) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Python's headers and pybind11 for the Python module; cairo for the PNG
# and PDF pictures, through fontconfig with DejaVu Sans for their texts.
tools/install-deps.sh python3-dev pybind11-dev libcairo2-dev pkg-config fonts-dejavu-core
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
