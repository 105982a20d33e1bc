#include "export/picture/picture_title.h"

#include <karvel/text.h>

#include "export/picture/drawing_text.h"

namespace karvel::picture {

std::string picture_title(const Drawing& drawing, const PictureOptions& options) {
  if (!options.name.empty()) return options.name;
  const std::string& path = drawing.path();
  const auto slash = path.find_last_of("/\\");
  // A file name is no text of the drawing: its bytes are UTF-8 where valid.
  return xml_safe(valid_utf8(slash == std::string::npos ? path : path.substr(slash + 1)));
}

}  // namespace karvel::picture
