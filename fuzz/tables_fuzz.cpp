// Reads arbitrary bytes as a pair-frequency file and checks the outcome
// against a plain model of the format, worked out here from its description
// alone: either the same error line, or the same tables, computed in long
// double from the same numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/tables/table_reader.hpp>

#include "check.hpp"
#include "number_model.hpp"

namespace raa::fuzz {
namespace {

// A number the format accepts, or nothing.
std::optional<double> entry(std::string_view t) {
  const std::optional<double> v = decimal_value(t);
  if (!v || *v < 0) return std::nullopt;
  return v;
}

// Lines count from 1, which leaves 0 free to mean no error; f and b stay empty unless the whole
// text was accepted.
struct Outcome {
  std::size_t error_line = 0;  // 0 when the table is good
  std::vector<long double> f, b;
};

// Goes through the lines once and returns at the first faulty one, so a later fault never changes
// the line reported. The first line with words is the header, each later one a row; faults of the
// table as a whole are looked for only after the last line.
Outcome model(std::string_view text) {
  const std::vector<std::string_view> lines = split_lines(text);
  std::size_t newlines = 0;
  for (const char c : text) newlines += c == '\n';
  Outcome out;
  std::vector<std::size_t> order;  // header position -> letter
  std::vector<std::vector<double>> square(AA_COUNT,
                                          std::vector<double>(AA_COUNT, 0.0));
  std::vector<std::size_t> row_count;  // numbers on each row read
  std::size_t last_row = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string_view> words = words_of(lines[n]);
    if (words.empty()) continue;
    const std::size_t number = n + 1;
    if (order.empty()) {
      std::string seen;
      for (const std::string_view w : words) {
        if (w.size() != 1 || AA.find(w[0]) == std::string_view::npos ||
            seen.find(w[0]) != std::string::npos) {
          out.error_line = number;
          return out;
        }
        seen += w[0];
      }
      // Repeated letters were refused above, so a full count means each letter of AA occurs
      // exactly once.
      if (seen.size() != AA_COUNT) {
        out.error_line = number;
        return out;
      }
      for (const char c : seen) order.push_back(AA.find(c));
      continue;
    }
    const std::size_t r = row_count.size();
    // The first row settles the form for all that follow: one number opens a triangle, in which
    // row r holds r + 1 numbers, so the third row (r = 2) needs three.
    const bool triangle =
        row_count.empty() ? words.size() == 1 : row_count[0] == 1;
    const std::size_t want = triangle ? r + 1 : AA_COUNT;
    if (r == AA_COUNT ||
        (r == 0 && words.size() != 1 && words.size() != AA_COUNT) ||
        words.size() != want) {
      out.error_line = number;
      return out;
    }
    for (std::size_t c = 0; c < want; ++c) {
      const auto v = entry(words[c]);
      if (!v) {
        out.error_line = number;
        return out;
      }
      const std::size_t a = order[r], b = order[c];
      if (triangle) {
        square[a][b] = square[b][a] = *v;
      } else {
        // For c < r the mirrored entry was read in an earlier row: row 2, column 0 is held against
        // row 0, column 2. The two must be equal as doubles, with no tolerance.
        if (c < r && square[b][a] != *v) {
          out.error_line = number;
          return out;
        }
        square[a][b] = *v;
      }
    }
    row_count.push_back(words.size());
    last_row = number;
  }
  if (row_count.size() < AA_COUNT) {
    out.error_line = newlines + 1;
    return out;
  }
  long double total = 0;
  for (const auto& row : square) {
    for (const double v : row) total += v;
  }
  // No entry is negative, so the sum is 0 only when every entry is; this has to come before the
  // divisions below.
  if (total == 0) {
    out.error_line = last_row;
    return out;
  }
  std::vector<long double> p(AA_COUNT, 0);
  out.f.resize(PAIR_COUNT);
  out.b.resize(PAIR_COUNT);
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      out.f[i * AA_COUNT + j] = square[i][j] / total;
      p[i] += square[i][j] / total;
    }
  }
  // Needs a second pass, as p[j] is complete only once row j has been summed.
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      out.b[i * AA_COUNT + j] = p[i] * p[j];
    }
  }
  return out;
}

// The tolerance is relative, with a tiny absolute part for a want of 0 or near it. A NaN fails,
// since its comparison is false.
bool close(double got, long double want) {
  return std::fabs(static_cast<long double>(got) - want) <=
         1e-12L * want + 1e-290L;
}

void check_input(std::string_view text) {
  const Outcome expected = model(text);
  std::istringstream in{std::string(text)};
  try {
    const PairTables tables = read_pair_tables(in, "t");
    FUZZ_CHECK(expected.error_line == 0);
    long double sum = 0;
    for (std::size_t i = 0; i < AA_COUNT; ++i) {
      for (std::size_t j = 0; j < AA_COUNT; ++j) {
        const std::size_t r = pair_index(i, j);
        FUZZ_CHECK(close(tables.f[r], expected.f[r]));
        FUZZ_CHECK(close(tables.b[r], expected.b[r]));
        // Symmetry is held to exact equality, unlike the comparison with the model.
        FUZZ_CHECK(tables.f[r] == tables.f[pair_index(j, i)]);
        FUZZ_CHECK(tables.b[r] == tables.b[pair_index(j, i)]);
        sum += tables.f[r];
      }
    }
    FUZZ_CHECK(std::fabs(sum - 1) < 1e-12L);
  } catch (const TableError& error) {
    check_line_error(error, expected.error_line);
  }
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // The length is passed along, so a zero byte in the input does not end the text.
  raa::fuzz::check_input(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
