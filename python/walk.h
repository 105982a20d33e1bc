#pragma once
// A walk of the entity section or of one block definition, as a Python
// iterator. The library's walk runs with the GIL released, a batch of
// records at a time, under the drawing's lock; the objects are made from
// the batch with the GIL held. The nested walk gives a polyline with its
// vertices and an insert with its attributes, shaped as karvel-export's
// JSON shapes them (its EntitySequence); the flat walk every record.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <pybind11/pybind11.h>

#include <karvel/drawing.h>

#include "export/entity_sequence.h"
#include "export/export_notes.h"
#include "python/drawing_state.h"
#include "python/entity_objects.h"

namespace karvel::python {

class Walk {
 public:
  // `block`: the index of a block in the table; none for the entity section.
  Walk(SharedDrawing drawing, std::optional<std::size_t> block, bool flat);
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk();

  // The next object; raises StopIteration at the end, or the error that
  // stopped the walk once every record read before it is given.
  py::object next();
  // The objects read so far and not yet given, a batch at a time: an empty
  // list at the end, or the error that stopped the walk once every record
  // read before it is given. One call for many objects, where __next__
  // costs a call through the binding for each.
  py::list next_batch();

 private:
  // Reads until there is something to give or the walk has ended (and its
  // error, if any, is raised); false at the end.
  bool ready();
  // Reads up to a batch of items (GIL released, lock held).
  void fill();
  void take(const Entity& record);
  void give_held();

  SharedDrawing drawing_;
  std::optional<std::size_t> block_;
  bool flat_;
  Error error_;
  std::optional<EntityRange> range_;
  EntityRange::iterator it_;
  exporter::ExportNotes notes_;
  exporter::EntitySequence sequence_;
  std::optional<WalkItem> open_;  // the owner whose children are being read
  std::vector<WalkItem> ready_;
  std::size_t given_ = 0;  // of ready_
  bool started_ = false, ended_ = false, raised_ = false;
};

void register_walk(py::module_& module);

}  // namespace karvel::python
