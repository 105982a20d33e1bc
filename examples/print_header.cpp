// Prints where each drawing lies: its extents, limits and insertion base,
// and the layer new entities go to.
//
//   print_header DRAWING...
#include <karvel/karvel.h>

#include <cstdio>

// Each argument is opened and reported on its own. A drawing that fails to open sets the exit
// status to 1 and the loop goes on, so the status stays 1 even when later drawings open.
int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    auto drawing = karvel::Drawing::open(argv[i]);
    if (!drawing) {
      std::fprintf(stderr, "%s: %s\n", argv[i], drawing.error().message.c_str());
      status = 1;
      continue;
    }
    const karvel::Header& h = drawing->header();
    std::printf("%s: %s (release %s)\n", argv[i], karvel::version_text(h.version), karvel::release_name(h.version));
    std::printf("  extents     %f %f %f  to  %f %f %f\n", h.extmin.x, h.extmin.y, h.extmin.z, h.extmax.x, h.extmax.y,
                h.extmax.z);
    std::printf("  limits      %f %f  to  %f %f\n", h.limmin.x, h.limmin.y, h.limmax.x, h.limmax.y);
    std::printf("  insbase     %f %f %f\n", h.insbase.x, h.insbase.y, h.insbase.z);
    // The pointer may be null, so it is tested before the name is read; a null prints as (none).
    const karvel::Layer* layer = drawing->current_layer();
    std::printf("  layer       %s\n", layer != nullptr ? layer->name.c_str() : "(none)");
  }
  return status;
}
