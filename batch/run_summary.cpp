/*
 * Turns the counts of a run into a line for people or a JSON object for programs. Both keep the
 * order of summary.counts and give entities and bytes written only when their flags are set. The
 * text rounds its sizes, while the JSON carries exact byte counts.
 */
#include "batch/run_summary.h"

#include <cstdio>

#include <karvel/version.h>

namespace karvel::batch {
// Units are powers of 1000, chosen before rounding: 400 bytes give "0 KB" and 999,999 give "1000
// KB".
std::string size_text(double bytes) {
  char text[32];
  if (bytes < 1e6)
    std::snprintf(text, sizeof text, "%.0f KB", bytes / 1e3);
  else if (bytes < 1e9)
    std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
  else
    std::snprintf(text, sizeof text, "%.2f GB", bytes / 1e9);
  return text;
}

std::string summary_text(std::string_view program, const RunSummary& summary, double seconds) {
  std::string text = std::string(program) + ": " + std::to_string(summary.drawings) +
                     (summary.drawings == 1 ? " drawing" : " drawings");
  // A colon leads the first count and commas the rest, as in "2 drawings: 1 name, 1 other; ";
  // without counts, the semicolon follows directly.
  const char* separator = ": ";
  for (const SummaryCount& count : summary.counts) {
    text += separator + std::to_string(count.value) + " " + std::string(count.name);
    separator = ", ";
  }
  char time[32];
  std::snprintf(time, sizeof time, "%.1f s", seconds);
  text += "; ";
  if (summary.has_entities) text += std::to_string(summary.entities) + " entities, ";
  text += size_text(static_cast<double>(summary.bytes_read)) + " read";
  if (summary.has_bytes_written) text += ", " + size_text(static_cast<double>(summary.bytes_written)) + " written";
  text += " in " + std::string(time) + "\n";
  return text;
}

// Bare members without braces, so that they can sit inside a larger object. Names go in unescaped
// and must hold no quote, backslash or control character.
std::string summary_json_members(const RunSummary& summary) {
  std::string json = "\"drawings\":" + std::to_string(summary.drawings);
  for (const SummaryCount& count : summary.counts)
    json += ",\"" + std::string(count.name) + "\":" + std::to_string(count.value);
  if (summary.has_entities) json += ",\"entities\":" + std::to_string(summary.entities);
  json += ",\"bytes_read\":" + std::to_string(summary.bytes_read);
  if (summary.has_bytes_written) json += ",\"bytes_written\":" + std::to_string(summary.bytes_written);
  return json;
}

std::string summary_json(std::string_view program, const RunSummary& summary) {
  return "{\"program\":\"" + std::string(program) + "\",\"version\":\"" KARVEL_VERSION_STRING "\"," +
         summary_json_members(summary) + "}\n";
}

}  // namespace karvel::batch
