#pragma once
// Entities as Python objects: one class per kind (karvel.Line, ...) under
// karvel.Entity, each holding its record and sharing its drawing. Their
// attributes are the tables of entity_fields.h.
#include <vector>

#include <pybind11/pybind11.h>

#include <karvel/entities.h>

#include "python/drawing_state.h"

namespace karvel::python {

// A polyline with its vertices, an insert with its attributes, or any
// record alone.
struct WalkItem {
  Entity entity;
  std::vector<Entity> children;
  bool owner = false;  // a sequence's owner: its children make a list, empty or not
};

// Makes the Python object of `item` (its children as a list of objects).
py::object entity_object(WalkItem&& item, const SharedDrawing& drawing);

void register_entity_classes(py::module_& module);

}  // namespace karvel::python
