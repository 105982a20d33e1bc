/*
 * Prints the listings of a drawing's symbol tables: layers, linetypes, shapes, UCSs, views and
 * viewports. Each one writes its heading, positions the reader with a start call, takes the 16-bit
 * record count and reads record by record. A read refills the matching record in reader.tables, so
 * its line must be formatted before the next read. The viewport listing prints as it reads; the
 * others gather lines in a local entry array that finish_sorted_listing sorts, prints and closes.
 */
#include "reports/table_listings.h"

#include <cstdio>

#include "reader/reader.h"
#include "reports/listing_common.h"
#include "tables/table_reader.h"

namespace karvel::detail {
namespace {

// Slot sizes hold the longest line each listing can format, so no line is
// ever cut: a name has at most 32 characters, a linetype description 47
// and a shape name 63.
//   layer:    33 + 1 + 8 + 1 + 5 (colour up to 32768) + 4 + 32 = 84
//   linetype: 32 + 1 + 47 = 80; purged 32 + 9 = 41
//   shape:    63 + 9 (" (purged)") = 72
//   UCS:      32 + 9 = 41; view 32
constexpr std::size_t kLayerSlot = 91;
// 81 and 73 are the longest lines, 80 and 72 characters, plus the NUL. Nothing is left over, so a
// wider format needs a larger slot or snprintf cuts the line.
constexpr std::size_t kLinetypeSlot = 81;
constexpr std::size_t kShapeSlot = 73;
constexpr std::size_t kUcsSlot = 50;
constexpr std::size_t kViewSlot = 50;

// Each limit sizes an array local to its listing, 200 * 91 = 18200 bytes for layers, and is also
// the number shown in the limit message.
constexpr int kLayerLimit = 200;
constexpr int kLinetypeLimit = 100;
constexpr int kShapeLimit = 100;
constexpr int kUcsLimit = 20;
constexpr int kViewLimit = 20;

// The layer list names linetypes by their position in the linetype table;
// it knows the first 100.
constexpr int kLinetypeNames = 100;

}  // namespace

// Walks two tables: linetypes first, because a layer's line is formatted as soon as its record is
// read and needs the linetype's name by then.
void print_layer_list(Reader& reader, const char* report_name, const ReportOutput& output) {
  std::FILE* out = output.out;
  DrawingSlot& slot = reader.slot();
  print_opening_rule(out);
  std::fprintf(out, "\n\nL A Y E R S : %s\n", report_name);

  // A slot that no linetype filled (purged, or not in the table) stays
  // empty and shows as an empty, padded name.
  char linetype_names[kLinetypeNames][33] = {};
  start_linetype_table(reader);
  const int linetypes = listing_record_count(slot.linetype_table);
  for (int j = 0; j < linetypes; ++j) {
    read_linetype_record(reader);
    // Stands before the write so that j never indexes past the array: with 150 linetypes the 101st
    // record is read and dropped, and the walk ends.
    if (j == kLinetypeNames) break;
    if (!reader.tables.linetype.purged) std::snprintf(linetype_names[j], 33, "%s", reader.tables.linetype.name);
  }

  static const char kColumns[] = "\nLayer                             Status   Color  Linetype";
  std::fprintf(out, "%s", kColumns);
  print_rule(out);

  EntryArray<kLayerSlot, kLayerLimit> entries;
  const EntrySlots slots = entries.view();
  start_layer_table(reader);
  const int count = listing_record_count(slot.layer_table);
  // Bound once, before the reading: the formatter below sees the new values after each
  // read_layer_record call.
  const LayerRecord& layer = reader.tables.layer;
  const int filled = collect_entries(slots, count, [&] { read_layer_record(reader); },
                                     [&](char* text, std::size_t size) {
                                       // The sign of the colour carries the on/off state: -7
                                       // prints as OFF with colour 7, and 7 as ON with colour 7.
                                       const char* status = layer.color < 0 ? "OFF" : "ON";
                                       const int color = layer.color < 0 ? -layer.color : layer.color;
                                       // Purged is tested first, so such a layer shows neither
                                       // status nor colour. The index check guards the name array,
                                       // not the table's size: in a table of 5 linetypes, index 40
                                       // prints a blank name, while 100 or -1 prints "Out of range
                                       // (100)".
                                       if (layer.purged)
                                         std::snprintf(text, size, "%-33s\t(purged)", layer.name);
                                       else if (layer.linetype_index >= 0 && layer.linetype_index < kLinetypeNames)
                                         std::snprintf(text, size, "%-33s %-8s %3d    %-23s", layer.name, status,
                                                       color, linetype_names[layer.linetype_index]);
                                       else
                                         std::snprintf(text, size, "%-33s %-8s %3d    Out of range (%d)",
                                                       layer.name, status, color, kLinetypeNames);
                                       return true;
                                     });
  // No empty text is passed, so a drawing without layers shows just the column heading and the
  // rules.
  finish_sorted_listing(out, slots, filled, count, nullptr);
}

void print_linetype_list(Reader& reader, const char* report_name, const ReportOutput& output) {
  std::FILE* out = output.out;
  print_opening_rule(out);
  std::fprintf(out, "\n\nL I N E T Y P E S  : %s\n", report_name);
  static const char kColumns[] = "\nLinetype                 Description";
  std::fprintf(out, "%s", kColumns);
  print_rule(out);

  EntryArray<kLinetypeSlot, kLinetypeLimit> entries;
  const EntrySlots slots = entries.view();
  start_linetype_table(reader);
  const int count = listing_record_count(reader.slot().linetype_table);
  const LinetypeRecord& linetype = reader.tables.linetype;
  const int filled = collect_entries(slots, count, [&] { read_linetype_record(reader); },
                                     [&](char* text, std::size_t size) {
                                       // A purged linetype is listed without its description.
                                       // Otherwise the name is padded to 25 characters, and a
                                       // longer one, up to 32, pushes the description to the
                                       // right.
                                       if (linetype.purged)
                                         std::snprintf(text, size, "%s (purged)", linetype.name);
                                       else
                                         std::snprintf(text, size, "%-25s %s", linetype.name, linetype.description);
                                       return true;
                                     });
  finish_sorted_listing(out, slots, filled, count, "\nNo Defined Linetypes\n");
}

void print_shape_list(Reader& reader, const char* report_name, const ReportOutput& output) {
  std::FILE* out = output.out;
  print_opening_rule(out);
  std::fprintf(out, "\n\nS H A P E S : %s\n", report_name);
  print_rule(out);

  EntryArray<kShapeSlot, kShapeLimit> entries;
  const EntrySlots slots = entries.view();
  start_style_table(reader);
  const DrawingSlot& slot = reader.slot();
  const int count = listing_record_count(slot.style_table);
  // A style table of exactly one record holds only the standard text style
  // and no shape: that record is read but not listed.
  const bool only_standard = slot.style_table.record_count == 1;
  const StyleRecord& style = reader.tables.style;
  const int filled = collect_entries(slots, count, [&] { read_style_record(reader); },
                                     [&](char* text, std::size_t size) {
                                       format_name(text, size, style.shape_name, style.purged);
                                       // False on the first record ends the collection with no
                                       // slot counted, so the text just formatted is not printed
                                       // and the "No Defined Shapes" line appears instead.
                                       return !only_standard;
                                     });
  finish_sorted_listing(out, slots, filled, count, "\nNo Defined Shapes\n");
}

void print_ucs_list(Reader& reader, const char* report_name, const ReportOutput& output) {
  std::FILE* out = output.out;
  print_opening_rule(out);
  std::fprintf(out, "\n\nU C S  : %s\n", report_name);
  print_rule(out);

  EntryArray<kUcsSlot, kUcsLimit> entries;
  const EntrySlots slots = entries.view();
  start_ucs_table(reader);
  const int count = listing_record_count(reader.slot().ucs_table);
  const UcsRecord& ucs = reader.tables.ucs;
  // The limit applies before the sort: of 25 UCSs, the first 20 in table order are kept, the 21st
  // is read and dropped, and those 20 are then printed by name.
  const int filled =
      collect_entries(slots, count, [&] { read_ucs_record(reader); },
                      [&](char* text, std::size_t size) { return format_name(text, size, ucs.name, ucs.purged); });
  finish_sorted_listing(out, slots, filled, count, "\nNo UCS Defined\n");
}

void print_view_list(Reader& reader, const char* report_name, const ReportOutput& output) {
  std::FILE* out = output.out;
  print_opening_rule(out);
  std::fprintf(out, "\n\nV I E W S : %s\n", report_name);
  print_rule(out);

  EntryArray<kViewSlot, kViewLimit> entries;
  const EntrySlots slots = entries.view();
  start_view_table(reader);
  const int count = listing_record_count(reader.slot().view_table);
  const ViewRecord& view = reader.tables.view;
  // Views carry no purged mark: a purged view is listed by its name.
  const int filled =
      collect_entries(slots, count, [&] { read_view_record(reader); },
                      [&](char* text, std::size_t size) { return format_name(text, size, view.name, false); });
  finish_sorted_listing(out, slots, filled, count, "\nNo Defined Views\n");
}

// Needs no entry array, since each line is printed before the next record is read.
void print_vport_list(Reader& reader, const char* report_name, const ReportOutput& output) {
  std::FILE* out = output.out;
  print_opening_rule(out);
  std::fprintf(out, "\nV I E W P O R T   : %s\n", report_name);
  print_rule(out);

  // In table order and without a limit: the 16-bit count reads at most
  // 32767 records.
  start_vport_table(reader);
  const int count = listing_record_count(reader.slot().vport_table);
  const VportRecord& vport = reader.tables.vport;
  for (int i = 0; i < count; ++i) {
    read_vport_record(reader);
    // The number is the record's position from 0, and purged records use one up: if the second of
    // three is purged, the lines read No. 0, PURGED, No. 2.
    if (vport.purged)
      std::fprintf(out, "\n\tPURGED\t - %s", vport.name);
    else
      std::fprintf(out, "\n\tNo. %hu\t - %s", static_cast<unsigned short>(i), vport.name);
  }
  // Tests for negative counts too, since a stored count of 0x8000 reads as -32768 and the loop
  // above prints nothing.
  if (count <= 0) std::fprintf(out, "\nNo Viewports used\n");
  print_rule(out);
}

}  // namespace karvel::detail
