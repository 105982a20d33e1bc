/*
 * Builds a text from an Error: four kinds give "kind: message", and any other, including one added
 * later, the message alone.
 */
#include "export/open_failure.h"

namespace karvel::exporter {

std::string open_failure_text(const Error& error) {
  switch (error.kind) {
    case ErrorKind::not_a_drawing:
    case ErrorKind::unknown_version:
    case ErrorKind::truncated:
    case ErrorKind::damaged:
      return std::string(error_kind_name(error.kind)) + ": " + error.message;
    default:
      return error.message;
  }
}

}  // namespace karvel::exporter
