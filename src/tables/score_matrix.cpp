/*
 * Parses a substitution matrix whose header names the columns and whose rows each begin with their
 * own letter. The first line with words goes to header(), later ones to row(), and finish() hands
 * over the matrix once the 20 letters of AA have their rows. Columns and rows may come in any
 * order and may include other letters, which are checked but not stored. Scores land at pair_index
 * positions, so the order in the file does not matter afterwards. The checks rely on fail() not
 * returning.
 */
#include <string>
#include <vector>

#include <raa/io/text.hpp>
#include <raa/tables/score_matrix.hpp>
#include <raa/tables/table_reader.hpp>

#include "tables/tokens.hpp"

namespace raa {
namespace {

constexpr std::size_t NOT_CORE = AA_COUNT;  // a column of another letter

// The letters among AA that `seen` lacks, in AA order, joined by ", ".
std::string missing_letters(const std::array<bool, AA_COUNT>& seen) {
  std::string text;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    if (seen[k]) continue;
    if (!text.empty()) text += ", ";
    text += AA[k];
  }
  return text;
}

class MatrixParser : tokens::LineParser {
 public:
  explicit MatrixParser(std::string_view name) : LineParser(name) {}

  void line(std::string_view text) {
    const std::vector<std::string_view> words = next_words(text);
    if (words.empty()) return;
    // An empty columns_ doubles as the sign that no header has been read; header() gets at least
    // one word and adds one column per word.
    if (columns_.empty()) {
      header(words);
    } else {
      row(words);
    }
  }

  ScoreMatrix finish(std::size_t end_line) {
    if (columns_.empty()) {
      fail(end_line, "the file ends before the header naming the columns");
    }
    std::array<bool, AA_COUNT> has_row{};
    bool all = true;
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      // Line numbers start at 1, so 0 means that the letter had no row.
      has_row[k] = row_lines_[k] != 0;
      all = all && has_row[k];
    }
    if (!all) {
      fail(end_line,
           "the file ends with no row for " + missing_letters(has_row));
    }
    return matrix_;
  }

 private:
  void header(const std::vector<std::string_view>& words) {
    std::array<bool, AA_COUNT> named{};
    std::string others;  // the other letters named so far
    for (const std::string_view word : words) {
      if (!is_row_label(word)) {
        fail("the header names " + quote(word) +
             "; a column is named by one letter or *");
      }
      const int k = letter_index(word[0]);
      const bool core = k != NOT_A_LETTER;
      // Letters of AA are looked up in named and the rest in others, so a repeated * is refused
      // just like a repeated A.
      if (core ? named[static_cast<std::size_t>(k)]
               : others.find(word[0]) != std::string::npos) {
        fail("the header names " + std::string(word) + " twice");
      }
      if (core) {
        named[static_cast<std::size_t>(k)] = true;
      } else {
        others += word[0];
      }
      // columns_ and labels_ grow together: a position found in labels_ is also the index into
      // columns_ and row_of_label_.
      columns_.push_back(core ? static_cast<std::size_t>(k) : NOT_CORE);
      labels_ += word[0];
    }
    for (const bool n : named) {
      if (!n) fail("the header has no column for " + missing_letters(named));
    }
  }

  void row(const std::vector<std::string_view>& words) {
    const std::string_view label = words.front();
    // A malformed label and a well-formed one absent from the header both end as npos and share
    // one message.
    const std::size_t column =
        is_row_label(label) ? labels_.find(label[0]) : std::string::npos;
    if (column == std::string::npos) {
      fail("the row begins with " + quote(label) +
           ", which is not a letter of the header");
    }
    const std::size_t numbers = words.size() - 1;
    if (numbers != columns_.size()) {
      fail("the row of " + std::string(label) + " has " +
           std::to_string(numbers) + " scores; the header names " +
           std::to_string(columns_.size()) + " columns");
    }
    // Sized at the first row, when the header has fixed the number of labels. It also covers
    // letters outside AA, which row_lines_ has no place for.
    if (row_of_label_.empty()) row_of_label_.assign(labels_.size(), 0);
    if (row_of_label_[column] != 0) {
      fail("a second row of " + std::string(label) + " (the first is line " +
           std::to_string(row_of_label_[column]) + ")");
    }
    row_of_label_[column] = line_;
    const std::size_t i = columns_[column];
    for (std::size_t c = 0; c < numbers; ++c) {
      const std::string_view word = words[c + 1];
      const tokens::Number score = tokens::finite_number(word);
      if (score.fault) {
        fail(quote(word) + " in row " + std::string(label) + ", column " +
             labels_[c] + *score.fault);
      }
      const std::size_t j = columns_[c];
      // Comes after the number check, so a bad word in a column of another letter still fails the
      // read.
      if (i == NOT_CORE || j == NOT_CORE) continue;
      // The mirror's row, if read, holds the score of the other order.
      if (row_lines_[j] != 0 && j != i &&
          matrix_.scores[pair_index(j, i)] != score.value) {
        fail("the matrix is not symmetric: row " + std::string(1, AA[i]) +
             ", column " + AA[j] + " holds " + shortest_text(score.value) +
             ", row " + AA[j] + ", column " + AA[i] + " (line " +
             std::to_string(row_lines_[j]) + ") " +
             shortest_text(matrix_.scores[pair_index(j, i)]));
      }
      matrix_.scores[pair_index(i, j)] = score.value;
    }
    // Set after the whole row has passed, so a nonzero entry promises a complete row to compare
    // with. If row A gave -1 for column R, a later row R must give -1 for column A; whichever row
    // comes second does the comparing.
    if (i != NOT_CORE) row_lines_[i] = line_;
    // Rows of letters outside AA move this too.
    matrix_.last_row_line = line_;
  }

  std::vector<std::size_t> columns_;       // header position -> AA, or NOT_CORE
  std::string labels_;                     // the header's letters, in its order
  std::vector<std::size_t> row_of_label_;  // header position -> its line
  std::array<std::size_t, AA_COUNT> row_lines_{};  // AA -> line of its row
  ScoreMatrix matrix_;
};

}  // namespace

ScoreMatrix read_score_matrix(std::istream& in, std::string_view name) {
  MatrixParser parser(name);
  return tokens::read_lines(in, name, parser);
}

}  // namespace raa
