#pragma once

#include <cstddef>
#include <string_view>

// The white space and decimal numbers of the table formats, written from
// their description alone, for the models of the table, matrix and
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

}  // namespace raa::fuzz
