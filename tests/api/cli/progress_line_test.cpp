#include "cli/progress_line.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace raa {
namespace {

using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

// A clock that reads the times the test sets.
struct TestClock {
  Time now{};
  ProgressLine::Clock clock() {
    return [this] { return now; };
  }
};

const std::string ERASE = "\r                  \r";

TEST(ProgressLine, ShownAfterHalfASecondAtMostTenTimesASecond) {
  // A run shorter than half a second leaves nothing, not even the erasure;
  // the same calls half a second on show a line.
  {
    TestClock time;
    std::ostringstream out;
    {
      ProgressLine line(out, "raa-search", time.clock());
      time.now += 499ms;
      line(0.9);
    }
    EXPECT_EQ(out.str(), "");
  }
  TestClock time;
  std::ostringstream out;
  {
    ProgressLine line(out, "raa-search", time.clock());
    time.now += 400ms;
    line(0.2);
    EXPECT_EQ(out.str(), "");
    time.now += 100ms;
    line(0.25);
    time.now += 50ms;
    line(0.3);
    time.now += 50ms;
    line(0.35);
    time.now += 300ms;
    line(1.0);
  }
  EXPECT_EQ(out.str(),
            "\r raa-search: 25% \r raa-search: 35% "
            "\r raa-search: 100% " +
                ERASE);
}

// The percentage is cut, not rounded: a search at 99.6% is not done.
TEST(ProgressLine, NotDoneIsBelowAHundred) {
  TestClock time;
  std::ostringstream out;
  {
    ProgressLine line(out, "raa-search", time.clock());
    time.now += 600ms;
    line(0.996);
  }
  EXPECT_EQ(out.str(), "\r raa-search: 99% " + ERASE);
}

}  // namespace
}  // namespace raa
