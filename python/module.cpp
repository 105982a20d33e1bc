// The extension module karvel._karvel, which the package karvel wraps
// (karvel/__init__.py): opening drawings, their walks, the writers and the
// entity classes.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <karvel/drawing.h>
#include <karvel/version.h>

#include "export/json_export.h"
#include <karvel/text.h>
#include "python/drawing_state.h"
#include "python/entity_objects.h"
#include "python/python_errors.h"
#include "python/walk.h"
#include "python/writers.h"

namespace karvel::python {

namespace {

// None: the library's choice (the header's code page, else 437).
OpenOptions options_named(const std::optional<std::string>& name) {
  OpenOptions options;
  if (!name) return options;
  // An unknown name leaves the option empty, which the next line turns into a ValueError instead
  // of silently using the default.
  options.code_page = parse_code_page(*name);
  if (!options.code_page) throw py::value_error("no code page " + *name + " (437, 850, 1252)");
  return options;
}

// Shared end of both ways to open a drawing. It runs with the GIL held, because it may raise a
// Python exception.
SharedDrawing opened(Expected<Drawing>&& drawing, const OpenOptions& options) {
  // Has to throw, since the next line takes the value without another check. Code page 437 stands
  // in when the caller named none.
  if (!drawing) raise_drawing_error(drawing.error(), options.code_page.value_or(CodePage::cp437));
  return std::make_shared<DrawingState>(std::move(drawing).value());
}

SharedDrawing open_path(const py::bytes& path, const std::optional<std::string>& codepage) {
  const OpenOptions options = options_named(codepage);
  // Copied out of the Python object while the GIL is still held; the block below uses only the C++
  // string.
  const std::string name = path;
  // The optional lets the result be built inside the block without the GIL and still be there
  // after it.
  std::optional<Expected<Drawing>> drawing;
  {
    // Other Python threads can run while the file is read. The GIL is back before opened() is
    // called.
    py::gil_scoped_release release;
    drawing.emplace(Drawing::open(name, options));
  }
  return opened(std::move(*drawing), options);
}

SharedDrawing open_bytes(const py::bytes& bytes, const std::optional<std::string>& codepage) {
  const OpenOptions options = options_named(codepage);
  char* data = nullptr;
  Py_ssize_t size = 0;
  // Yields a pointer into the bytes object, without a copy. It stays valid while the GIL is
  // released because bytes are immutable and the caller's reference keeps the object alive.
  if (PyBytes_AsStringAndSize(bytes.ptr(), &data, &size) != 0) throw py::error_already_set();
  std::optional<Expected<Drawing>> drawing;
  {
    py::gil_scoped_release release;
    drawing.emplace(
        Drawing::open(std::span(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)), {},
                      options));
  }
  return opened(std::move(*drawing), options);
}

std::unique_ptr<Walk> block_walk(const SharedDrawing& drawing, std::size_t index, bool flat) {
  // Valid indexes run from 0 to the block count minus one: with 3 blocks, 3 raises IndexError.
  if (index >= drawing->drawing.blocks().size()) throw py::index_error("no block " + std::to_string(index));
  return std::make_unique<Walk>(drawing, index, flat);
}

py::str head_json(DrawingState& drawing) {
  std::ostringstream out;
  {
    // The GIL is released before the lock is taken, and the guard, declared later, is destroyed
    // first. So the lock is free again before the GIL is requested; in the opposite order two
    // threads could each wait for what the other holds.
    py::gil_scoped_release release;
    std::lock_guard guard(drawing.lock);
    exporter::WriteContext context;
    context.code_page = drawing.code_page;
    exporter::write_json_head(drawing.drawing, out, context);
  }
  // Built after the block, since making a str needs the GIL.
  return py::str(out.view().data(), out.view().size());
}

// (severity, section, offset or None, message) for each warning kept.
py::list warnings(DrawingState& drawing) {
  std::vector<Warning> kept;
  {
    py::gil_scoped_release release;
    std::lock_guard guard(drawing.lock);
    // Copied under the lock so that the list below can be built with the GIL and without the lock,
    // while a walk in another thread may add warnings.
    kept = drawing.drawing.warnings();
  }
  py::list list;
  // A negative offset means there is none and becomes None, while offset 0 stays a number.
  for (const Warning& w : kept)
    list.append(py::make_tuple(w.severity == Severity::error ? "error" : "warning", section_name(w.section),
                               w.offset < 0 ? py::object(py::none()) : py::object(py::int_(w.offset)),
                               drawing.text(w.message)));
  return list;
}

std::uint64_t warning_count(DrawingState& drawing) {
  // Kept released to the end of the function: the result is a plain integer, which pybind11
  // converts once the GIL is held again.
  py::gil_scoped_release release;
  std::lock_guard guard(drawing.lock);
  return drawing.drawing.warning_count();
}

}  // namespace

}  // namespace karvel::python

