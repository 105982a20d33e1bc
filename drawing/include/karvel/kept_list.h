#pragma once
// A list that keeps the first items of a run and counts them all: a
// drawing can hold a fault in every record, and what is said of them must
// not fill memory. The library's warnings and check values, karvel-check's
// findings and karvel-export's notes are kept so, 1000 of each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace karvel {

template <class T, std::size_t Limit = 1000>
class KeptList {
 public:
  static constexpr std::size_t kLimit = Limit;

  // Counts the item and keeps it while fewer than the limit are kept.
  void add(T item) { add_within(std::move(item), Limit); }
  // The same with room for `extra` more beyond the limit, for the items
  // that most need saying (the error that stopped a walk).
  void add_beyond_limit(T item, std::size_t extra) { add_within(std::move(item), Limit + extra); }
  // Whether add() keeps the next item, so that a caller makes it (its
  // text) only then; one not made is counted with count().
  bool has_room() const { return items_.size() < Limit; }
  // Counts `n` items that are not kept: not made, or kept elsewhere.
  void count(std::uint64_t n = 1) { total_ += n; }

  const std::vector<T>& kept() const { return items_; }
  std::uint64_t total() const { return total_; }
  // Orders the kept items, equal ones as they came.
  template <class Less>
  void stable_sort(Less less) {
    std::stable_sort(items_.begin(), items_.end(), less);
  }

 private:
  void add_within(T item, std::size_t room) {
    ++total_;
    if (items_.size() < room) items_.push_back(std::move(item));
  }

  std::vector<T> items_;
  std::uint64_t total_ = 0;
};

}  // namespace karvel
