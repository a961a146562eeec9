#pragma once

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The white space, words and decimal numbers of the table formats, written
// from their description alone, for the models of the table, matrix and
// background fuzzers.
namespace raa::fuzz {

inline bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

inline bool digit(char c) { return c >= '0' && c <= '9'; }

// [-] (digits [. digits*] | . digits) [(e|E) [+|-] digits]
inline bool decimal(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  std::size_t whole = 0;
  while (i < t.size() && digit(t[i])) ++i, ++whole;
  std::size_t fraction = 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && digit(t[i])) ++i, ++fraction;
  }
  if (whole + fraction == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < t.size() && digit(t[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == t.size();
}

// The words of a line, runs of bytes that are not blank; none for a line
// the formats skip, blank or a comment (its first word begins with '#').
inline std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < line.size();) {
    if (blank(line[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < line.size() && !blank(line[j])) ++j;
    words.push_back(line.substr(i, j - i));
    i = j;
  }
  if (!words.empty() && words[0][0] == '#') words.clear();
  return words;
}

// A decimal as strtod reads it, -0 as 0; nothing for a word that is no
// decimal, an infinite value, or one below the range of a double (a
// mantissa with a digit other than 0 that comes out as 0).
inline std::optional<double> decimal_value(std::string_view t) {
  if (!decimal(t)) return std::nullopt;
  const std::string text(t);
  const double v = std::strtod(text.c_str(), nullptr);
  if (std::isinf(v)) return std::nullopt;
  const std::string mantissa = text.substr(0, text.find_first_of("eE"));
  if (v == 0 && mantissa.find_first_of("123456789") != std::string::npos) {
    return std::nullopt;
  }
  return v == 0 ? 0.0 : v;
}

}  // namespace raa::fuzz
