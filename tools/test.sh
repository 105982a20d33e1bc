#!/usr/bin/env bash
# Builds karvel and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the checks of karvel-export's output read it with.
tools/install-deps.sh jq python3-jsonschema python3-ezdxf
tools/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
