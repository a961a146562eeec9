#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text from files: the words of a line as the readers split them, and bytes
// shown in tables and messages so that every byte can be found again and
// none breaks a line or a column.
namespace raa {

// The white space that separates words in the text formats: space, tab and
// the carriage return of CRLF files among them, but not the newline.
constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words of a line, split at runs of blanks.
std::vector<std::string_view> split_words(std::string_view line);

// Printable ASCII as it is, a backslash as "\\", any other byte as "\xHH":
// the form of names and notes in the tools' tables.
std::string visible(std::string_view bytes);

// A token as a message shows it: between single quotes, printable ASCII
// other than the backslash as it is, every other byte as "\xHH", and at most
// `shown` bytes of it, followed by "..." when it is longer.
std::string quote(std::string_view token, std::size_t shown = 32);

// The shortest decimal text that reads back as `value` (std::to_chars), as
// tables are written so that reading them gives the same doubles.
std::string shortest_text(double value);

// A finite `value` to `digits` significant digits in fixed notation, the
// whole part always in full, trailing zeros after the point dropped:
// 1140047.2000000002 to 10 digits is "1140047.2", 28 is "28". For sums whose
// last digits are the noise of their rounding, not of the data.
std::string rounded_text(double value, int digits);

}  // namespace raa
