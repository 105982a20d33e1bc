#pragma once
// The table record reader: positions at one of the seven symbol tables
// through its descriptor and decodes the next record into the table's
// current record (Reader::tables). The caller counts the records; the
// reader has no end-of-table test.
namespace karvel::detail {
struct Reader;

// Make main_stream current and position it at the table's first record.
// start_block_table also remembers that position for read_block_record.
void start_block_table(Reader& reader);
void start_layer_table(Reader& reader);
void start_style_table(Reader& reader);
void start_linetype_table(Reader& reader);
void start_view_table(Reader& reader);
void start_vport_table(Reader& reader);
void start_ucs_table(Reader& reader);

// Read the next record of the table and decode it completely. All but the
// block read continue at the current stream's position; the block read
// seeks to its own position first, so block walks may come in between.
void read_block_record(Reader& reader);
void read_layer_record(Reader& reader);
void read_style_record(Reader& reader);
void read_linetype_record(Reader& reader);
void read_view_record(Reader& reader);
void read_vport_record(Reader& reader);
void read_ucs_record(Reader& reader);

// Sets block_walk and positions the current stream (whichever it is) at
// the definition of the block read last, for the entity scan to walk.
void start_block_walk(Reader& reader);

}  // namespace karvel::detail
