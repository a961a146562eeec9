#pragma once

// The words and numbers of the tables' text formats (score matrices,
// backgrounds): the table reader's rules, for the readers that came after
// it. Internal to the library.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace raa::tokens {

constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words of a line, split at runs of white space.
inline std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Skipped lines: blank ones, and comments, whose first word begins with '#'.
inline bool skipped(const std::vector<std::string_view>& words) {
  return words.empty() || words.front().front() == '#';
}

// A finite number as std::from_chars reads it, -0 as 0; or, when the word
// is none, the end of the message saying why (" is not a number", ...).
struct Number {
  double value = 0;
  std::optional<std::string> fault;
};

inline Number finite_number(std::string_view word) {
  Number number;
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, number.value);
  if (result.ptr != end || result.ec == std::errc::invalid_argument) {
    number.fault = " is not a number";
  } else if (result.ec == std::errc::result_out_of_range) {
    number.fault = " is beyond the range of a double";
  } else if (std::isnan(number.value)) {
    number.fault = " is NaN";
  } else if (std::isinf(number.value)) {
    number.fault = " is infinite";
  }
  if (number.value == 0) number.value = 0.0;
  return number;
}

}  // namespace raa::tokens
