#pragma once
// The attributes of the entity objects: for each kind a table of names and
// getters, the names those of karvel-export's JSON, and values as it
// writes them (angles in degrees beside the radians, texts decoded by the
// code page, absent optional fields None, and None for a field a record
// too short to hold it lacks), but points as tuples and binary extended
// data as bytes. A renamed member of the
// JSON is the one line of its table here.
#include <span>

#include <pybind11/pybind11.h>

#include <karvel/entities.h>

#include "python/drawing_state.h"

namespace karvel::python {

template <class Kind>
struct Field {
  const char* name;
  py::object (*get)(const Kind& entity, DrawingState& drawing);
  const char* type;  // its Python type, for the docstring and the type stubs
};

// What every kind has ("type", "offset", "layer", ...).
std::span<const Field<EntityCommon>> common_fields();

// The fields of each kind, and the name of its Python class.
template <class Kind>
struct KindFields {
  static const char* class_name();
  static std::span<const Field<Kind>> fields();
};

}  // namespace karvel::python
