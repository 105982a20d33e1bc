#!/usr/bin/env bash
# Builds karvel and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the checks of karvel-export's output read it with: jq, the JSON
# Schema validator and ezdxf for JSON and DXF; rsvg-convert, xmllint, the
# Python Imaging Library, Chromium with a font for the texts, Node for
# playwright-core, and poppler's pdftoppm, pdftotext and pdfinfo for the
# pictures; pytest and Dask's distributed scheduler for the Python module's
# tests.
tools/install-deps.sh jq python3-jsonschema python3-ezdxf librsvg2-bin libxml2-utils python3-pil chromium \
  fonts-dejavu-core nodejs poppler-utils python3-pytest python3-distributed
tools/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
