/*
 * Splits lines into words and turns bytes and numbers into text. Both escaping functions write
 * bytes outside printable ASCII as \xHH but differ on the backslash; the number functions use
 * std::to_chars, so the locale does not matter.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <raa/io/text.hpp>

namespace raa {
namespace {

constexpr bool printable(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F;
}

void append_hex(std::string& text, unsigned char byte) {
  static constexpr std::string_view HEX = "0123456789ABCDEF";
  text += "\\x";
  text += HEX[byte >> 4];
  text += HEX[byte & 0xF];
}

}  // namespace

// The words are views into `line` and hold only as long as its bytes do.
std::vector<std::string_view> split_words(std::string_view line) {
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

std::string visible(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Doubling the backslash keeps a literal \x41 in the input distinct from an escaped byte.
    if (c == '\\') {
      text += "\\\\";
    } else if (printable(byte)) {
      text += c;
    } else {
      append_hex(text, byte);
    }
  }
  return text;
}

std::string quote(std::string_view token, std::size_t shown) {
  std::string text = "'";
  for (const char c : token.substr(0, shown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (printable(byte) && c != '\\') {
      text += c;
    } else {
      append_hex(text, byte);
    }
  }
  // `shown` counts bytes of the token, not the longer escaped text.
  if (token.size() > shown) text += "...";
  return text + "'";
}

std::string shortest_text(double value) {
  std::array<char, 32> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), end.ptr};
}

std::string rounded_text(double value, int digits) {
  const int magnitude =
      value == 0 ? 0
                 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // With 3 digits, 0.01234 has magnitude -2 and gets 4 decimals, "0.0123"; 1234 gets 0 and keeps
  // all its whole digits.
  const int decimals = std::max(0, digits - 1 - magnitude);
  // 309 whole digits, a sign, a point and the decimals.
  std::array<char, 400> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value,
                                 std::chars_format::fixed, decimals)
                       .ptr;
  std::string result(text.data(), end);
  // Without a point the zeros are whole digits: 100 must not become 1.
  if (result.find('.') != std::string::npos) {
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
  }
  return result == "-0" ? "0" : result;
}

}  // namespace raa
