/*
 * Runs the format table's writers and the drawing check for Python. The work goes into C++
 * strings, streams or a file with the GIL released, and Python objects are made only once it is
 * held again. Exports use a drawing that is already open and take its lock, as walks over it do,
 * while the record functions open or check a drawing of their own and take none. An error that
 * stops a write comes back as a value, to be raised or returned when the GIL is back.
 */
#include "python/writers.h"

#include <cstdint>
#include <span>
#include <sstream>

#include "batch/output_file.h"
#include "check/check_drawing.h"
#include "check/json_report.h"
#include "export/formats.h"
#include "export/open_failure.h"
#include "python/python_errors.h"

namespace karvel::python {

namespace {

const exporter::Format& format_named(std::string_view name) {
  const exporter::Format* format = exporter::find_format(name);
  if (!format) throw py::value_error("no format " + std::string(name) + " (json, jsonl, dxf, svg, html)");
  return *format;
}

// Writes under the drawing's lock with the GIL released; the walk's error.
Error write(DrawingState& drawing, const exporter::Format& format, std::ostream& out) {
  // Declared before the guard and so destroyed after it: the lock is dropped first, then the GIL
  // is taken back. In the other order this thread would wait for the GIL while holding the lock,
  // and could deadlock with one that waits for the lock while holding the GIL.
  py::gil_scoped_release release;
  std::lock_guard guard(drawing.lock);
  exporter::WriteContext context;
  context.code_page = drawing.code_page;
  format.write(drawing.drawing, out, context);
  return context.walk_error;
}

[[noreturn]] void raise_os_error(const std::string& text) {
  PyErr_SetString(PyExc_OSError, text.c_str());
  throw py::error_already_set();
}

}  // namespace

py::str export_text(DrawingState& drawing, std::string_view format) {
  const exporter::Format& f = format_named(format);
  std::ostringstream out;
  const Error error = write(drawing, f, out);
  // The writers' text is UTF-8 always.
  py::str text(out.view().data(), out.view().size());
  // The text is built before the error is looked at, so what was written before the stop goes
  // along on the exception.
  if (error) raise_drawing_error(error, drawing.code_page, text);
  return text;
}

void export_file(DrawingState& drawing, std::string_view format, const std::string& path) {
  // An unknown name raises here, before the output at the path is opened.
  const exporter::Format& f = format_named(format);
  std::string problem;
  std::unique_ptr<batch::Output> output = batch::Output::open(path, batch::OutputOptions{}, problem);
  if (!output) raise_os_error(path + ": " + problem);
  const Error error = write(drawing, f, output->stream());
  // Left unfinished, the output leaves nothing behind.
  if (error) raise_drawing_error(error, drawing.code_page);
  bool finished;
  {
    py::gil_scoped_release release;
    finished = output->finish(problem);
  }
  if (!finished) raise_os_error(path + ": " + problem);
}

namespace {

// The records of a drawing `open` opens (by path or from bytes), named
// `name` on an error line, and how it went.
template <class Open>
py::tuple records_of(const std::string& name, const OpenOptions& options, Open open) {
  const exporter::Format& records = format_named("records");
  std::ostringstream out;
  Error error;
  bool opened = false;
  {
    py::gil_scoped_release release;
    // The drawing lives only inside this block, so it is closed without the GIL too; the text, the
    // error and `opened` outlive it.
    Expected<Drawing> drawing = open();
    if (drawing) {
      opened = true;
      exporter::WriteContext context;
      context.code_page = drawing->code_page();
      records.write(*drawing, out, context);
      error = context.walk_error;
    } else {
      error = drawing.error();
      records.write_failure(name, exporter::open_failure_text(error), out);
    }
  }
  py::str text(out.view().data(), out.view().size());
  if (!error) return py::make_tuple(std::move(text), "written", py::none());
  // The opened drawing and its own page are gone here, so the message is decoded by the page asked
  // for, or by cp437 when none was.
  const CodePage page = options.code_page.value_or(CodePage::cp437);
  return py::make_tuple(std::move(text), opened ? "stopped" : "unreadable", drawing_error(error, page));
}

}  // namespace

py::tuple records_of_path(const std::string& path, const OpenOptions& options) {
  return records_of(path, options, [&] { return Drawing::open(path, options); });
}

py::tuple records_of_bytes(const py::bytes& bytes, const std::string& name, const OpenOptions& options) {
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(bytes.ptr(), &data, &size) != 0) throw py::error_already_set();
  // The bytes object is held by the caller for the whole call.
  const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size));
  return records_of(name, options, [&] { return Drawing::open_borrowed(view, name, options); });
}

py::str check_record(const std::string& path) {
  std::string line;
  {
    py::gil_scoped_release release;
    line = check::json_object(check::check_drawing(path));
  }
  return py::str(line);
}

py::list check_records(const std::vector<std::string>& paths) {
  std::vector<std::string> lines(paths.size());
  {
    py::gil_scoped_release release;
    for (std::size_t i = 0; i < paths.size(); ++i) lines[i] = check::json_object(check::check_drawing(paths[i]));
  }
  // The slots of a list made by size start out empty, so each is set before the list is returned.
  py::list list(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) list[i] = py::str(lines[i]);
  return list;
}

py::str check_record(const py::bytes& bytes, const std::string& name) {
  char* data = nullptr;
  Py_ssize_t size = 0;
  // Needs the GIL, so it comes before the release; with a size asked for, NUL bytes in the data
  // are accepted.
  if (PyBytes_AsStringAndSize(bytes.ptr(), &data, &size) != 0) throw py::error_already_set();
  std::string line;
  {
    py::gil_scoped_release release;
    line = check::json_object(
        check::check_drawing(std::span(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)), name));
  }
  return py::str(line);
}

}  // namespace karvel::python
