#include "check/identification.h"

namespace karvel::check {

const char* registry_id(Version version) {
  switch (version) {
    case Version::ac1002: return "fmt/28";
    case Version::ac1003: return "fmt/29";
    case Version::ac1004: return "fmt/30";
    case Version::ac1006: return "fmt/31";
    case Version::ac1009: return "fmt/32";
  }
  return "";
}

Identification identify(Version version) {
  return Identification{version_text(version), release_name(version), registry_id(version), kDrawingMimeType};
}

Identification identify(const Error& error) {
  if (error.version_text.empty()) return {};
  for (Version v : {Version::ac1002, Version::ac1003, Version::ac1004, Version::ac1006, Version::ac1009})
    if (error.version_text == version_text(v)) return identify(v);
  // An older or newer drawing: the family is known by its version text,
  // the release and its registry entry are not karvel's to say.
  return Identification{error.version_text, {}, {}, kDrawingMimeType};
}

}  // namespace karvel::check
