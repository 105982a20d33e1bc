#include "export/dxf_names.h"

#include <cctype>
#include <map>
#include <set>
#include <type_traits>

namespace karvel::exporter {

namespace {

constexpr std::string_view kBadCharacters = "<>/\\\":;?*=`";

std::string lower(std::string_view name) {
  std::string text(name);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Names made unique: the first of a name keeps it, the next take "_2",
// "_3"... A counter per name keeps a table of many equal names (a damaged
// drawing's) from trying every suffix again for each.
class UniqueNames {
 public:
  std::string take(const std::string& name) {
    if (taken_.insert(lower(name)).second) return name;
    int& next = next_[lower(name)];
    if (next < 2) next = 2;
    std::string unique;
    do {
      unique = name + "_" + std::to_string(next++);
    } while (!taken_.insert(lower(unique)).second);
    return unique;
  }

 private:
  std::set<std::string> taken_;
  std::map<std::string, int> next_;
};

// Live entries take their names first, so that a purged entry of the
// same name is the one renamed.
template <class Record>
std::vector<std::string> table_names(const std::vector<Record>& records, bool star, Section section,
                                     ExportNotes& notes, const std::array<unsigned char, 128>* transcoding,
                                     bool unique_names = true) {
  std::vector<std::string> names(records.size());
  UniqueNames unique_of;
  for (const bool purged : {false, true}) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      const Record& record = records[i];
      if (record.purged != purged) continue;
      // Shape files have no names in their table entries, in DXF as in the
      // drawing; their texts name them by the entry's file.
      if constexpr (std::is_same_v<Record, TextStyle>) {
        if (record.is_shape_file && record.name.empty()) continue;
      }
      const std::string name = valid_dxf_name(record.name, star, transcoding);
      std::string unique = unique_names ? unique_of.take(name) : name;
      if (unique != record.name)
        notes.add(Severity::warning, section, record.offset,
                  "the name \"" + record.name + "\" is written to DXF as \"" + unique + "\"");
      names[i] = std::move(unique);
    }
  }
  return names;
}

std::string_view at(const std::vector<std::string>& names, std::size_t index) {
  return index < names.size() ? std::string_view(names[index]) : std::string_view();
}

}  // namespace

std::string valid_dxf_name(std::string_view name, bool star, const std::array<unsigned char, 128>* transcoding) {
  if (name.empty()) return "UNNAMED";
  std::string text(name);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (i == 0 && star && c == '*') continue;
    if (c < 0x20 || c == 0x7F || kBadCharacters.find(static_cast<char>(c)) != std::string_view::npos ||
        (c >= 0x80 && transcoding && (*transcoding)[c - 0x80] == 0))
      text[i] = '_';
  }
  // A name of only a star names nothing.
  if (text == "*") text = "*UNNAMED";
  return text;
}

DxfNames::DxfNames(const Drawing& drawing, ExportNotes& notes, const std::array<unsigned char, 128>* transcoding)
    : layers_(table_names(drawing.layers(), false, Section::layer_table, notes, transcoding)),
      linetypes_(table_names(drawing.linetypes(), false, Section::linetype_table, notes, transcoding)),
      styles_(table_names(drawing.styles(), false, Section::style_table, notes, transcoding)),
      views_(table_names(drawing.views(), false, Section::view_table, notes, transcoding)),
      ucs_(table_names(drawing.ucs(), false, Section::ucs_table, notes, transcoding)),
      // Several viewport entries share a name: the tiles of one configuration.
      vports_(table_names(drawing.vports(), true, Section::vport_table, notes, transcoding, false)),
      blocks_(table_names(drawing.blocks(), true, Section::block_table, notes, transcoding)) {
  UniqueNames unique_of;
  for (const std::string& name : drawing.application_names())
    applications_.push_back(unique_of.take(valid_dxf_name(name, false, transcoding)));
}

std::string_view DxfNames::layer(std::uint16_t index) const {
  const std::string_view name = at(layers_, index);
  return name.empty() ? std::string_view("0") : name;
}

std::string_view DxfNames::linetype(const EntityCommon& entity) const {
  if (entity.linetype == "BYBLOCK") return "BYBLOCK";
  return at(linetypes_, entity.linetype_index);
}

std::string_view DxfNames::style(std::uint8_t index) const {
  const std::string_view name = at(styles_, index);
  return name.empty() ? std::string_view("STANDARD") : name;
}

std::string_view DxfNames::block(std::uint16_t index) const { return at(blocks_, index); }

std::string_view DxfNames::application(std::uint16_t index) const {
  if (index < applications_.size()) return applications_[index];
  // The first application of every drawing that has any is ACAD, the
  // program's own (the viewports' view data is under it); where the
  // drawing's names are not known, index 0 still names it.
  if (index == 0) return "ACAD";
  return {};
}

bool DxfNames::holds(const std::vector<std::string>& names, std::string_view name) {
  const std::string key = lower(name);
  for (const std::string& entry : names)
    if (lower(entry) == key) return true;
  return false;
}

}  // namespace karvel::exporter
