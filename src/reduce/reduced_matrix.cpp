/*
 * Builds a log-odds score matrix for a reduced alphabet and prints it as text. Pair frequencies of
 * the 20 letters are summed into pairs of groups, and a cell's score is the scaled, rounded log2
 * of the joint sum F over the background sum B. Rows are treated as sets of groups, so that an
 * ambiguity code is scored by the same function as a plain letter. Input that can't give a usable
 * matrix ends in a MatrixError, thrown before any matrix is returned; printing works from the
 * finished matrix alone.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include <raa/data/amino_acids.hpp>
#include <raa/io/text.hpp>
#include <raa/io/writer.hpp>
#include <raa/reduce/reduced_matrix.hpp>

namespace raa {

namespace {

// The 23 rows scored from the tables: the 20 letters, then B, J and Z as the
// two letters they stand for.
constexpr std::size_t SCORED = 23;
// X and * come right after the scored rows, so an index below 23 is valid in the table of scored
// pairs and these two need rules of their own.
constexpr std::size_t ROW_X = 23;
constexpr std::size_t ROW_STOP = 24;

struct TwoLetters {
  char first, second;
};
// The order matters: entry a becomes row AA_COUNT + a, so it has to follow the order of the matrix
// rows, B, J, Z.
constexpr std::array<TwoLetters, 3> AMBIGUOUS = {{
    {'D', 'N'},  // B
    {'I', 'L'},  // J
    {'E', 'Q'},  // Z
}};

using GroupSet = std::uint32_t;  // bit g for group g

// Group numbers 0, 1, ... by first appearance along AA.
std::array<std::size_t, AA_COUNT> group_numbers(const PartitionRow& row,
                                                std::size_t& count) {
  // Labels a, b, a, c at the start of a row give 0, 1, 0, 2 and a count of 3. The search for the
  // first equal label always ends, at k itself if not before, and group[first] is already set
  // whenever first < k.
  std::array<std::size_t, AA_COUNT> group{};
  count = 0;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    std::size_t first = 0;
    while (row[first] != row[k]) ++first;
    group[k] = first == k ? count++ : group[first];
  }
  return group;
}

// The format must take exactly one double; text beyond 63 characters is cut off.
std::string number_text(double value, const char* format) {
  std::array<char, 64> text;
  std::snprintf(text.data(), text.size(), format, value);
  return text.data();
}

// The letters of group g, in AA order.
std::string group_letters(const std::array<std::size_t, AA_COUNT>& group,
                          std::size_t g) {
  std::string letters;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    if (group[k] == g) letters += AA[k];
  }
  return letters;
}

[[noreturn]] void fail(MatrixError::Cause cause, const std::string& reason) {
  throw MatrixError(cause, reason);
}

// Exact as a double, so values can be compared with it before they are cast; casting a double that
// does not fit is undefined behavior.
constexpr double INT32_LIMIT =
    static_cast<double>(std::numeric_limits<std::int32_t>::max());

// Half a bit in units of 1/S bit, rounded toward zero but at least 1: what X
// scores against and * with itself.
std::int32_t half_bit(double scale) {
  // Scale 10 gives 5 and scale 3 gives 1; scale 1 would give 0 and is raised to 1.
  const double half = std::max(1.0, std::floor(scale / 2));
  if (half > INT32_LIMIT) {
    fail(MatrixError::Cause::out_of_range,
         "at scale " + shortest_text(scale) +
             " X's score is beyond the range of a 32-bit integer");
  }
  return static_cast<std::int32_t>(half);
}

}  // namespace

MatrixError::MatrixError(Cause cause, const std::string& reason)
    : Error(reason), cause_(cause) {}

ReducedMatrix reduced_matrix(const PartitionRow& row, const PairTables& tables,
                             double scale) {
  // Written as a negated comparison so that NaN, for which scale > 0 is false, is refused too.
  if (!(scale > 0) || !std::isfinite(scale)) {
    fail(MatrixError::Cause::scale,
         "the scale is a positive number, not " + shortest_text(scale));
  }
  // A tiny positive scale passes the check above, yet dividing ln(2) by it can overflow to
  // infinity.
  if (!std::isfinite(std::log(2.0) / scale)) {
    fail(MatrixError::Cause::scale,
         "at scale " + shortest_text(scale) +
             " lambda, ln(2) / scale, is beyond the range of a double");
  }
  std::size_t groups = 0;
  const auto group = group_numbers(row, groups);
  if (groups == 1) {
    fail(MatrixError::Cause::one_group,
         "the alphabet has one group, so every score would be 0");
  }
  // F and B of every ordered pair of groups.
  std::array<std::array<double, AA_COUNT>, AA_COUNT> f{}, b{};
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      // Both orders of a pair are added, each to its own cell, so a cell sums all letter pairs
      // with the first letter in one group and the second in the other.
      f[group[i]][group[j]] += tables.f[pair_index(i, j)];
      b[group[i]][group[j]] += tables.b[pair_index(i, j)];
    }
  }
  for (std::size_t g = 0; g < groups; ++g) {
    double frequency = 0;
    for (std::size_t h = 0; h < groups; ++h) frequency += f[g][h];
    // A sum over the whole row: a group may lack some partners and still pass, but not all of
    // them.
    if (frequency == 0) {
      fail(MatrixError::Cause::no_frequency,
           "the tables give the group " + group_letters(group, g) +
               " no frequency, so its scores would mean nothing; count more "
               "alignments, or add a pseudocount");
    }
  }

  std::array<GroupSet, SCORED> sets{};
  for (std::size_t k = 0; k < AA_COUNT; ++k) sets[k] = GroupSet{1} << group[k];
  for (std::size_t a = 0; a < AMBIGUOUS.size(); ++a) {
    const auto of = [&](char letter) {
      return sets[static_cast<std::size_t>(letter_index(letter))];
    };
    // If D and N share a group, the union has one bit and B scores just as D does. If not, it has
    // two, and B's score comes from the pooled frequencies of both groups, not from an average of
    // their scores.
    sets[AA_COUNT + a] = of(AMBIGUOUS[a].first) | of(AMBIGUOUS[a].second);
  }

  ReducedMatrix matrix;
  matrix.scale = scale;
  matrix.lambda = std::log(2.0) / scale;
  // The score of two sets of groups, or nothing where F is 0.
  const auto score = [&](GroupSet x, GroupSet y) -> std::optional<double> {
    double f_sum = 0, b_sum = 0;
    for (std::size_t g = 0; g < groups; ++g) {
      for (std::size_t h = 0; h < groups; ++h) {
        if ((x >> g & 1) != 0 && (y >> h & 1) != 0) {
          f_sum += f[g][h];
          b_sum += b[g][h];
        }
      }
    }
    // Tested before B, so a pair with both sums 0 counts as unscored and not as infinite.
    if (f_sum == 0) return std::nullopt;
    if (b_sum == 0) {
      fail(MatrixError::Cause::infinite,
           "the tables give a pair of groups a joint frequency but no "
           "background frequency, so its score would be infinite");
    }
    // At scale 2, F = 0.02 and B = 0.01 give 2 * log2(2) = 2; a ratio of 1.5 gives 1.17, rounded
    // to 1.
    return std::round(scale * std::log2(f_sum / b_sum));
  };

  const std::int32_t half = half_bit(scale);
  std::array<std::array<std::optional<double>, SCORED>, SCORED> scored;
  std::int32_t smallest = -half;  // X's score counts
  bool any_nonzero = false;
  for (std::size_t r = 0; r < SCORED; ++r) {
    for (std::size_t c = 0; c < SCORED; ++c) {
      scored[r][c] = score(sets[r], sets[c]);
      if (!scored[r][c]) continue;
      // The value is still a double here, so the range is checked before the cast below.
      if (std::abs(*scored[r][c]) > INT32_LIMIT) {
        fail(MatrixError::Cause::out_of_range,
             "at scale " + shortest_text(scale) +
                 " a score is beyond the range of a 32-bit integer");
      }
      // Must cover all scored pairs before the matrix is filled: the final minimum goes to the
      // pairs without a score and to * against other letters, so that nothing scores below them.
      smallest = std::min(smallest, static_cast<std::int32_t>(*scored[r][c]));
      if (r < AA_COUNT && c < AA_COUNT && *scored[r][c] != 0) {
        any_nonzero = true;
      }
    }
  }
  if (!any_nonzero) {
    fail(MatrixError::Cause::all_zero,
         "at scale " + shortest_text(scale) +
             " every score of the 20 letters rounds to 0");
  }
  for (std::size_t r = 0; r < MATRIX_SIZE; ++r) {
    for (std::size_t c = 0; c < MATRIX_SIZE; ++c) {
      std::int32_t& s = matrix.scores[r][c];
      // The * test comes first, so X against * gets the smallest score and not X's own.
      if (r == ROW_STOP || c == ROW_STOP) {
        s = r == c ? half : smallest;
      } else if (r == ROW_X || c == ROW_X) {
        s = -half;
      } else {
        s = scored[r][c] ? static_cast<std::int32_t>(*scored[r][c]) : smallest;
      }
    }
  }

  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t h = 0; h < groups; ++h) {
      // F is 0 here as well, since a pair with F but no B has already thrown in the scoring loop.
      if (b[g][h] == 0) continue;
      if (f[g][h] == 0 && matrix.unpaired.empty()) {
        matrix.unpaired =
            group_letters(group, g) + ", " + group_letters(group, h);
      }
      // With F at 0 this is minus infinity. The entropy skips such a pair, as 0 times infinity
      // would be NaN, while the expected bits become minus infinity; unpaired, which names the
      // first such pair, tells the printer to write "none" instead.
      const double bits = std::log2(f[g][h] / b[g][h]);
      if (f[g][h] > 0) matrix.entropy_bits += f[g][h] * bits;
      matrix.expected_bits += b[g][h] * bits;
    }
  }
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      // Uses the rounded scores of single letters, unlike the two sums above, so the effect of
      // rounding shows in it.
      matrix.expected_score += tables.b[pair_index(i, j)] * matrix.scores[i][j];
    }
  }
  return matrix;
}

void print_reduced_matrix(const ReducedMatrix& matrix,
                          const MatrixSource& source, std::ostream& out) {
  std::size_t width = 3;
  for (const auto& row : matrix.scores) {
    for (const std::int32_t s : row) {
      // One more than the longest number, so neighboring columns stay apart: -12 needs a width of
      // 4, while shorter numbers fit the minimum of 3.
      width = std::max(width, std::to_string(s).size() + 1);
    }
  }
  Writer writer(out);
  writer.write("# Reduced score matrix of the alphabet ");
  writer.write(source.alphabet);
  writer.write("\n# Tables: ");
  writer.write(source.tables);
  const std::string scale = shortest_text(matrix.scale);
  writer.write("\n# Scale S = " + scale + ": scores in 1/" + scale +
               " bit units, lambda = ln(2)/S = " +
               number_text(matrix.lambda, "%.6g") + " nats per unit");
  const std::string expected =
      matrix.unpaired.empty()
          ? "Expected = " + number_text(matrix.expected_bits, "%.4f") + " bits"
          : "Expected: none, as groups " + matrix.unpaired +
                " are never paired";
  writer.write("\n# Entropy = " + number_text(matrix.entropy_bits, "%.4f") +
               " bits, " + expected +
               ", of the groups' frequencies before rounding");
  writer.write(
      "\n# Expected score = " + number_text(matrix.expected_score, "%.4f") +
      " units, of the scores below on the background\n");
  const auto cell = [&](std::string_view text) {
    for (std::size_t n = text.size(); n < width; ++n) writer.put(' ');
    writer.write(text);
  };
  // Stands above the column of row letters, to keep the header in line with the scores.
  writer.put(' ');
  for (const char letter : MATRIX_LETTERS) cell(std::string_view(&letter, 1));
  writer.put('\n');
  for (std::size_t r = 0; r < MATRIX_SIZE; ++r) {
    writer.put(MATRIX_LETTERS[r]);
    for (const std::int32_t s : matrix.scores[r]) cell(std::to_string(s));
    writer.put('\n');
  }
  writer.flush();
}

}  // namespace raa
