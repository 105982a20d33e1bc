#pragma once
// Members of an entity or a table record as JSON: null where the record
// was too short to hold the field.
#include <cstdint>
#include <optional>
#include <string_view>

#include "export/json_output.h"

namespace karvel::exporter {

// The members of one record, each null where the record lacks the field
// (as `Lacks` says), or straight as the writer writes them (where a Lacks
// that lacks nothing compiles every check away).
template <class Lacks>
struct Members {
  JsonOutput& w;
  Lacks fields;

  bool lacks(std::string_view key) const { return fields.lacks(key); }
  void none(std::string_view key) {
    w.key(key);
    w.null();
  }
  void number(std::string_view key, double value) {
    if (lacks(key)) return none(key);
    w.member(key, value);
  }
  void integer(std::string_view key, std::int64_t value) {
    if (lacks(key)) return none(key);
    w.member_integer(key, value);
  }
  void boolean(std::string_view key, bool value) {
    if (lacks(key)) return none(key);
    w.member_bool(key, value);
  }
  template <class P>
  void point(std::string_view key, const P& p) {
    if (lacks(key)) return none(key);
    w.member_point(key, p);
  }
  void angle(std::string_view key, double radians) {
    if (lacks(key)) {
      none(key);
      w.key(key, "_rad");
      return w.null();
    }
    w.member_angle(key, radians);
  }
  // A text of the record.
  void text(std::string_view key, std::string_view bytes) {
    if (lacks(key)) return none(key);
    w.member_text(key, bytes);
  }
  // A name from a table: null where the index names none.
  void name(std::string_view key, std::string_view name) {
    if (lacks(key) || name.empty()) return none(key);
    w.member_text(key, name);
  }
  // Fields that the record's options may leave out: absent then.
  void optional_number(std::string_view key, const std::optional<double>& value) {
    if (value) number(key, *value);
  }
  void optional_angle(std::string_view key, const std::optional<double>& value) {
    if (value) angle(key, *value);
  }
  template <class P>
  void optional_point(std::string_view key, const std::optional<P>& value) {
    if (value) point(key, *value);
  }
};

}  // namespace karvel::exporter
