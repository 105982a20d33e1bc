#pragma once
// The library's errors as Python exceptions: karvel.DrawingError and its
// subclasses by kind (karvel/_errors.py), with the kind, the place
// (.offset, .section), the path and the cause.
#include <pybind11/pybind11.h>

#include <karvel/diagnostics.h>

#include <karvel/text.h>

namespace karvel::python {

namespace py = pybind11;

// The exception of `error` (its message decoded by `page`), not raised,
// with `output` (what a writer wrote before the walk stopped) attached.
py::object drawing_error(const Error& error, CodePage page, py::object output = py::none());
// Raises the exception of `error` (its message decoded by `page`), with
// `output` (what a writer wrote before the walk stopped) attached.
[[noreturn]] void raise_drawing_error(const Error& error, CodePage page, py::object output = py::none());

}  // namespace karvel::python
