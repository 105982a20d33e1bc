#pragma once
// One opened drawing as the module holds it: the library's Drawing, the
// code page its texts are read in, and the lock that keeps it to one
// thread at a time (its walks record warnings into it). Entities and walks
// share it, so a drawing lives as long as anything read from it.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <map>

#include <pybind11/pybind11.h>

#include <karvel/drawing.h>

#include <karvel/text.h>

namespace karvel::python {

namespace py = pybind11;

struct DrawingState {
  explicit DrawingState(Drawing opened) : drawing(std::move(opened)), code_page(drawing.code_page()) {}

  Drawing drawing;
  CodePage code_page;  // the drawing's
  // Taken with the GIL released, never while waiting for the GIL.
  std::mutex lock;

  // A drawing's bytes as str, through its code page.
  py::str text(std::string_view bytes) const;
  // A name from the tables (a layer, linetype, style or block name that
  // entities refer to): decoded once, then shared; None when empty. Used
  // with the GIL held.
  py::object name(std::string_view bytes);

 private:
  std::map<std::string, py::object, std::less<>> names_;
};

using SharedDrawing = std::shared_ptr<DrawingState>;

// Bytes of code page `page` as str.
py::str decode_text(std::string_view bytes, CodePage page);

}  // namespace karvel::python
