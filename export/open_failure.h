#pragma once
// What karvel-export says of a drawing it could not open: on standard
// error, and in the line a records output gives such a drawing.
#include <string>

#include <karvel/diagnostics.h>

namespace karvel::exporter {

// The error's message, after its kind where the message alone does not
// say it ("truncated: ..."); the system's own messages say it already.
std::string open_failure_text(const Error& error);

}  // namespace karvel::exporter
