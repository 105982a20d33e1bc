#!/usr/bin/env bash
# Installs karvel into a temporary prefix, checks the installed tree holds
# exactly the expected files, renders the man page, and builds the example
# against the installed package and checks its counts.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh groff-base
tools/build.sh >/dev/null

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix" >/dev/null

expected=$(cat <<'LIST'
bin/karvel
include/karvel/access/byte_source.h
include/karvel/access/drawing_slot.h
include/karvel/access/reader.h
include/karvel/access/record_buffer.h
include/karvel/access/stream.h
include/karvel/entities/entity_pass.h
include/karvel/entities/entity_record.h
include/karvel/entities/entity_scan.h
include/karvel/entities/extended_data.h
include/karvel/header/header_variables.h
include/karvel/header/read_header.h
include/karvel/header/section_directory.h
include/karvel/tables/table_reader.h
include/karvel/tables/table_records.h
lib/cmake/karvel/karvelConfig.cmake
lib/cmake/karvel/karvelConfigVersion.cmake
lib/cmake/karvel/karvelTargets-release.cmake
lib/cmake/karvel/karvelTargets.cmake
lib/libkarvel_reader.a
share/man/man1/karvel.1
LIST
)
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
if [ "$actual" != "$expected" ]; then
  echo "installed tree differs:"; diff <(echo "$expected") <(echo "$actual"); exit 1
fi

warnings=$(groff -man -ww -z "$prefix/share/man/man1/karvel.1" 2>&1)
[ -z "$warnings" ] || { echo "man page: $warnings"; exit 1; }

cmake -S examples -B build-example -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build build-example >/dev/null
got=$(build-example/count_entities samples/R11.DWG)
want=$(cat examples/R11.counts)
if [ "$got" != "$want" ]; then
  echo "example counts differ:"; diff <(echo "$want") <(echo "$got"); exit 1
fi
echo "install: $(echo "$actual" | wc -l) files as expected, man page clean, example counts right"
