#pragma once
// A picture's title: the options' name, else the drawing's file name.
#include <string>

#include <karvel/drawing.h>

#include "export/picture/picture_options.h"

namespace karvel::picture {

std::string picture_title(const Drawing& drawing, const PictureOptions& options);

}  // namespace karvel::picture
