// The texts of the library's enumerations.
#include "karvel/diagnostics.h"
#include "karvel/entities.h"
#include "karvel/header.h"

namespace karvel {

// Turns enumeration values and entity type codes into fixed texts, and reaches the common part of
// an entity whichever kind it holds. The switches over enumerations have no default, so a compiler
// that warns of unhandled enumerators can point at a new one, and the return after each switch
// answers for a value outside the list. Both type_name() overloads go through the entity's
// type_code to entity_type_name(), so they agree for the same code. The texts are string literals:
// a caller must not free them.
const char* section_name(Section section) {
  switch (section) {
    case Section::file: return "file";
    case Section::header: return "header";
    case Section::block_table: return "block table";
    case Section::layer_table: return "layer table";
    case Section::style_table: return "style table";
    case Section::linetype_table: return "linetype table";
    case Section::view_table: return "view table";
    case Section::ucs_table: return "UCS table";
    case Section::vport_table: return "viewport table";
    case Section::appid_table: return "application table";
    case Section::entities: return "entities";
    case Section::extra_entities: return "extra entities";
    case Section::blocks: return "blocks";
    case Section::trailer: return "trailer";
  }
  // Reached by a value that matches no enumerator, such as one cast from a number; without it the
  // function would end without returning a value.
  return "file";
}

const char* error_kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::none: return "none";
    case ErrorKind::not_found: return "not found";
    case ErrorKind::permission_denied: return "permission denied";
    case ErrorKind::is_directory: return "is a folder";
    case ErrorKind::not_a_file: return "not a file";
    case ErrorKind::read_failed: return "read failed";
    case ErrorKind::out_of_memory: return "out of memory";
    case ErrorKind::not_a_drawing: return "not a drawing";
    case ErrorKind::unknown_version: return "unknown version";
    case ErrorKind::truncated: return "truncated";
    case ErrorKind::damaged: return "damaged";
  }
  return "none";
}

const char* version_text(Version version) {
  switch (version) {
    case Version::ac1002: return "AC1002";
    case Version::ac1003: return "AC1003";
    case Version::ac1004: return "AC1004";
    case Version::ac1006: return "AC1006";
    case Version::ac1009: return "AC1009";
  }
  return "AC1009";
}

const char* release_name(Version version) {
  switch (version) {
    case Version::ac1002: return "2.5";
    case Version::ac1003: return "2.6";
    case Version::ac1004: return "9";
    case Version::ac1006: return "10";
    case Version::ac1009: return "11 or 12";
  }
  return "11 or 12";
}

// Takes the raw code, not an enumeration, so 0, the gaps at 5, 6, 10 and 18, and what lies above
// 24 read as UNKNOWN, not as null.
const char* entity_type_name(std::uint8_t type_code) {
  switch (type_code) {
    case 1: return "LINE";
    case 2: return "POINT";
    case 3: return "CIRCLE";
    case 4: return "SHAPE";
    case 7: return "TEXT";
    case 8: return "ARC";
    case 9: return "TRACE";
    case 11: return "SOLID";
    case 12: return "BLOCK";
    case 13: return "ENDBLK";
    case 14: return "INSERT";
    case 15: return "ATTDEF";
    case 16: return "ATTRIB";
    case 17: return "SEQEND";
    case 19: return "POLYLINE";
    case 20: return "VERTEX";
    case 21: return "3DLINE";
    case 22: return "3DFACE";
    case 23: return "DIMENSION";
    case 24: return "VIEWPORT";
    default: return "UNKNOWN";
  }
}

// The return type is spelled out because std::visit needs one type for all alternatives and a
// deduced one would be a copy. The reference is valid only while the entity holds the same
// alternative.
const EntityCommon& common(const Entity& entity) {
  return std::visit([](const auto& e) -> const EntityCommon& { return e; }, entity);
}
EntityCommon& common(Entity& entity) {
  return std::visit([](auto& e) -> EntityCommon& { return e; }, entity);
}
const char* type_name(const Entity& entity) { return entity_type_name(common(entity).type_code); }
const char* type_name(EntityRef entity) { return entity_type_name(entity.common().type_code); }

// The concrete kind selects the alternative of the new Entity, which then owns its data.
Entity EntityRef::copy() const {
  return visit([](const auto& kind) { return Entity(kind); });
}

}  // namespace karvel
