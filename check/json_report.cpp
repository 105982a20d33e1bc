#include "check/json_report.h"

#include <karvel/text.h>
#include <karvel/version.h>

#include "batch/name_text.h"
#include "check/file_facts.h"

namespace karvel::check {
namespace {

void append_escape(std::string& out, unsigned value) {
  static const char digits[] = "0123456789abcdef";
  out += "\\u00";
  out += digits[(value >> 4) & 0xF];
  out += digits[value & 0xF];
}

void append_number(std::string& out, std::uint64_t n) { out += std::to_string(n); }

void append_offset(std::string& out, std::int64_t offset) {
  if (offset < 0) out += "null";
  else out += std::to_string(offset);
}

void append_optional(std::string& out, const std::string& text) {
  if (text.empty()) out += "null";
  else append_json_string(out, text);
}

void append_finding(std::string& out, const Finding& f) {
  out += "{\"code\":";
  append_json_string(out, code_text(f.code));
  out += ",\"severity\":";
  append_json_string(out, severity_name(f.severity));
  out += ",\"section\":";
  append_json_string(out, section_name(f.section));
  out += ",\"offset\":";
  append_offset(out, f.offset);
  out += ",\"message\":";
  append_json_string(out, f.message);
  out += ",\"expected\":";
  append_optional(out, f.expected);
  out += ",\"found\":";
  append_optional(out, f.found);
  out += '}';
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      append_escape(out, b);
    } else if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      // Findings are UTF-8; a file name may not be, and its bytes that
      // start no UTF-8 sequence are written as U+FFFD.
      const std::size_t start = i;
      const char32_t point = next_utf8(text, i);
      if (point == 0xFFFD && i - start == 1) out += "\xEF\xBF\xBD";
      else out.append(text.substr(start, i - start));
      continue;
    }
    ++i;
  }
  out += '"';
}

std::string json_object(const CheckResult& r) {
  std::string out = "{";
  batch::append_json_file(out, r.name);
  out += ",\"status\":";
  append_json_string(out, status_name(r.status));
  const Identification& id = r.identification;
  out += ",\"identification\":{\"version_text\":";
  append_optional(out, id.version_text);
  out += ",\"release\":";
  append_optional(out, id.release);
  out += ",\"registry_id\":";
  append_optional(out, id.registry_id);
  out += ",\"mime_type\":";
  append_optional(out, id.mime_type);
  out += "},\"file_size\":";
  append_offset(out, r.file_size);
  out += ",\"modified\":";
  append_optional(out, r.modified < 0 ? std::string() : utc_time_text(r.modified));
  out += ",\"sha256\":";
  append_optional(out, r.sha256);
  out += ",\"findings\":[";
  bool first = true;
  for (const Finding& f : r.findings.kept()) {
    if (!first) out += ',';
    first = false;
    append_finding(out, f);
  }
  out += "],\"finding_count\":";
  append_number(out, r.findings.total());
  out += ",\"salvaged\":";
  if (!r.opened) {
    out += "null";
  } else {
    out += "{\"entities\":";
    append_number(out, r.salvaged.entities);
    out += ",\"table_records\":";
    append_number(out, r.salvaged.table_records);
    out += ",\"blocks\":";
    append_number(out, r.salvaged.blocks);
    out += '}';
  }
  out += ",\"program\":\"karvel-check\",\"version\":";
  append_json_string(out, KARVEL_VERSION_STRING);
  out += '}';
  return out;
}

std::string json_document_start() {
  return "{\"program\":\"karvel-check\",\"version\":\"" KARVEL_VERSION_STRING "\",\"drawings\":[";
}

std::string json_document_entry(const CheckResult& result, bool first) {
  return (first ? "\n" : ",\n") + json_object(result);
}

std::string json_document_end(const std::string& summary_members) {
  return "\n],\"summary\":{" + summary_members + "}}\n";
}

}  // namespace karvel::check
