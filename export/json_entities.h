#pragma once
// One entity as a JSON object: its type, its common properties, its own
// fields under the names ezdxf gives the DXF attributes, and its extended
// data.
#include <karvel/entities.h>

#include "export/json_output.h"

namespace karvel::exporter {

// Opens the entity's object and writes its members; the caller closes it,
// after the list of its vertices or attributes where it has one.
void begin_json_entity(JsonOutput& w, EntityRef entity);
// The same with `leading`, members written beforehand as JSON text, first.
void begin_json_entity(JsonOutput& w, EntityRef entity, std::string_view leading);

// Whether the entity's record held the field of the JSON member `key`
// whole; a member whose field it lacks is null (EntityCommon's
// missing_fields). The one table of which member comes from which field.
bool json_member_held(EntityRef entity, std::string_view key);

// The name of the list a sequence's owner holds its children in:
// "vertices" or "attributes".
const char* json_children_name(EntityRef owner);

}  // namespace karvel::exporter
