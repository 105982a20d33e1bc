/*
 * Writes finding codes as text and maps library errors to them. The same error kind gets a
 * different code by when it struck: truncated is KC109 during an open and KC201 during a walk.
 */
#include "check/finding_codes.h"

#include <cstdio>

namespace karvel::check {

std::string code_text(Code code) {
  char text[16];
  std::snprintf(text, sizeof text, "KC%03u", static_cast<unsigned>(code));
  return text;
}

Code open_error_code(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::not_found: return Code::not_found;
    case ErrorKind::permission_denied: return Code::permission_denied;
    case ErrorKind::is_directory: return Code::is_directory;
    case ErrorKind::not_a_file: return Code::not_a_file;
    case ErrorKind::out_of_memory: return Code::out_of_memory;
    case ErrorKind::not_a_drawing: return Code::not_a_drawing;
    case ErrorKind::unknown_version: return Code::unknown_version;
    case ErrorKind::truncated: return Code::header_truncated;
    // Listed without a default, so that a compiler with switch warnings points out a kind added
    // later.
    case ErrorKind::none:
    case ErrorKind::read_failed:
    case ErrorKind::damaged: break;
  }
  return Code::read_failed;
}

Code walk_error_code(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::truncated: return Code::walk_truncated;
    case ErrorKind::read_failed: return Code::walk_read_failed;
    case ErrorKind::out_of_memory: return Code::walk_out_of_memory;
    // Kinds that have no walk code of their own, such as not_found, count as damage.
    default: return Code::walk_damaged;
  }
}

}  // namespace karvel::check
