#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace raa {

// A line on a terminal that says how far a search has gone, shown once the
// search has run long enough to be waited for (half a second), updated at
// most ten times a second, and erased when the line is destroyed.
class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // The line reads " TOOL: 42% ".
  ProgressLine(std::ostream& out, std::string_view tool,
               Clock clock = std::chrono::steady_clock::now);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `done` is the fraction of the work done, from 0 to 1.
  void operator()(double done);

 private:
  std::ostream& out_;
  std::string label_;  // "\r TOOL: "
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_{};
  bool shown_ = false;
};

}  // namespace raa
