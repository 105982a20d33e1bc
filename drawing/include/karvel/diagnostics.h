#pragma once
// What went wrong, and where: the error that stops an open or a walk, and
// the warnings about damage that was met and worked around.
#include "karvel/version.h"  // and the C++20 check
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace karvel {

// The part of a drawing a diagnostic is about.
enum class Section : std::uint8_t {
  file,            // the file as a whole (opening it, its size)
  header,          // the header and its section directory
  block_table,
  layer_table,
  style_table,
  linetype_table,
  view_table,
  ucs_table,
  vport_table,
  appid_table,     // AC1009: the application names of extended data
  entities,        // the entity section
  extra_entities,  // the extra entity section, reached through jumps
  blocks,          // the block definition section
  trailer,         // AC1009: what follows the last section (check_values.h)
};

// "header", "layer table", "entities", "extra entities"...
const char* section_name(Section section);

enum class ErrorKind : std::uint8_t {
  none,
  not_found,         // no such file
  permission_denied,
  is_directory,
  not_a_file,        // a device or another kind of file that cannot be read as a drawing
  read_failed,       // the system reported an input error (EIO...)
  out_of_memory,
  not_a_drawing,     // the first bytes are no version text of these drawings
  unknown_version,   // a version text of an older or newer drawing ("AC1012")
  truncated,         // the file ends inside the header or a section
  damaged,           // a walk cannot go on (a cycle of jumps, records past the file)
};

// "not found", "unknown version"...
const char* error_kind_name(ErrorKind kind);

// Why an open or a walk stopped. An Error whose kind is none means that
// nothing went wrong: `if (error)` tests for a failure.
struct Error {
  ErrorKind kind = ErrorKind::none;
  std::string path;         // the file, as it was given (empty for bytes in memory)
  std::int64_t offset = -1;  // where in the file, -1 when no place applies
  Section section = Section::file;
  std::string message;  // the cause with its values: "the file holds 6 bytes, the header needs 0x3D5"
  // The version text the file begins with: for unknown_version the six
  // bytes found ("AC1012"), for a drawing truncated inside its header its
  // version ("AC1009"); empty otherwise.
  std::string version_text;

  explicit operator bool() const { return kind != ErrorKind::none; }
};

enum class Severity : std::uint8_t { warning, error };

// Damage met and worked around: the drawing is still read, but something
// in it is not as the format defines it.
struct Warning {
  Severity severity = Severity::warning;
  Section section = Section::file;
  std::int64_t offset = -1;
  std::string message;  // "entity at 0x1A2F0 claims 65535 bytes, 312 remain"
};

// What Expected::value() throws when there is no value: the Error that
// stands in its place, with its message as what().
class BadExpectedAccess : public std::runtime_error {
 public:
  explicit BadExpectedAccess(Error error)
      : std::runtime_error(error.message.empty() ? "karvel: no value" : error.message), error_(std::move(error)) {}
  const Error& error() const noexcept { return error_; }

 private:
  Error error_;
};

// A value or the error that stands in its place (as std::expected, which
// C++20 lacks).
template <class T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  explicit operator bool() const { return state_.index() == 0; }
  bool has_value() const { return state_.index() == 0; }
  // The value; throws BadExpectedAccess with the error when there is none.
  T& value() & {
    check();
    return std::get<0>(state_);
  }
  const T& value() const& {
    check();
    return std::get<0>(state_);
  }
  T&& value() && {
    check();
    return std::get<0>(std::move(state_));
  }
  // The same: an Expected without a value throws rather than being read.
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  // The error; an Error of kind none when there is a value.
  const Error& error() const {
    static const Error kNone;
    const Error* e = std::get_if<1>(&state_);
    return e != nullptr ? *e : kNone;
  }

 private:
  void check() const {
    if (state_.index() != 0) throw BadExpectedAccess(std::get<1>(state_));
  }
  std::variant<T, Error> state_;
};

}  // namespace karvel
