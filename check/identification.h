#pragma once
// What a file is, from its bytes: the version text the drawing begins
// with, the release that wrote it, its identifier in the PRONOM format
// registry and its MIME type. The file's name never enters into it.
#include <optional>
#include <string>

#include <karvel/diagnostics.h>
#include <karvel/header.h>

namespace karvel::check {

struct Identification {
  std::string version_text;  // "AC1009"; empty when the file shows none
  std::string release;       // "11 or 12"; empty for a version karvel does not read
  std::string registry_id;   // "fmt/32"; empty likewise
  std::string mime_type;     // "image/vnd.dwg" for every drawing, empty for other files
};

// A drawing of one of the versions karvel reads.
Identification identify(Version version);
// A file that could not be opened as a drawing: what its error shows of
// it (the version text of an older or newer drawing, or of a drawing that
// ends inside its header).
Identification identify(const Error& error);

// The registry identifier of a version karvel does not read, from its
// version text ("AC1012" fmt/33); empty where PRONOM lists none.
const char* other_registry_id(const std::string& version_text);
// The registry identifier of each version: fmt/28 (2.5) ... fmt/32 (11 and 12).
const char* registry_id(Version version);
inline constexpr const char* kDrawingMimeType = "image/vnd.dwg";

}  // namespace karvel::check
