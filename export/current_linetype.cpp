/*
 * Looks the header's linetype number up in the table first, so that an existing entry wins over
 * the reserved numbers.
 */
#include "export/current_linetype.h"

namespace karvel::exporter {

std::string_view current_linetype_name(const Drawing& drawing) {
  const auto index = static_cast<std::uint16_t>(drawing.header().celtype);
  if (index < drawing.linetypes().size()) return drawing.linetypes()[index].name;
  const bool wide = drawing.header().version == Version::ac1009;
  // 256 stands for by layer in either width.
  if (index == 256 || index == (wide ? 32767 : 255)) return "BYLAYER";
  if (index == (wide ? 32766 : 254)) return "BYBLOCK";
  return {};
}

}  // namespace karvel::exporter
