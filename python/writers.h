#pragma once
// The programs' writers into memory or a file: karvel-export's formats
// (its format table) and karvel-check's record.
#include <string>
#include <string_view>
#include <vector>

#include <pybind11/pybind11.h>

#include <karvel/drawing.h>

#include "python/drawing_state.h"

namespace karvel::python {

// The drawing in karvel-export's format `format` ("json", "jsonl", "dxf",
// "svg", "html"). A walk that stops early raises, the text written before
// attached to the exception.
py::str export_text(DrawingState& drawing, std::string_view format);
// The same into the file at `path`, which is replaced only by a whole
// output: when the walk stops early nothing is written and the error is
// raised.
void export_file(DrawingState& drawing, std::string_view format, const std::string& path);

// The lines karvel-export -f records writes for the drawing at `path`
// opened with `options`, and how it went: ("written", None), ("unreadable",
// error) for a drawing that could not be opened (its one line says why),
// ("stopped", error) for a walk that stopped early (the lines hold what
// came before, the status line marks the drawing incomplete).
py::tuple records_of_path(const std::string& path, const OpenOptions& options);
// The same of a drawing's bytes, named `name` in what is written.
py::tuple records_of_bytes(const py::bytes& bytes, const std::string& name, const OpenOptions& options);

// The JSON object of karvel-check for the drawing at `path`, or for
// bytes in memory named `name`: one line, as --jsonl writes it.
py::str check_record(const std::string& path);
py::str check_record(const py::bytes& bytes, const std::string& name);
// The same for each drawing of `paths`, in order, with the GIL released
// once for them all: a task of many small drawings pays for one.
py::list check_records(const std::vector<std::string>& paths);

}  // namespace karvel::python
