#include "export/dxf_block_plan.h"

#include <variant>

namespace karvel::exporter {

namespace {

struct Reference {
  std::size_t block;
  std::int64_t offset;
};

// The block a live insert or dimension names, where the table has it.
bool reference_of(EntityRef entity, std::size_t blocks, std::size_t& block) {
  if (common(entity).deleted) return false;
  if (const auto* insert = entity.get_if<Insert>()) block = insert->block_index;
  else if (const auto* dimension = entity.get_if<Dimension>()) block = dimension->block_index;
  else return false;
  return block < blocks;
}

}  // namespace

DxfBlockPlan plan_dxf_blocks(const Drawing& drawing) {
  const std::vector<Block>& blocks = drawing.blocks();
  DxfBlockPlan plan;
  plan.has_attribute_definitions.assign(blocks.size(), false);
  std::vector<std::vector<Reference>> references(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    Error error;  // a walk that stops is reported by the writer's own walk
    for (EntityRef entity : drawing.block_entities(blocks[i], error)) {
      if (entity.holds<AttributeDefinition>() && !common(entity).deleted)
        plan.has_attribute_definitions[i] = true;
      std::size_t block = 0;
      if (reference_of(entity, blocks.size(), block)) references[i].push_back({block, common(entity).offset});
    }
  }

  // A depth-first walk of the references, without recursion (a damaged
  // table may chain thousands of blocks): a reference to a block still on
  // the path closes a cycle.
  enum class State : std::uint8_t { unseen, on_path, done };
  std::vector<State> state(blocks.size(), State::unseen);
  struct Frame {
    std::size_t block;
    std::size_t next = 0;
  };
  std::vector<Frame> path;
  for (std::size_t root = 0; root < blocks.size(); ++root) {
    if (state[root] != State::unseen) continue;
    state[root] = State::on_path;
    path.push_back({root});
    while (!path.empty()) {
      Frame& frame = path.back();
      if (frame.next == references[frame.block].size()) {
        state[frame.block] = State::done;
        path.pop_back();
        continue;
      }
      const Reference& reference = references[frame.block][frame.next++];
      if (state[reference.block] == State::on_path) {
        plan.cycle_closing.insert(reference.offset);
      } else if (state[reference.block] == State::unseen) {
        state[reference.block] = State::on_path;
        path.push_back({reference.block});
      }
    }
  }
  return plan;
}

}  // namespace karvel::exporter
