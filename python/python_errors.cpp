/*
 * Turns a library error into a Python exception object and, when asked, raises it. Both functions
 * call into Python from the start, so the caller has to hold the GIL.
 */
#include "python/python_errors.h"

#include "python/drawing_state.h"

namespace karvel::python {

py::object drawing_error(const Error& error, CodePage page, py::object output) {
  const py::object make = py::module_::import("karvel._errors").attr("from_library");
  // A negative offset means there is no place to tell and becomes None; 0 stays a real offset.
  const py::object offset = error.offset < 0 ? py::object(py::none()) : py::object(py::int_(error.offset));
  return make(error_kind_name(error.kind), decode_text(error.message, page), py::bytes(error.path), offset,
              section_name(error.section), decode_text(error.version_text, page), std::move(output));
}

void raise_drawing_error(const Error& error, CodePage page, py::object output) {
  const py::object exception = drawing_error(error, page, std::move(output));
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
  throw py::error_already_set();
}

}  // namespace karvel::python
