#pragma once
// How a drawing is made into a picture.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <karvel/diagnostics.h>
#include <karvel/entities.h>

#include "export/picture/drawing_text.h"
#include "export/picture/picture_settings.h"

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
  // Copies of block definitions kept in memory after their first insert,
  // in bytes over all blocks; past it, each insert walks its block again.
  std::size_t block_cache_bytes = 32u << 20;
  // Inserts within inserts, deepest level drawn.
  int max_nesting = 32;
  // The larger side of the picture in pixels, as its width and height
  // attributes say.
  int pixels = 1000;
  // The PNG's size in pixels: one side given, the other follows the
  // drawing's aspect; both, the picture fits inside them; neither, 1024
  // wide.
  int png_width = 0, png_height = 0;
  // The PNG's background; the PDF's too, where it is not white.
  Background background;
  // The sheet the PDF's page is (turned to the drawing's aspect).
  PageSize page;
  // When the drawing was made and last saved, "1993-04-15T13:45:12", for
  // the PDF's metadata; empty where unknown.
  std::string created, updated;
  // Called for every record each of the two walks of the entity section
  // takes (for a progress line): `walk` 0 while the extents are measured,
  // 1 while the picture is written.
  std::function<void(const EntityCommon& entity, int walk)> on_entity;
  // Where a PNG or PDF is drawn from what the first walk kept, without a
  // second walk: the bytes that record may hold (0: walk again always),
  // and a call that says so (the records of the first walk then stand
  // for those of the second).
  std::size_t recording_bytes = 16u << 20;
  std::function<void()> on_walk_spared;
  // Where set, told why the walk of the entity section stopped early (the
  // picture holds what came before; a comment in it says so too), or
  // cleared when it reached the end.
  Error* walk_error = nullptr;
};

}  // namespace karvel::picture
