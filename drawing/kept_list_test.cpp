// The one "keep the first, count them all" list of warnings, findings and
// notes.
#include <utility>

#include <gtest/gtest.h>
#include <karvel/kept_list.h>

namespace karvel {
namespace {

TEST(KeptList, KeepsTheFirstAndCountsAllWithRoomBeyondTheLimitOnlyWhereAsked) {
  KeptList<int, 3> list;
  for (int i = 0; i < 5; ++i) list.add(i);
  EXPECT_EQ(list.kept(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list.total(), 5u);
  EXPECT_FALSE(list.has_room());
  list.count(10);  // made elsewhere, or not made for want of room
  EXPECT_EQ(list.total(), 15u);
  list.add_beyond_limit(7, 2);
  list.add_beyond_limit(8, 2);
  list.add_beyond_limit(9, 2);
  list.add(10);
  EXPECT_EQ(list.kept(), (std::vector<int>{0, 1, 2, 7, 8}));
  EXPECT_EQ(list.total(), 19u);
  EXPECT_EQ((KeptList<int>::kLimit), 1000u);
}

TEST(KeptList, SortsWhatItKeepsEqualOnesAsTheyCame) {
  KeptList<std::pair<int, char>> list;
  for (auto item : {std::pair{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}) list.add(item);
  list.stable_sort([](const auto& x, const auto& y) { return x.first < y.first; });
  EXPECT_EQ(list.kept(), (std::vector<std::pair<int, char>>{{1, 'b'}, {1, 'd'}, {2, 'a'}, {2, 'c'}}));
  EXPECT_TRUE(list.has_room());
}

}  // namespace
}  // namespace karvel
