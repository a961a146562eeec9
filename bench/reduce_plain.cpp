/*
 * Reduces FASTA text byte by byte: header lines are copied, and each letter elsewhere becomes the
 * representative of its group in the partition row. reduce_fasta follows the line structure and
 * hands sequence bytes to reduce_byte, which folds case around of_letter. Nothing is precomputed;
 * each letter searches the row again.
 */
#include "reduce_plain.hpp"

namespace raa::plain {

namespace {

// The first letter of AA in the subset of AA[k].
char representative(std::size_t k, const PartitionRow& row) {
  for (std::size_t j = 0; j < AA_COUNT; ++j) {
    if (row[j] == row[k]) return AA[j];
  }
  return AA[k];
}

char of_letter(char upper, const PartitionRow& row) {
  const auto index = [](char c) {
    return static_cast<std::size_t>(AA.find(c));
  };
  if (AA.find(upper) != std::string_view::npos) {
    return representative(index(upper), row);
  }
  // An ambiguous letter keeps a group only if both its readings share one: B gives the
  // representative of D where D and N are together, and X where they are apart.
  const auto either = [&](char a, char b) {
    return row[index(a)] == row[index(b)] ? representative(index(a), row) : 'X';
  };
  switch (upper) {
    case 'B':
      return either('D', 'N');
    case 'Z':
      return either('E', 'Q');
    case 'J':
      return either('I', 'L');
    case 'U':
      return representative(index('C'), row);
    case 'O':
      return representative(index('K'), row);
    default:
      return upper;  // X
  }
}

}  // namespace

char reduce_byte(char c, const PartitionRow& row) {
  if (c >= 'A' && c <= 'Z') return of_letter(c, row);
  if (c >= 'a' && c <= 'z') {
    return static_cast<char>(of_letter(static_cast<char>(c - 'a' + 'A'), row) -
                             'A' + 'a');
  }
  return c;
}

ReducedFasta reduce_fasta(std::string_view text, const PartitionRow& row) {
  ReducedFasta out{"", 0};
  bool line_start = true;
  bool header = false;
  bool seen_header = false;
  std::size_t line = 1;
  for (const char c : text) {
    if (line_start && c == '>') {
      header = true;
      seen_header = true;
    }
    // Tested after the header check, so the '>' of the first header passes. For "\n AC" the A
    // stops the walk with error_line 2 and no text.
    if (!seen_header && c != '\n' && c != ' ' && c != '\t' && c != '\r') {
      out.text.clear();
      out.error_line = line;
      return out;
    }
    out.text += header ? c : reduce_byte(c, row);
    line_start = c == '\n';
    // Cleared only after the newline is copied, as that byte still belongs to the header.
    if (c == '\n') {
      header = false;
      ++line;
    }
  }
  return out;
}

}  // namespace raa::plain
