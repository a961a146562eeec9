#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// A broken invariant is a finding: say which one, then abort so that
// libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                               \
  do {                                                                      \
    if (!(condition)) {                                                     \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
                   #condition);                                             \
      std::abort();                                                         \
    }                                                                       \
  } while (false)

namespace raa::fuzz {

// The lines of `text`, each without its newline; text after the last newline
// is kept as a last line only when it is not empty.
inline std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Where the reader has to stop: just after the 256th newline, or at the end.
inline std::size_t end_of_line_256(std::string_view text) {
  std::size_t pos = 0;
  for (int line = 0; line < 256; ++line) {
    const auto end = text.find('\n', pos);
    if (end == std::string_view::npos) return text.size();
    pos = end + 1;
  }
  return pos;
}

// A reader's error at a line of the input the targets name "t": the line
// the model expects, told in one line of text, "t:LINE: " and why.
template <class LineError>
void check_line_error(const LineError& error, std::size_t expected_line) {
  FUZZ_CHECK(error.line() == expected_line);
  const std::string message = error.what();
  const std::string prefix = "t:" + std::to_string(error.line()) + ": ";
  FUZZ_CHECK(message.starts_with(prefix) && message.size() > prefix.size());
  FUZZ_CHECK(message.find('\n') == std::string::npos);
}

}  // namespace raa::fuzz
