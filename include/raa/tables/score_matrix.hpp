#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <string_view>

#include <raa/data/amino_acids.hpp>

namespace raa {

// Scores of the 20 letters: entry pair_index(i, j) is the score of AA[i]
// against AA[j].
using Scores = std::array<double, PAIR_COUNT>;

// The substitution scores of a matrix file, its symmetric 20 x 20 core.
struct ScoreMatrix {
  Scores scores{};
  // The line of the last row, where a complaint about the whole matrix (no
  // lambda, say) points.
  std::size_t last_row_line = 0;
};

// Reads a score matrix as NCBI and EMBOSS ship them. Lines whose first
// non-blank character is '#', and blank lines, are skipped. The first other
// line, the header, names the columns: single characters, each an ASCII
// letter or '*', each once, the 20 letters of AA among them in any order.
// Every later line is a row: the letter of a column of the header, then one
// number per column, a score as std::from_chars reads it (decimal, '-' as the
// only sign, finite). Rows come in any order; the 20 letters each have one,
// and their 20 x 20 core is symmetric. Rows and columns of other letters (B,
// J, Z, X, '*', ...) are read, checked as numbers and left out. White space
// is the table reader's. Throws TableError (NAME:LINE: reason) for any
// departure, ReadError(name) when the stream fails.
ScoreMatrix read_score_matrix(std::istream& in, std::string_view name);

// Whether `token`, the first word of the first row after the header, is the
// label of a score matrix's row (one ASCII letter or '*') rather than the
// first number of a table of pair frequencies.
constexpr bool is_row_label(std::string_view token) {
  if (token.size() != 1) return false;
  const char c = token[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*';
}

}  // namespace raa
