/*
 * Walks the definition that a block table entry names and gathers in a shared BlockWalkChecks what
 * two later passes need: the inserts each block makes and the byte ranges each walk framed. The
 * definition walks must come first. The cycle pass then reads the inserts as a graph, and the
 * coverage pass sorts the ranges to find a definition reached from two entries. A walk that stops
 * early still leaves the later passes what it gathered up to there.
 */
#include "check/block_checks.h"

#include <algorithm>
#include <string>

namespace karvel::check {
namespace {

// A name of the drawing, as UTF-8 by its code page.
std::string quoted(const Drawing& drawing, const std::string& name) {
  std::string text = "\"";
  text += drawing.utf8(name);
  text += '"';
  return text;
}

}  // namespace

bool check_block_definition(const Drawing& drawing, const Block& block, BlockWalkChecks& checks, Findings& findings) {
  // The index comes from the address, so `block` must be an element of drawing.blocks() itself; a
  // copy would give a meaningless number.
  const auto index = static_cast<std::size_t>(&block - drawing.blocks().data());
  // One list for each block, so that the cycle check can use block indices directly; a block that
  // is not walked keeps an empty list.
  if (checks.inserts.size() < drawing.blocks().size()) checks.inserts.resize(drawing.blocks().size());
  const Sections& s = drawing.header().sections;
  const std::int64_t section_end = s.block_start + s.block_size;
  const std::string section_text = "the block section " + hex(s.block_start) + "-" + hex(section_end);
  // The range is half-open: with a start of 0x100 and a size of 0x40, 0x13f is accepted and 0x140
  // refused.
  if (block.definition_offset < s.block_start || block.definition_offset >= section_end) {
    findings.add(Code::definition_outside_block_section, Severity::error, Section::block_table, block.offset,
                 "block " + quoted(drawing, block.name) + ": its definition at " + hex(block.definition_offset) +
                     " lies outside " + section_text,
                 "a definition in " + section_text, hex(block.definition_offset));
    return false;
  }

  Error error;
  SequenceChecks sequences(findings);
  bool first = true, closed = false;
  for (const RecordFrame& c : drawing.block_record_frames(block, error)) {
    const auto type = static_cast<EntityType>(c.type_code);
    // What follows a definition's wrong start, or a record outside the
    // section, is no block's: the walk stops there.
    if (first && type != EntityType::block_begin) {
      findings.add(Code::definition_not_block_begin, Severity::error, Section::blocks, c.offset,
                   "the block table names a definition of " + quoted(drawing, block.name) + " at " + hex(c.offset) +
                       " that is not a block begin",
                   "BLOCK", entity_type_name(c.type_code));
      return false;
    }
    // Unlike the faults that return, this one lets the walk go on, so the records after it are
    // still checked and counted to this block.
    if (!first && type == EntityType::block_begin) {
      findings.add(Code::block_begin_inside_definition, Severity::error, Section::blocks, c.offset,
                   "BLOCK at " + hex(c.offset) + " inside the definition of " + quoted(drawing, block.name) +
                       ", which has no ENDBLK before it",
                   "ENDBLK", "BLOCK");
    }
    // A record may end exactly at section_end: in a section from 100 to 200, one at 180 passes
    // with a size of 20 and ends the walk with 21.
    if (c.place == EntityPlace::block && (c.offset < s.block_start || c.offset + c.size > section_end)) {
      findings.add(Code::block_record_outside_section, Severity::error, Section::blocks, c.offset,
                   std::string(entity_type_name(c.type_code)) + " at " + hex(c.offset) + " of block " +
                       quoted(drawing, block.name) + " lies outside " + section_text,
                   "a record inside " + section_text, hex(c.offset) + "-" + hex(c.offset + c.size));
      return false;
    }
    checks.indices.record(c);
    sequences.record(c);
    checks.records.record(c);
    checks.rules.record(c);
    // A jump and the record it leads to can lie in different sections, so each is tested and
    // stored by its own offset.
    if (c.jump_offset >= 0 && c.jump_offset >= s.block_start && c.jump_offset < section_end)
      checks.framed.push_back({c.jump_offset, c.jump_bytes, index});
    if (c.place == EntityPlace::block) checks.framed.push_back({c.offset, c.size, index});
    const std::int64_t extra_end = s.extra_start + s.extra_size;
    // check_entities hands these ranges to its coverage, since the extra section serves the blocks
    // and the entity section alike.
    if (c.jump_offset >= s.extra_start && c.jump_offset < extra_end) checks.extra.emplace_back(c.jump_offset, c.jump_bytes);
    if (c.place == EntityPlace::extra_entities) checks.extra.emplace_back(c.offset, c.size);
    // The index is stored as read, and the cycle check skips one out of range. A deleted insert
    // makes no edge and so cannot close a cycle.
    if (type == EntityType::insert && c.has_fields && !c.deleted)
      checks.inserts[index].emplace_back(c.block_index, c.offset);
    if (type == EntityType::block_end) closed = true;
    first = false;
  }
  sequences.end(static_cast<bool>(error));
  if (error) findings.add_stop(error);
  // The records can run out without an error and without a block end, so both are asked before the
  // block counts as salvaged.
  return closed && !error;
}

void check_block_cycles(const Drawing& drawing, const BlockWalkChecks& checks, Findings& findings) {
  // A depth-first walk of the graph of inserts, without recursion: a
  // block met again while it is on the path closes a cycle.
  enum class Mark : std::uint8_t { unseen, on_path, done };
  const auto& inserts = checks.inserts;
  std::vector<Mark> mark(inserts.size(), Mark::unseen);
  // `next` is the position of the insert to follow next, so that a block resumes where it left off
  // when the path comes back to it.
  struct Step {
    std::size_t block, next;
  };
  // Not every block need be reachable from the first, so each is tried as a root; the marks last
  // across roots, and a block's inserts are followed once.
  for (std::size_t root = 0; root < inserts.size(); ++root) {
    if (mark[root] != Mark::unseen) continue;
    std::vector<Step> path{{root, 0}};
    mark[root] = Mark::on_path;
    while (!path.empty()) {
      Step& top = path.back();
      if (top.next == inserts[top.block].size()) {
        mark[top.block] = Mark::done;
        path.pop_back();
        continue;
      }
      // The pair is copied and `next` advanced before the push below, which may move the steps and
      // leave `top` dangling.
      const auto [target, offset] = inserts[top.block][top.next++];
      if (target >= inserts.size()) continue;  // an index out of range is the index check's
      // If block 0 inserts 1 and 1 inserts 0, the walk finds 0 still on the path and reports the
      // insert in 1. A block that two others insert is met the second time as done, which is no
      // cycle.
      if (mark[target] == Mark::on_path) {
        const auto& blocks = drawing.blocks();
        findings.add(Code::blocks_insert_in_cycle, Severity::error, Section::blocks, offset,
                     "INSERT at " + hex(offset) + " in block " + quoted(drawing, blocks[top.block].name) +
                         " inserts " + quoted(drawing, blocks[target].name) +
                         (target == top.block ? ", itself" : ", which inserts it in turn"),
                     "blocks that do not insert one another", "a cycle");
      } else if (mark[target] == Mark::unseen) {
        mark[target] = Mark::on_path;
        path.push_back({target, 0});
      }
    }
  }
}

void check_block_coverage(const Drawing& drawing, BlockWalkChecks& checks, Findings& findings) {
  auto& framed = checks.framed;
  // Sorting brings equal offsets side by side, so comparing neighbours is enough; being stable, it
  // keeps them in the order of the walks.
  std::stable_sort(framed.begin(), framed.end(),
                   [](const BlockWalkChecks::Framed& a, const BlockWalkChecks::Framed& b) { return a.offset < b.offset; });
  // Bytes of the section that no entry names may hold a definition left
  // behind (real drawings keep one after a block is defined again), so
  // only a record walked twice, for two entries, is a fault.
  const auto& blocks = drawing.blocks();
  std::vector<bool> reported(blocks.size(), false);
  for (std::size_t i = 1; i < framed.size(); ++i) {
    const BlockWalkChecks::Framed& f = framed[i];
    const BlockWalkChecks::Framed& before = framed[i - 1];
    // If blocks 2 and 5 share a definition, each record gives a pair of neighbours, but `reported`
    // lets block 5 be named once. The later table entry takes the finding.
    if (before.offset != f.offset || before.block == f.block || reported[f.block]) continue;
    reported[f.block] = true;
    const Block& second = blocks[std::max(f.block, before.block)];
    const Block& first = blocks[std::min(f.block, before.block)];
    findings.add(Code::definition_named_twice, Severity::error, Section::block_table, second.offset,
                 "block " + quoted(drawing, second.name) + " names the definition at " + hex(second.definition_offset) +
                     " of block " + quoted(drawing, first.name),
                 "a definition of its own", hex(second.definition_offset));
  }
}

}  // namespace karvel::check
