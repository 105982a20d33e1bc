/*
 * Renders check results as JSON, one object for each drawing on a single line. That object can
 * stand alone as a JSON Lines record, or be placed in a document by calling start, then entry for
 * each result, then end. The document's frame is joined from plain strings, so the caller must
 * keep that order.
 */
#include "check/json_report.h"

#include <sstream>

#include <karvel/version.h>

#include "batch/json_writer.h"
#include "check/file_facts.h"

namespace karvel::check {
namespace {

// A text or null where it is empty (what was not found or does not apply).
void optional_text(batch::JsonWriter& w, std::string_view key, std::string_view text) {
  // The key is written in either case, so readers find the same members in every object.
  w.key(key);
  if (text.empty()) w.null();
  else w.utf8_text(text);
}

// An offset or a size, null where it is -1.
void optional_number(batch::JsonWriter& w, std::string_view key, std::int64_t value) {
  w.key(key);
  // Zero is a real offset and stays a number.
  if (value < 0) w.null();
  else w.integer(value);
}

void text_member(batch::JsonWriter& w, std::string_view key, std::string_view text) {
  w.key(key);
  w.utf8_text(text);
}

void count_member(batch::JsonWriter& w, std::string_view key, std::uint64_t count) {
  w.key(key);
  w.integer(static_cast<std::int64_t>(count));
}

void finding(batch::JsonWriter& w, const Finding& f) {
  w.begin_object();
  text_member(w, "code", code_text(f.code));
  text_member(w, "severity", severity_name(f.severity));
  text_member(w, "section", section_name(f.section));
  optional_number(w, "offset", f.offset);
  text_member(w, "message", f.message);
  optional_text(w, "expected", f.expected);
  optional_text(w, "found", f.found);
  w.end_object();
}

void result_object(batch::JsonWriter& w, const CheckResult& r) {
  w.begin_object();
  w.file_members(r.name);
  text_member(w, "status", status_name(r.status));
  const Identification& id = r.identification;
  w.key("identification");
  w.begin_object();
  optional_text(w, "version_text", id.version_text);
  optional_text(w, "release", id.release);
  optional_text(w, "registry_id", id.registry_id);
  optional_text(w, "mime_type", id.mime_type);
  w.end_object();
  optional_number(w, "file_size", r.file_size);
  // A time of 0 gives "1970-01-01T00:00:00Z", while -1 gives null. The temporary string outlives
  // the call that views it.
  optional_text(w, "modified", r.modified < 0 ? std::string() : utc_time_text(r.modified));
  optional_text(w, "sha256", r.sha256);
  w.key("findings");
  w.begin_array();
  for (const Finding& f : r.findings.kept()) finding(w, f);
  w.end_array();
  // Counts findings beyond the limit too, so it can exceed the length of the array above.
  count_member(w, "finding_count", r.findings.total());
  w.key("salvaged");
  // Null tells a drawing that was not opened from one opened with nothing salvaged, which shows
  // zeros.
  if (!r.opened) {
    w.null();
  } else {
    w.begin_object();
    count_member(w, "entities", r.salvaged.entities);
    count_member(w, "table_records", r.salvaged.table_records);
    count_member(w, "blocks", r.salvaged.blocks);
    w.end_object();
  }
  text_member(w, "program", "karvel-check");
  text_member(w, "version", KARVEL_VERSION_STRING);
  w.end_object();
}

}  // namespace

std::string json_object(const CheckResult& result) {
  std::ostringstream out;
  {
    // The inner block destroys the writer, then the sink, before the stream's text is taken.
    batch::TextSink sink(out);
    // On one line: a record of JSON Lines, or one entry of the document.
    batch::JsonWriter w(sink, CodePage::cp437, false);
    result_object(w, result);
  }
  return std::move(out).str();
}

std::string json_document_start() {
  return "{\"program\":\"karvel-check\",\"version\":\"" KARVEL_VERSION_STRING "\",\"drawings\":[";
}

// The separator goes before the entry, so no caller needs to know which is last and no comma
// trails.
std::string json_document_entry(const CheckResult& result, bool first) {
  return (first ? "\n" : ",\n") + json_object(result);
}

// The members are inserted as they stand, so they must already be valid JSON without the enclosing
// braces.
std::string json_document_end(const std::string& summary_members) {
  return "\n],\"summary\":{" + summary_members + "}}\n";
}

}  // namespace karvel::check
