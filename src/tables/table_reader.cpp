/*
 * Parses a 20 by 20 table of pair weights, written as a full square or a lower triangle, into
 * scaled pair tables. A header lists the 20 letters in an order of its own; the rows carry no
 * labels and follow that order. The parser gathers weights_ line by line, checking sign and
 * symmetry where the line number is still known, and finish() passes the result to scaled_tables.
 * As in the matrix parser, code after a fail() counts on it not returning.
 */
#include <array>
#include <string>
#include <vector>

#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/tables/scaling.hpp>
#include <raa/tables/table_reader.hpp>

#include "tables/tokens.hpp"

namespace raa {
namespace {

class TableParser : tokens::LineParser {
 public:
  explicit TableParser(std::string_view name) : LineParser(name) {}

  void line(std::string_view text) {
    const std::vector<std::string_view> words = next_words(text);
    if (words.empty()) return;
    if (!header_read_) {
      header(words);
    } else {
      row(words);
    }
  }

  PairTables finish(std::size_t end_line) {
    if (!header_read_) {
      fail(end_line, "the file ends before the header naming the 20 letters");
    }
    if (rows_ < AA_COUNT) {
      fail(end_line,
           "the file ends after " + std::to_string(rows_) + " of the 20 rows");
    }
    // scaled_tables would refuse an all-zero table too, but without a line number, so it is caught
    // here first.
    bool any = false;
    for (const double w : weights_) any = any || w != 0;
    if (!any) fail(last_row_line_, "every entry of the table is 0");
    return scaled_tables(weights_);
  }

 private:
  void header(const std::vector<std::string_view>& tokens) {
    std::array<bool, AA_COUNT> named{};
    std::size_t count = 0;
    for (const std::string_view token : tokens) {
      const int k = token.size() == 1 ? letter_index(token[0]) : NOT_A_LETTER;
      if (k == NOT_A_LETTER) {
        fail("the header names " + quote(token) +
             ", which is not one of the 20 letters " + std::string(AA));
      }
      const auto letter = static_cast<std::size_t>(k);
      if (named[letter])
        fail("the header names " + std::string(token) + " twice");
      named[letter] = true;
      // Cannot run past the 20 slots: each accepted token is a new letter of AA, so a 21st is
      // either unknown or a repeat and has failed above.
      letters_[count++] = letter;
    }
    if (count < AA_COUNT) {
      std::string missing;
      for (std::size_t k = 0; k < AA_COUNT; ++k) {
        if (!named[k]) missing += AA[k];
      }
      fail("the header names " + std::to_string(count) +
           " letters, not 20; missing: " + missing);
    }
    header_read_ = true;
  }

  void row(const std::vector<std::string_view>& tokens) {
    // Must precede the label, which reads letters_[i] and would index past its end on a 21st row.
    if (rows_ == AA_COUNT) fail("more than 20 rows");
    const std::size_t i = rows_;
    const std::string label =
        "row " + std::to_string(i + 1) + " (" + AA[letters_[i]] + ")";
    // The first row settles the shape for the whole table: one number means a triangle, 20 a
    // square.
    if (i == 0) {
      if (tokens.size() != 1 && tokens.size() != AA_COUNT) {
        fail(label + " has " + std::to_string(tokens.size()) +
             " numbers; 1 starts a lower triangle, 20 a square");
      }
      square_ = tokens.size() == AA_COUNT;
    }
    // In a triangle the third row (i = 2) holds 3 numbers, the last of them on the diagonal; in a
    // square it holds 20.
    const std::size_t expected = square_ ? AA_COUNT : i + 1;
    if (tokens.size() != expected) {
      fail(label + " has " + std::to_string(tokens.size()) + " numbers; " +
           std::to_string(expected) +
           (square_ ? " expected in a square" : " expected in a triangle"));
    }
    for (std::size_t c = 0; c < expected; ++c) {
      const double value = number(tokens[c], i, c);
      // i and c are header positions; letters_ turns them into AA indices. With a header starting
      // "R A", the second row's first number is the weight of A with R.
      const std::size_t r = pair_index(letters_[i], letters_[c]);
      const std::size_t mirror = pair_index(letters_[c], letters_[i]);
      if (!square_) {
        weights_[r] = value;
        weights_[mirror] = value;
      } else if (c < i && weights_[mirror] != value) {
        fail("the square is not symmetric: row " +
             std::string(1, AA[letters_[i]]) + ", column " + AA[letters_[c]] +
             " holds " + shortest_text(value) + ", row " + AA[letters_[c]] +
             ", column " + AA[letters_[i]] + " (line " +
             std::to_string(row_lines_[c]) + ") " +
             shortest_text(weights_[mirror]));
      } else {
        weights_[r] = value;
      }
    }
    row_lines_[i] = line_;
    last_row_line_ = line_;
    // Raised last, so during row() it is the index of the current row and in finish() the number
    // of complete ones.
    ++rows_;
  }

  // Takes header positions, not AA indices, and translates them for the message. The fault is
  // tested before the value is used.
  double number(std::string_view token, std::size_t i, std::size_t c) const {
    const std::string where = " in row " + std::string(1, AA[letters_[i]]) +
                              ", column " + AA[letters_[c]];
    const tokens::Number number = tokens::finite_number(token);
    if (number.fault) fail(quote(token) + where + *number.fault);
    if (number.value < 0) fail(quote(token) + where + " is negative");
    return number.value;  // -0 read as 0: kept without its sign
  }

  bool header_read_ = false;
  std::array<std::size_t, AA_COUNT> letters_{};  // header position -> AA
  bool square_ = false;
  std::size_t rows_ = 0;
  std::array<std::size_t, AA_COUNT> row_lines_{};
  std::size_t last_row_line_ = 0;
  std::array<double, PAIR_COUNT> weights_{};
};

}  // namespace

// The message reads "name:line: reason"; the line is also kept as a number of its own.
TableError::TableError(std::string_view name, std::size_t line,
                       std::string_view reason)
    : Error("" + std::string(name) + ":" + std::to_string(line) + ": " +
            std::string(reason)),
      line_(line) {}

PairTables read_pair_tables(std::istream& in, std::string_view name) {
  TableParser parser(name);
  return tokens::read_lines(in, name, parser);
}

PairTables read_pair_tables(const std::string& path) {
  // Held as a local so that it outlives the parsing of its stream.
  InputFile file(path);
  return read_pair_tables(file.stream(), file.name());
}

}  // namespace raa
