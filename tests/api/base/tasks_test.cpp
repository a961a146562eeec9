#include "base/tasks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <raa/base/limits.hpp>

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

// Every item once, in pieces of the size asked (the last one shorter), for
// the default piece and for one a caller chooses.
TEST(RunInPieces, CoversEveryItemOnceInPiecesOfTheSizeAsked) {
  for (const std::size_t piece : {PIECE, std::size_t{1}, std::size_t{16}}) {
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, piece, 3 * piece + 7}) {
      std::vector<std::atomic<int>> seen(size);
      std::atomic<std::size_t> short_pieces{0};
      run_in_pieces(
          size, 4,
          [&](std::size_t begin, std::size_t end) {
            EXPECT_LT(begin, end);
            EXPECT_LE(end - begin, piece);
            EXPECT_EQ(begin % piece, 0U);
            if (end - begin < piece) ++short_pieces;
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
          },
          piece);
      for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(seen[i], 1) << i;
      EXPECT_EQ(short_pieces, size % piece == 0 ? 0U : 1U) << size;
    }
  }
}

TEST(ThreadCount, ZeroIsOnePerCoreAndAnyOtherCountAsAsked) {
  EXPECT_EQ(thread_count(0), std::max(1U, std::thread::hardware_concurrency()));
  EXPECT_EQ(thread_count(1), 1U);
  EXPECT_EQ(thread_count(MAX_THREADS), MAX_THREADS);
}

}  // namespace
}  // namespace raa::detail
