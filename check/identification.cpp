/*
 * Builds an identification either from a version already known or from the error of a failed open.
 * Both ways meet in identify(Version) when the version is one karvel reads; other version texts
 * are looked up in a table.
 */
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

const char* other_registry_id(const std::string& version_text) {
  static constexpr struct {
    const char* text;
    const char* id;
  } kIds[] = {
      {"MC0.0", "fmt/21"},  {"AC1.2", "fmt/22"},   {"AC1.40", "fmt/24"},   {"AC1.50", "fmt/25"},
      {"AC2.10", "fmt/26"}, {"AC1002", "fmt/28"},  {"AC1003", "fmt/29"},   {"AC1004", "fmt/30"},
      {"AC1006", "fmt/31"}, {"AC1009", "fmt/32"},  {"AC1012", "fmt/33"},   {"AC1014", "fmt/34"},
      {"AC1015", "fmt/35"}, {"AC1018", "fmt/36"},  {"AC1021", "x-fmt/455"}, {"AC1024", "fmt/434"},
      {"AC1027", "fmt/531"}, {"AC1032", "fmt/1395"},
  };
  // The whole text must match, case included: "AC1012" gives fmt/33, "ac1012" gives nothing.
  for (const auto& entry : kIds)
    if (version_text == entry.text) return entry.id;
  return "";
}

Identification identify(Version version) {
  return Identification{version_text(version), release_name(version), registry_id(version), kDrawingMimeType};
}

Identification identify(const Error& error) {
  // Without a version text even the MIME type stays empty, as nothing shows a drawing.
  if (error.version_text.empty()) return {};
  // A failed open can still show a readable version, as with a truncated header; it then gets its
  // release too.
  for (Version v : {Version::ac1002, Version::ac1003, Version::ac1004, Version::ac1006, Version::ac1009})
    if (error.version_text == version_text(v)) return identify(v);
  // An older or newer drawing: its registry entry where PRONOM lists the
  // version, the release not karvel's to say.
  return Identification{error.version_text, {}, other_registry_id(error.version_text), kDrawingMimeType};
}

}  // namespace karvel::check
