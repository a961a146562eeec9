#pragma once

// The words of the tables' text formats (score matrices, backgrounds), and
// how a message shows them; the table reader's rules, for the readers that
// came after it.
#include <array>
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

// A word as a message shows it: printable ASCII as it is, other bytes as
// \xHH, and at most 32 bytes of it.
inline std::string quoted(std::string_view word) {
  static constexpr std::string_view HEX = "0123456789ABCDEF";
  constexpr std::size_t SHOWN = 32;
  std::string text = "'";
  for (const char c : word.substr(0, SHOWN)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      text += c;
    } else {
      text += "\\x";
      text += HEX[byte >> 4];
      text += HEX[byte & 0xF];
    }
  }
  if (word.size() > SHOWN) text += "...";
  return text + "'";
}

// The shortest text that reads back as `value`.
inline std::string shortest(double value) {
  std::array<char, 32> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), end.ptr};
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
