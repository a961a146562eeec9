#pragma once

// What the tables' text formats (pair tables, score matrices, backgrounds)
// share: skipped lines, numbers, and the walk over the lines that numbers
// them. Internal to the library.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <raa/io/error.hpp>

namespace raa::tokens {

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

// Hands every line of `in` to parser.line(text), then returns
// parser.finish(n), n being the number of the line after the last newline:
// where a file that ends too soon is reported.
template <class Parser>
auto read_lines(std::istream& in, std::string_view name, Parser& parser) {
  std::string text;
  std::size_t newlines = 0;
  while (std::getline(in, text)) {
    // getline stops at the end of the file as well as at a newline.
    if (!in.eof()) ++newlines;
    parser.line(text);
  }
  if (in.bad()) throw ReadError(name);
  return parser.finish(newlines + 1);
}

}  // namespace raa::tokens
