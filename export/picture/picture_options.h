#pragma once
// How a drawing is made into a picture.
#include <cstdint>
#include <functional>
#include <string>

#include <karvel/diagnostics.h>
#include <karvel/entities.h>

#include "export/picture/drawing_text.h"

namespace karvel::picture {

struct PictureOptions {
  // The title; empty: the drawing's file name.
  std::string name;
  // Entities drawn from block definitions in one picture, and cells of
  // array inserts, all inserts and nesting levels together. An array insert of a large
  // block can multiply a small file into billions of elements; past this
  // the inserts are left empty, and a comment at the file's end counts
  // them.
  std::uint64_t max_block_entities = 5'000'000;
  // Inserts within inserts, deepest level drawn.
  int max_nesting = 32;
  // The larger side of the picture in pixels, as its width and height
  // attributes say.
  int pixels = 1000;
  // Called for every record each of the two walks of the entity section
  // takes (for a progress line): `walk` 0 while the extents are measured,
  // 1 while the picture is written.
  std::function<void(const EntityCommon& entity, int walk)> on_entity;
  // Where set, told why the walk of the entity section stopped early (the
  // picture holds what came before; a comment in it says so too), or
  // cleared when it reached the end.
  Error* walk_error = nullptr;
};

}  // namespace karvel::picture
