// count_entities DRAWING...: for each drawing, its version and the number
// of entities of each type in its entity section (deleted ones left out).
// Uses only the installed karvel reader library.
#include <karvel/access/reader.h>
#include <karvel/entities/entity_scan.h>
#include <karvel/entities/extended_data.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  static const char* const kTypeNames[25] = {
      nullptr,         "line",       "point",         "circle",   "type 4",      nullptr,  nullptr,
      "text",          "arc",        "trace",         nullptr,    "solid",       "block begin",
      "block end",     "block reference", "type 15",  "type 16",  "sequence end", nullptr,
      "polyline",      "vertex",     "3D line",       "3D face",  "type 23",     "type 24"};
  int status = 0;
  auto reader = std::make_unique<karvel::Reader>();  // large: keep it off the stack
  for (int i = 1; i < argc; ++i) {
    if (!karvel::drawing_open(*reader, argv[i], 16384, 8192, 4096)) {
      std::printf("%s: cannot be opened\n", argv[i]);
      status = 1;
      continue;
    }
    if (!karvel::identify_drawing(*reader)) {
      std::printf("%s: not a drawing of a known version\n", argv[i]);
      karvel::drawing_close(*reader);
      continue;
    }
    std::printf("%s: %s\n", argv[i], reader->version_text);

    long counts[25] = {};
    karvel::start_entity_scan(*reader);
    while (karvel::next_entity(*reader)) {
      const karvel::EntityRecord& entity = reader->entity;
      if (entity.has_xdata) {
        karvel::read_xdata_length(*reader);
        while (karvel::read_xdata_item(*reader)) {
        }
      }
      karvel::decode_entity(*reader);
      if (!entity.deleted && entity.type < 25 && kTypeNames[entity.type]) ++counts[entity.type];
    }
    for (int type = 0; type < 25; ++type)
      if (counts[type] > 0) std::printf("  %-16s %ld\n", kTypeNames[type], counts[type]);
    karvel::drawing_close(*reader);
  }
  return status;
}
