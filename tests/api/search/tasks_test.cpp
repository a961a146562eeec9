#include "search/tasks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace raa::detail {
namespace {

// Every task runs once, whatever the number of tasks and threads, none
// among them: no tasks start no thread, and 0 threads still run the tasks
// on the calling one.
TEST(RunTasks, EveryTaskOnceAndNoneForNoTasks) {
  for (const std::size_t count : {0u, 1u, 5u, 100u}) {
    for (const unsigned threads : {0u, 1u, 3u, 64u}) {
      std::vector<std::atomic<int>> runs(count);
      std::atomic<int> reports{0};
      run_tasks(
          count, threads, [&](std::size_t i) { ++runs[i]; },
          [&] { ++reports; });
      for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(runs[i], 1) << count << " tasks, " << threads << " threads";
      }
      EXPECT_LE(reports, static_cast<int>(count));
      if (threads <= 1) {
        EXPECT_EQ(reports, static_cast<int>(count));
      }
    }
  }
}

TEST(RunInPieces, CoversEverySetOnce) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, PIECE, 3 * PIECE + 7}) {
    std::vector<std::atomic<int>> seen(size);
    run_in_pieces(size, 4, [&](std::size_t begin, std::size_t end) {
      EXPECT_LT(begin, end);
      EXPECT_LE(end - begin, PIECE);
      for (std::size_t i = begin; i < end; ++i) ++seen[i];
    });
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(seen[i], 1) << i;
  }
}

}  // namespace
}  // namespace raa::detail
