#pragma once
// What the exporter itself met while writing a drawing: values that the
// output cannot hold, records that stand outside the sequence they belong
// to, a walk that stopped early. They are listed with the library's
// warnings in the output's diagnostics. The first 1000 are kept; count()
// counts them all.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <karvel/diagnostics.h>
#include <karvel/kept_list.h>

namespace karvel::exporter {

class ExportNotes {
 public:
  void add(Severity severity, Section section, std::int64_t offset, std::string message);
  // The record being written: a value it holds that the output cannot
  // (NaN, infinity) is noted at its place.
  void set_place(Section section, std::int64_t offset) {
    section_ = section;
    offset_ = offset;
  }
  void non_finite(std::string_view field, double value);
  Section place_section() const { return section_; }
  std::int64_t place_offset() const { return offset_; }

  // A record (or item) the output cannot hold, counted by what it is
  // ("ATTRIB outside an insert"): the run lists each kind once on
  // standard error.
  void left_out(const std::string& what, std::uint64_t count = 1) { left_out_[what] += count; }
  const std::map<std::string, std::uint64_t>& left_out_counts() const { return left_out_; }

  const std::vector<Warning>& kept() const { return notes_.kept(); }
  std::uint64_t count() const { return notes_.total(); }

 private:
  KeptList<Warning> notes_;
  std::map<std::string, std::uint64_t> left_out_;
  Section section_ = Section::file;
  std::int64_t offset_ = -1;
};

}  // namespace karvel::exporter
