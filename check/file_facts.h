#pragma once
// What archives record of every file, drawing or not: its size and when
// it was last modified, from the file system, and on request its SHA-256
// (through libcrypto).
#include <cstdint>
#include <string>

namespace karvel::check {

struct FileFacts {
  std::int64_t size = -1;      // -1 when the file cannot be looked at
  std::int64_t modified = -1;  // seconds since 1970-01-01 UTC; -1 likewise
  bool regular = false;        // a regular file, which can be read again
};

FileFacts file_facts(const std::string& path);

// The file's SHA-256 in lower-case hexadecimal; empty, with the cause in
// `error`, when it cannot be read (or is no regular file, whose bytes could
// be read once only).
std::string sha256_of_file(const std::string& path, std::string& error);

// "2026-12-26T03:39:00Z".
std::string utc_time_text(std::int64_t seconds);

}  // namespace karvel::check
