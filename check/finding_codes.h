#pragma once
// The stable code of each kind of finding, written "KC" and three digits
// ("KC601"). Archives keep them beside their records, so a code, once
// given, keeps its meaning and its number: new kinds get new numbers,
// none is reused. karvel-check(1) lists them all.
#include <cstdint>
#include <string>

#include <karvel/diagnostics.h>

namespace karvel::check {

enum class Code : std::uint16_t {
  // The file as it was opened.
  not_found = 101,
  permission_denied = 102,
  is_directory = 103,
  not_a_file = 104,
  read_failed = 105,
  out_of_memory = 106,
  not_a_drawing = 107,
  unknown_version = 108,
  header_truncated = 109,
  // What stopped a walk, and damage the library worked around.
  walk_truncated = 201,
  walk_damaged = 202,
  walk_read_failed = 203,
  walk_out_of_memory = 204,
  library_warning = 210,
  // The section directory and the table descriptors.
  section_ends_before_start = 301,
  section_outside_file = 302,
  section_past_file_end = 303,
  table_records_empty = 304,
  table_outside_file = 305,
  table_past_file_end = 306,
  runs_overlap = 307,
  entity_section_start = 308,
  start_inside_header = 309,
  bytes_between_runs = 310,
  start_inside_run = 311,
  bytes_past_last_run = 312,
  file_ends_early = 313,
  // Entity records.
  index_out_of_range = 401,
  purged_block_in_use = 402,
  sequence_not_closed = 403,
  outside_sequence = 404,
  bytes_not_walked = 405,
  jump_leads_back = 406,
  record_inside_walked_bytes = 407,
  walk_ends_before_section_end = 408,
  record_past_section_end = 409,
  extra_section_end_differs = 410,
  extra_section_not_reached = 411,
  record_type_not_written = 412,
  fields_do_not_fill_record = 413,
  number_not_finite = 414,
  // Block definitions.
  definition_outside_block_section = 501,
  definition_not_block_begin = 502,
  block_begin_inside_definition = 503,
  block_record_outside_section = 504,
  blocks_insert_in_cycle = 505,
  definition_named_twice = 506,
  // Table records.
  empty_name = 701,
  layer_linetype_out_of_range = 702,
  // Check values.
  header_crc = 601,
  table_record_crc = 602,
  entity_record_crc = 603,
  sentinel = 604,
  trailer = 605,
};

// "KC601".
std::string code_text(Code code);
// The code of an open's or a walk's error.
Code open_error_code(ErrorKind kind);
Code walk_error_code(ErrorKind kind);

}  // namespace karvel::check
