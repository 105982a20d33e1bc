// A viewport's view read from the list of its extended data: whole, cut
// short, damaged, among other applications' items, and in a real drawing.
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"
#include "testing/test_support.h"

namespace karvel {
namespace {

using detail::VER_AC1009;
using testing::Bytes;
using testing::DrawingBuilder;
using testing::EntityBytes;
using Items = std::vector<Bytes>;

// The list as the drafting program writes it, of a view of model space
// centred on (5, 6), 8 high, twisted a quarter turn, seen from `direction`,
// with layers 1 and 2 frozen in it.
Items mview_list(testing::Point3 direction = {0, 0, 1}) {
  testing::ViewportViewValues view;
  view.target = {1, 2, 0};
  view.direction = direction;
  view.twist = std::numbers::pi / 2;
  view.height = 8;
  view.center_x = 5;
  view.center_y = 6;
  view.frozen_layers = {1, 2};
  return testing::view_items(view);
}

// Where in mview_list each part lies.
constexpr std::size_t kHeightItem = 7, kViewModeItem = 13, kFrozenListItem = 29;

// Puts the items into the extended data of a viewport in a drawing built in memory, opens that
// drawing and returns the view of the first viewport the walk meets. The items thus go through the
// record's encoding and the entity walk before viewport_view sees them.
ViewportView view_of(const Items& items) {
  DrawingBuilder b(VER_AC1009);
  // The order gives the layers their indices: 1 is WALLS and 2 is NOTES, so the frozen layers 1
  // and 2 of mview_list come back as those two names.
  for (const char* name : {"0", "WALLS", "NOTES"})
    b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, name, 7, 0));
  EntityBytes record(VER_AC1009, 24);
  record.extra_word(1);
  for (const Bytes& item : items) record.xdata(item);
  b.add_entity(record.xyz(50, 40, 0).f64(60).f64(30).u16(2));
  // Drawing::open is handed a span, which owns nothing, so the bytes stay in a local declared
  // before the drawing and outlive it.
  const Bytes bytes = b.build();
  auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  EXPECT_TRUE(drawing) << drawing.error().message;
  Error error;
  for (const Entity& e : drawing->entities(error))
    if (const auto* viewport = std::get_if<Viewport>(&e)) return viewport_view(*viewport);
  ADD_FAILURE() << "no viewport walked: " << error.message;
  return {};
}

