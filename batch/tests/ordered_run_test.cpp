#include "batch/ordered_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace karvel::batch {
namespace {

// Whatever the number of jobs and however long each item takes, the
// results come in the order of the items, each once.
TEST(OrderedRun, ResultsComeInItemOrder) {
  for (const unsigned jobs : {1u, 2u, 7u, 32u}) {
    int next = 0;
    std::string order;
    run_in_order<int, int>(
        jobs, [&](int& item) { return next < 300 ? (item = next++, true) : false; },
        [](int& item) {
          // The later items of a window often finish first.
          std::this_thread::sleep_for(std::chrono::microseconds((300 - item) % 7 * 50));
          return item;
        },
        [&](int& result) {
          order += std::to_string(result) + ",";
          return true;
        });
    std::string expected;
    for (int i = 0; i < 300; ++i) expected += std::to_string(i) + ",";
    EXPECT_EQ(order, expected) << jobs;
  }
}

// Results filled in place come in order too, each once, as the chunks
// change size with the work's pace (fast items go in long chunks, slow
// ones alone): a slot used again for a shorter chunk hands on only that
// chunk's results, never the longer one's left behind, and every result
// holds its own item, not an earlier one's.
TEST(OrderedRun, ResultsFilledInPlaceComeInOrderAsChunksChangeSize) {
  for (const unsigned jobs : {1u, 3u, 15u}) {
    int next = 0;
    std::string order, expected;
    run_in_order<int, std::string>(
        jobs, [&](int& item) { return next < 3000 ? (item = next++, true) : false; },
        [](int& item, std::string& result) {
          if (item >= 1000 && item < 1100) std::this_thread::sleep_for(std::chrono::microseconds(300));
          result.assign(std::to_string(item));
        },
        [&](std::string& result) {
          order += result + ",";
          return true;
        });
    for (int i = 0; i < 3000; ++i) expected += std::to_string(i) + ",";
    EXPECT_EQ(order, expected) << jobs;
  }
}

// Threads with nothing to do sleep until there is: when the walk is the
// slow part (items come one by one, far apart, and then stop), each item
// still wakes a thread to work on it, every result is handed on in order,
// and the run ends rather than leaving a thread asleep.
TEST(OrderedRun, ASlowWalkWakesTheSleepers) {
  struct Case {
    unsigned jobs;
    int items;
    std::chrono::microseconds walk, work;
  };
  for (const Case& c : {Case{2, 50, std::chrono::microseconds(300), std::chrono::microseconds(0)},
                        Case{16, 200, std::chrono::microseconds(100), std::chrono::microseconds(400)},
                        Case{32, 3, std::chrono::microseconds(2000), std::chrono::microseconds(0)}}) {
    int next = 0, handed = 0;
    bool in_order = true;
    run_in_order<int, int>(
        c.jobs,
        [&](int& item) {
          std::this_thread::sleep_for(c.walk);
          return next < c.items ? (item = next++, true) : false;
        },
        [&](int& item) {
          std::this_thread::sleep_for(c.work);
          return item;
        },
        [&](int& result) {
          in_order = in_order && result == handed++;
          return true;
        });
    EXPECT_EQ(handed, c.items) << c.jobs;
    EXPECT_TRUE(in_order) << c.jobs;
  }
}

// A stop from the handing on ends the run: no later item is handed on,
// and no more than the window is taken.
TEST(OrderedRun, AStopEndsTheRun) {
  std::atomic<int> worked{0};
  int next = 0, handed = 0;
  run_in_order<int, int>(
      4, [&](int& item) { return next < 100000 ? (item = next++, true) : false; },
      [&](int& item) {
        ++worked;
        return item;
      },
      [&](int& result) {
        ++handed;
        return result < 9;
      });
  EXPECT_EQ(handed, 10);
  EXPECT_LE(static_cast<std::size_t>(next), 10 + 4 * kChunksPerJob * kMaxChunk);
  EXPECT_LE(worked.load(), next);
}

}  // namespace
}  // namespace karvel::batch
