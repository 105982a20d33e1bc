#include "python/walk.h"

#include <utility>
#include <variant>

#include "python/python_errors.h"

namespace karvel::python {

namespace {

// Records per batch: enough that taking the lock and the GIL costs little
// per record, few enough that the first objects come at once.
constexpr std::size_t kBatch = 512;

}  // namespace

Walk::Walk(SharedDrawing drawing, std::optional<std::size_t> block, bool flat)
    : drawing_(std::move(drawing)), block_(block), flat_(flat), sequence_(notes_, block.has_value()) {}

Walk::~Walk() {
  // The library's walk is closed under the lock: the drawing may be
  // walked by another thread meanwhile.
  py::gil_scoped_release release;
  std::lock_guard guard(drawing_->lock);
  range_.reset();
}

void Walk::take(const Entity& record) {
  if (flat_) {
    ready_.push_back({record, {}, false});
    return;
  }
  const exporter::Placement placement = sequence_.place(record);
  if (placement.close_first && open_) {
    ready_.push_back(std::move(*open_));
    open_.reset();
  }
  if (placement.close_first) give_held();
  switch (placement.step) {
    case exporter::Step::write:
    case exporter::Step::orphan:  // out of place, but given alone rather than left out
    case exporter::Step::drop:
      ready_.push_back({record, {}, false});
      break;
    case exporter::Step::open:
      open_ = WalkItem{record, {}, true};
      break;
    case exporter::Step::child:
      if (open_) open_->children.push_back(record);
      break;
    case exporter::Step::close:
      if (open_) ready_.push_back(std::move(*open_));
      open_.reset();
      give_held();
      break;
    case exporter::Step::frame:
    case exporter::Step::skip:
    case exporter::Step::held:  // given after the sequence
      break;
  }
}

// What the sequence held inside it (attribute definitions among the
// attributes), given after it.
void Walk::give_held() {
  for (Entity& held : sequence_.deferred()) ready_.push_back({std::move(held), {}, false});
  sequence_.deferred().clear();
}

void Walk::fill() {
  ready_.clear();
  given_ = 0;
  std::lock_guard guard(drawing_->lock);
  const Drawing& drawing = drawing_->drawing;
  if (!started_) {
    started_ = true;
    range_.emplace(block_ ? drawing.block_entities(drawing.blocks()[*block_], error_) : drawing.entities(error_));
    it_ = range_->begin();
  }
  const EntityRange::iterator end = range_->end();
  while (it_ != end && ready_.size() < kBatch) {
    take(*it_);
    ++it_;
  }
  if (it_ == end) {
    if (!flat_ && sequence_.finish() && open_) ready_.push_back(std::move(*open_));
    open_.reset();
    if (!flat_) give_held();
    ended_ = true;
    range_.reset();
  }
}

bool Walk::ready() {
  while (given_ == ready_.size()) {
    if (ended_) {
      if (error_ && !raised_) {
        raised_ = true;
        raise_drawing_error(error_, drawing_->code_page);
      }
      return false;
    }
    py::gil_scoped_release release;
    fill();
  }
  return true;
}

py::object Walk::next() {
  if (!ready()) throw py::stop_iteration();
  return entity_object(std::move(ready_[given_++]), drawing_);
}

py::list Walk::next_batch() {
  if (!ready()) return py::list();
  py::list batch(ready_.size() - given_);
  for (std::size_t i = 0; given_ < ready_.size(); ++i) batch[i] = entity_object(std::move(ready_[given_++]), drawing_);
  return batch;
}

void register_walk(py::module_& module) {
  py::class_<Walk>(module, "Walk", "An iterator over the entities of a walk.")
      .def("__iter__", [](Walk& walk) -> Walk& { return walk; })
      .def("__next__", &Walk::next)
      .def("next_batch", &Walk::next_batch, "The next objects, many at a time; an empty list at the end.");
}

}  // namespace karvel::python