// The name given here must match the name under which Python imports the extension.
PYBIND11_MODULE(_karvel, module) {
  namespace kp = karvel::python;
  namespace py = pybind11;
  module.doc() = "The karvel drawing library; use the package karvel, which wraps this module.";
  module.attr("library_version") = KARVEL_VERSION_STRING;

  // Holding the drawing by shared_ptr lets a bound function receive that pointer and pass it on,
  // so a walk keeps the drawing alive after Python drops its own reference. The path is returned
  // as bytes, undecoded.
  py::class_<kp::DrawingState, kp::SharedDrawing>(module, "DrawingCore")
      .def_property_readonly("path", [](const kp::DrawingState& d) { return py::bytes(d.drawing.path()); })
      .def_property_readonly("file_size", [](const kp::DrawingState& d) { return d.drawing.file_size(); })
      .def_property_readonly("block_count", [](const kp::DrawingState& d) { return d.drawing.blocks().size(); })
      .def("head_json", &kp::head_json)
      .def("warnings", &kp::warnings)
      .def("warning_count", &kp::warning_count)
      .def("entities", [](const kp::SharedDrawing& d, bool flat) { return std::make_unique<kp::Walk>(d, std::nullopt, flat); },
           py::arg("flat") = false)
      .def("block_entities", &kp::block_walk, py::arg("index"), py::arg("flat") = false)
      .def("export", &kp::export_text, py::arg("format"))
      .def("export_file", &kp::export_file, py::arg("format"), py::arg("path"));

  module.def("open_path", &kp::open_path, py::arg("path"), py::arg("codepage") = py::none());
  module.def("open_bytes", &kp::open_bytes, py::arg("data"), py::arg("codepage") = py::none());
  // The code page name is checked while the arguments are prepared, so an unknown one raises
  // ValueError before any reading starts.
  module.def(
      "records_path",
      [](const py::bytes& path, const std::optional<std::string>& codepage) {
        return kp::records_of_path(std::string(path), kp::options_named(codepage));
      },
      py::arg("path"), py::arg("codepage") = py::none());
  module.def(
      "records_bytes",
      [](const py::bytes& data, const std::string& name, const std::optional<std::string>& codepage) {
        return kp::records_of_bytes(data, name, kp::options_named(codepage));
      },
      py::arg("data"), py::arg("name"), py::arg("codepage") = py::none());
  module.def("check_path", [](const py::bytes& path) { return kp::check_record(std::string(path)); });
  // The list is converted by pybind11/stl.h, which takes bytes items unchanged and str items as
  // UTF-8.
  module.def("check_paths", [](const std::vector<std::string>& paths) { return kp::check_records(paths); });
  module.def("check_bytes", [](const py::bytes& data, const std::string& name) { return kp::check_record(data, name); });

  kp::register_walk(module);
  // Runs during import, so the entity classes exist before any walk can make an object.
  kp::register_entity_classes(module);
}
