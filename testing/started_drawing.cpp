/*
 * Fills a new DrawingBuilder with two header values and one record each for layer, linetype and
 * style, then returns it by value, so each caller can add to its own copy.
 */
#include "testing/started_drawing.h"

#include "testing/table_bytes.h"

namespace karvel::testing {

DrawingBuilder started_drawing(std::int16_t version_index) {
  DrawingBuilder d(version_index);
  d.vars.ltscale = 1.0;
  d.vars.textsize = 0.2;
  d.add_record(kLayerTable, layer_record(version_index, "0", 7, 0));
  LinetypeValues continuous("CONTINUOUS");
  continuous.description = "Solid line";
  d.add_record(kLinetypeTable, linetype_record(version_index, continuous));
  StyleValues standard("STANDARD");
  standard.reals = {0.0, 1.0, 0.0, 0.2};
  standard.shape_name = "txt";
  d.add_record(kStyleTable, style_record(version_index, standard));
  return d;
}

}  // namespace karvel::testing
