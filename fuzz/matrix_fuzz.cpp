// Reads arbitrary bytes as a score matrix and checks the outcome against a
// plain model of the format, worked out here from its description alone:
// either an error at the same line, or the same 400 scores.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/tables/score_matrix.hpp>
#include <raa/tables/table_reader.hpp>

#include "check.hpp"
#include "number_model.hpp"

namespace raa::fuzz {
namespace {

// A score the format accepts, or nothing.
std::optional<double> score(std::string_view t) { return decimal_value(t); }

// Case counts: 'a' and 'A' are two different labels.
bool label(std::string_view w) {
  return w.size() == 1 && ((w[0] >= 'A' && w[0] <= 'Z') ||
                           (w[0] >= 'a' && w[0] <= 'z') || w[0] == '*');
}

// The scores are filled only when every check has passed; last_row may already be set when a later
// line fails.
struct Outcome {
  std::size_t error_line = 0;  // 0 when the matrix is good
  std::vector<double> scores;  // 20 x 20, AA order
  std::size_t last_row = 0;
};

Outcome model(std::string_view text) {
  const std::vector<std::string_view> lines = split_lines(text);
  std::size_t newlines = 0;
  for (const char c : text) newlines += c == '\n';
  Outcome out;
  const auto fail = [&out](std::size_t line) {
    out.error_line = line;
    return out;
  };
  std::string header;                            // the column letters
  std::map<char, std::size_t> row_line;          // letter -> line of its row
  std::map<std::pair<char, char>, double> cell;  // (row, column) -> score
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::size_t number = n + 1;
    const std::vector<std::string_view> words = words_of(lines[n]);
    if (words.empty()) continue;
    // The first line with words is the header. It must hold all 20 letters of AA, in any order,
    // and may hold other labels, but none twice.
    if (header.empty()) {
      for (const std::string_view w : words) {
        if (!label(w) || header.find(w[0]) != std::string::npos) {
          return fail(number);
        }
        header += w[0];
      }
      for (const char c : AA) {
        if (header.find(c) == std::string::npos) return fail(number);
      }
      continue;
    }
    // A word is never empty, so it has a first byte; label then refuses longer words.
    const char r = words[0][0];
    if (!label(words[0]) || header.find(r) == std::string::npos ||
        row_line.count(r) != 0 || words.size() != header.size() + 1) {
      return fail(number);
    }
    for (std::size_t c = 0; c < header.size(); ++c) {
      const auto v = score(words[c + 1]);
      if (!v) return fail(number);
      const char col = header[c];
      // Only pairs of the 20 letters must be symmetric, and the later row is at fault: if row A
      // gives R -1 and row R then gives A 0, the error is at row R. Looking up row_line first
      // matters, since at() throws for a row not yet read.
      const bool core = AA.find(r) != std::string_view::npos &&
                        AA.find(col) != std::string_view::npos;
      if (core && col != r && row_line.count(col) != 0 &&
          cell.at({col, r}) != *v) {
        return fail(number);
      }
      cell[{r, col}] = *v;
    }
    // Recorded only once the whole row is good, so a letter found here has a score in every
    // column.
    row_line[r] = number;
    out.last_row = number;
  }
  if (header.empty()) return fail(newlines + 1);
  for (const char c : AA) {
    if (row_line.count(c) == 0) return fail(newlines + 1);
  }
  for (const char a : AA) {
    for (const char b : AA) out.scores.push_back(cell.at({a, b}));
  }
  return out;
}

void check_input(std::string_view text) {
  const Outcome expected = model(text);
  std::istringstream in{std::string(text)};
  try {
    const ScoreMatrix matrix = read_score_matrix(in, "t");
    // This comes before the scores are compared, as the model leaves them empty on an error.
    FUZZ_CHECK(expected.error_line == 0);
    FUZZ_CHECK(matrix.last_row_line == expected.last_row);
    for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
      FUZZ_CHECK(matrix.scores[r] == expected.scores[r]);
    }
  } catch (const TableError& error) {
    // An expected line of 0 here means the reader refused a text the model accepts.
    check_line_error(error, expected.error_line);
  }
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
