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
#include <raa/io/text.hpp>
#include <raa/tables/table_reader.hpp>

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

// What the parsers of the pair tables and the score matrices keep: the
// file's name, the number of the line they are at, and their errors there.
class LineParser {
 protected:
  explicit LineParser(std::string_view name) : name_(name) {}

  // Counts the line `text`, and gives its words: none for a skipped line.
  std::vector<std::string_view> next_words(std::string_view text) {
    ++line_;
    std::vector<std::string_view> words = split_words(text);
    if (skipped(words)) words.clear();
    return words;
  }

  // "NAME:LINE: REASON".
  [[noreturn]] void fail(std::size_t line, const std::string& reason) const {
    throw TableError(name_, line, reason);
  }
  [[noreturn]] void fail(const std::string& reason) const {
    fail(line_, reason);
  }

  std::size_t line_ = 0;  // the line read last, from 1

 private:
  std::string_view name_;
};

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
