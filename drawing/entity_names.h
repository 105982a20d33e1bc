#pragma once
// The tables that entities' names come from, shared between a Drawing,
// its walks and every entity they yield (through an aliasing shared_ptr
// to the drawing's state), and the walk's access to an XData. Not
// installed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "karvel/entities.h"
#include "karvel/tables.h"

namespace karvel::detail {

struct EntityNames {
  const std::vector<std::string>& application_names;
  const std::vector<Layer>& layers;
};

struct XDataAccess {
  static void view(XData& data, const std::uint8_t* bytes, std::size_t length) {
    data.bytes_ = bytes;
    data.length_ = length;
  }
  static void set_names(XData& data, std::shared_ptr<const EntityNames> names) { data.names_ = std::move(names); }
  // Whether every point and real of the items is finite.
};

}  // namespace karvel::detail
