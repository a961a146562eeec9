/*
 * Shows a percentage that is rewritten in place on one terminal line, with timing taken from the
 * clock passed in.
 */
#include "cli/progress_line.hpp"

#include <algorithm>

namespace raa {

ProgressLine::ProgressLine(std::ostream& out, std::string_view tool,
                           Clock clock)
    : out_(out),
      label_("\r " + std::string(tool) + ": "),
      clock_(std::move(clock)),
      start_(clock_()) {}

ProgressLine::~ProgressLine() {
  // The widest line, " TOOL: 100% ", blanked out.
  if (shown_) {
    // The label's carriage return takes no column, so four more spaces cover the five characters
    // of "100% ".
    out_ << '\r' << std::string(label_.size() + 4, ' ') << '\r' << std::flush;
  }
}

void ProgressLine::operator()(double done) {
  using namespace std::chrono_literals;
  const auto now = clock_();
  // Until something is shown, last_ holds no real time, hence the test of shown_.
  if (now - start_ < 500ms || (shown_ && now - last_ < 100ms)) return;
  last_ = now;
  shown_ = true;
  // Truncated, so that 100% means done.
  const int percent = static_cast<int>(100 * std::clamp(done, 0.0, 1.0));
  out_ << label_ << percent << "% " << std::flush;
}

}  // namespace raa
