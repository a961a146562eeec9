/*
 * Writes a throttled percentage over itself on one terminal line, timed from construction, and
 * blanks that line on destruction if anything was shown.
 */
#include "search/progress_line.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace raa {
namespace {

constexpr std::string_view LABEL = "\r raa-search: ";
// The widest line, " raa-search: 100% ", blanked out.
const std::string ERASE = "\r" + std::string(LABEL.size() + 4, ' ') + "\r";

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, Clock clock)
    : out_(out), clock_(std::move(clock)), start_(clock_()) {}

ProgressLine::~ProgressLine() {
  if (shown_) out_ << ERASE << std::flush;
}

void ProgressLine::operator()(double done) {
  using namespace std::chrono_literals;
  const auto now = clock_();
  // Runs under 500 ms print nothing; `last_` counts only once something was shown. A final 1.0
  // within 100 ms of the last print is dropped too.
  if (now - start_ < 500ms || (shown_ && now - last_ < 100ms)) return;
  last_ = now;
  shown_ = true;
  // Truncates, so 0.999 shows 99 and 100 needs `done` to reach 1.
  const int percent = static_cast<int>(100 * std::clamp(done, 0.0, 1.0));
  out_ << LABEL << percent << "% " << std::flush;
}

}  // namespace raa