// The helpers below change the sound list in one place, and that place decides what is still read:
// values ahead of a break are kept, those from the break on stay unset.
TEST(ViewportView, TheListOfTheExtendedDataReadItemByItem) {
  using namespace testing;
  // The range is half open: without(7, size) keeps items 0 to 6, and without(30, 32) takes out
  // just the two frozen layers, leaving the items that open and close their list.
  const auto without = [](std::size_t from, std::size_t to) {
    Items items = mview_list();
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(from), items.begin() + static_cast<std::ptrdiff_t>(to));
    return items;
  };
  const auto replaced = [](std::size_t at, const Bytes& item) {
    Items items = mview_list();
    items[at] = item;
    return items;
  };
  const auto after = [](Items before) {
    for (const Bytes& item : mview_list()) before.push_back(item);
    return before;
  };
  // Found without complete stands for a list that opens as it should but breaks off or holds an
  // item of the wrong kind. The plan flag is expected true even where such a break leaves the view
  // mode unread.
  struct Case {
    const char* name;
    Items items;
    bool found, complete, plan;
    bool height, view_mode;  // which of the values were read
    // An index that no layer answers still takes its place, as an empty name: 40, with three
    // layers added, gives WALLS and an empty string.
    std::vector<std::string> frozen;
  } cases[] = {
      {"the whole list, seen from the top", mview_list(), true, true, true, true, true, {"WALLS", "NOTES"}},
      {"seen from the side: not a plan view", mview_list({1, 0, 0}), true, true, false, true, true, {"WALLS", "NOTES"}},
      {"seen from below: not a plan view", mview_list({0, 0, -1}), true, true, false, true, true, {"WALLS", "NOTES"}},
      {"perspective on: not a plan view", replaced(kViewModeItem, xdata_word(70, 1)), true, true, false, true, true,
       {"WALLS", "NOTES"}},
      {"behind another application's items", after({xdata_word(1, 5), xdata_string("MVIEW"), xdata_real(40, 1)}),
       true, true, true, true, true, {"WALLS", "NOTES"}},
      {"the data ends inside the view", without(kHeightItem, mview_list().size()), true, false, true, false, false, {}},
      {"a real where the view mode stands", replaced(kViewModeItem, xdata_real(40, 0)), true, false, true, true, false,
       {}},
      {"a point where the height stands", replaced(kHeightItem, xdata_point(10, {8, 0, 0})), true, false, true, false,
       false, {}},
      {"no frozen layers", without(kFrozenListItem + 1, kFrozenListItem + 3), true, true, true, true, true, {}},
      {"the frozen layers' list left open", without(kFrozenListItem + 3, mview_list().size()), true, false, true, true,
       true, {"WALLS", "NOTES"}},
      {"the list left open", without(mview_list().size() - 1, mview_list().size()), true, false, true, true, true,
       {"WALLS", "NOTES"}},
      {"a layer the table does not name", replaced(kFrozenListItem + 2, xdata_word(3, 40)), true, true, true, true,
       true, {"WALLS", ""}},
      {"no list opens behind the name", without(2, 3), false, false, false, false, false, {}},
      {"another list's name", replaced(1, xdata_string("MVIEWS")), false, false, false, false, false, {}},
      {"no extended data", {}, false, false, false, false, false, {}},
  };
  for (const Case& c : cases) {
    const ViewportView view = view_of(c.items);
    EXPECT_EQ(view.found, c.found) << c.name;
    EXPECT_EQ(view.complete, c.complete) << c.name;
    EXPECT_EQ(view.plan(), c.plan) << c.name;
    EXPECT_EQ(view.height.has_value(), c.height) << c.name;
    EXPECT_EQ(view.view_mode.has_value(), c.view_mode) << c.name;
    EXPECT_EQ(view.frozen_layers, c.frozen) << c.name;
    EXPECT_EQ(view.frozen_layer_indices.size(), c.frozen.size()) << c.name;
    if (!c.found) continue;
    // Version, target and twist lie ahead of the height, item 7, so even the shortest list that is
    // found yields them.
    EXPECT_EQ(view.version, std::optional<std::int16_t>(16)) << c.name;
    EXPECT_EQ(view.target, std::optional<Vec3>(Vec3{1, 2, 0})) << c.name;
    EXPECT_EQ(view.twist, std::optional<double>(std::numbers::pi / 2)) << c.name;
    // The centre goes with the height: in the case broken at the view mode, item 13, both were
    // read before the break.
    if (c.height) {
      EXPECT_EQ(view.height, std::optional<double>(8)) << c.name;
      EXPECT_EQ(view.center, std::optional<Vec2>(Vec2{5, 6})) << c.name;
    }
    // mview_list sets none of these three values, so 100, 10 by 10 and 0 are what the testing
    // helper fills in itself.
    if (c.complete) {
      EXPECT_EQ(view.circle_zoom, std::optional<std::int16_t>(100)) << c.name;
      EXPECT_EQ(view.grid_spacing, std::optional<Vec2>(Vec2{10, 10})) << c.name;
      EXPECT_EQ(view.hidden_in_plots, std::optional<std::int16_t>(0)) << c.name;
    }
  }
}

TEST(ViewportView, PaperSpacesOwnViewInARealDrawing) {
  KARVEL_REQUIRE_CORPUS();
  auto drawing = Drawing::open(testing::corpus_dir() + "/AC1009/header/tree_depth/TD1.DWG");
  // Fatal, so that a failed open ends the test before the drawing is dereferenced.
  ASSERT_TRUE(drawing) << drawing.error().message;
  Error error;
  int viewports = 0;
  for (const Entity& e : drawing->entities(error)) {
    const auto* viewport = std::get_if<Viewport>(&e);
    if (!viewport) continue;
    ++viewports;
    const ViewportView view = viewport_view(*viewport);
    EXPECT_TRUE(view.found);
    EXPECT_TRUE(view.complete);
    EXPECT_TRUE(view.plan());
    EXPECT_EQ(view.version, std::optional<std::int16_t>(16));
    // Viewport 1 shows paper space itself: its view is its own frame.
    EXPECT_EQ(view.height, std::optional<double>(viewport->height));
    EXPECT_EQ(view.center, std::optional<Vec2>(Vec2{viewport->center.x, viewport->center.y}));
    EXPECT_EQ(view.lens_length, std::optional<double>(50));
    EXPECT_TRUE(view.frozen_layers.empty());
  }
  // The checks in the loop run once for each viewport, so without this count a walk that gave none
  // would pass them.
  EXPECT_EQ(viewports, 1);
  // The walk reports its failure here and not by throwing, so a walk cut short shows only after
  // the loop.
  EXPECT_FALSE(error) << error.message;
}

}  // namespace
}  // namespace karvel
