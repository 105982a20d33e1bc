#pragma once
// The names of table entries as the DXF file gives them. DXF readers
// refuse names that hold any of <>/\":;?*=` or a control character, take
// names without regard to case, and want one entry per name; the tables of
// a damaged drawing can break all three. Each table's names are made
// valid once, per drawing (the tables are small and the library holds
// them anyway): a bad character becomes '_' (and so does one that the
// file's code page lacks: readers refuse the \U+ form in names), an
// empty name "UNNAMED", and
// a repeated name gets "_2", "_3"... The names of a well-formed drawing
// pass unchanged (shape file entries keep their empty names, as DXF has
// them too).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <karvel/drawing.h>

#include "export/export_notes.h"

namespace karvel::exporter {

class DxfNames {
 public:
  // `transcoding`: the file's byte of each byte 0x80 to 0xFF of the
  // drawing's code page, 0 where it has none (transcoding_table); none
  // for a file that keeps the drawing's bytes.
  DxfNames(const Drawing& drawing, ExportNotes& notes, const std::array<unsigned char, 128>* transcoding = nullptr);

  // By table index; the layer "0" where the index names no layer.
  std::string_view layer(std::uint16_t index) const;
  // An entity's linetype: empty for by layer (no group written), "BYBLOCK",
  // or the table entry's name.
  std::string_view linetype(const EntityCommon& entity) const;
  // A text style by index; "STANDARD" where the index names none.
  std::string_view style(std::uint8_t index) const;
  // A block by table index; empty where the index names none.
  std::string_view block(std::uint16_t index) const;
  // An application of extended data by its index; empty where it names
  // none (but for index 0, always ACAD).
  std::string_view application(std::uint16_t index) const;

  const std::vector<std::string>& layers() const { return layers_; }
  const std::vector<std::string>& linetypes() const { return linetypes_; }
  const std::vector<std::string>& styles() const { return styles_; }
  const std::vector<std::string>& views() const { return views_; }
  const std::vector<std::string>& ucs() const { return ucs_; }
  const std::vector<std::string>& vports() const { return vports_; }
  const std::vector<std::string>& blocks() const { return blocks_; }
  const std::vector<std::string>& applications() const { return applications_; }

  // Whether a table holds the name (case ignored), to add the entries DXF
  // readers expect ("0", "CONTINUOUS", "STANDARD", "ACAD") where missing.
  static bool holds(const std::vector<std::string>& names, std::string_view name);

 private:
  std::vector<std::string> layers_, linetypes_, styles_, views_, ucs_, vports_, blocks_, applications_;
};

// `name` made valid for a DXF table: bad characters as '_' (and those
// `transcoding` has no byte for), empty as "UNNAMED"; a leading '*' is
// kept where `star` allows it (anonymous blocks, "*ACTIVE").
std::string valid_dxf_name(std::string_view name, bool star,
                           const std::array<unsigned char, 128>* transcoding = nullptr);

}  // namespace karvel::exporter
