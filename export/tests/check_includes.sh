#!/usr/bin/env bash
# karvel-export uses the public drawing library (<karvel/...>) and nothing
# of the reader: every #include in export/ names a <karvel/...> header, one
# of export's own ("export/..."), one of the batch kit both programs share
# ("batch/..."), or a system header. The tests and the picture checks build
# their drawings with the drawing builder ("testing/..."), as do the
# drawings of the export checks.
set -euo pipefail
folder=${1:?the export folder}
bad=$(grep -rn --include='*.cpp' --include='*.h' '^#include' "$folder" |
  grep -v -E '#include (<karvel/[a-z_]+\.h>|"(export|batch)/[a-z_/]+\.h"|<[a-z_/-]+(\.h)?>|<gtest/gtest\.h>)' |
  grep -v -E '^[^:]*/(picture/|tests/)([a-z_]+_test\.cpp|checks/[a-z_]+\.(cpp|h)):[0-9]+:#include "testing/[a-z_]+\.h"' |
  grep -v -E '^[^:]*/tests/make_export_cases\.cpp:[0-9]+:#include "testing/[a-z_]+\.h"' || true)
if [ -n "$bad" ]; then
  echo "includes outside the public library:"
  echo "$bad"
  exit 1
fi
echo "export/ includes only the public library, its own headers and system headers"
