// The reduced score matrix (reduced_matrix.hpp has the contract), in
// phases:
//   1. The scale: positive, finite, and with a lambda that is a number.
//   2. group_sums: the alphabet's groups and the sums F and B of every
//      ordered pair of them; one group, or a group without frequency, is
//      refused.
//   3. row_sets: the groups each of the 23 scored rows stands for.
//   4. scored_rows: S log2(F / B) rounded for every two rows, and the
//      smallest score; an infinite score, one beyond 32 bits or a matrix of
//      0s is refused.
//   5. fill_scores: the 25 x 25 matrix with X and *.
//   6. header_figures: the entropy and expected scores of the header.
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

// Phase 2: the groups of the alphabet and the sums F and B of every ordered
// pair of them.
struct GroupSums {
  std::array<std::size_t, AA_COUNT> group{};  // of each letter
  std::size_t count = 0;
  std::array<std::array<double, AA_COUNT>, AA_COUNT> f{}, b{};
};

GroupSums group_sums(const PartitionRow& row, const PairTables& tables) {
  GroupSums sums;
  sums.group = group_numbers(row, sums.count);
  if (sums.count == 1) {
    fail(MatrixError::Cause::one_group,
         "the alphabet has one group, so every score would be 0");
  }
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      sums.f[sums.group[i]][sums.group[j]] += tables.f[pair_index(i, j)];
      sums.b[sums.group[i]][sums.group[j]] += tables.b[pair_index(i, j)];
    }
  }
  for (std::size_t g = 0; g < sums.count; ++g) {
    double frequency = 0;
    for (std::size_t h = 0; h < sums.count; ++h) frequency += sums.f[g][h];
    if (frequency == 0) {
      fail(MatrixError::Cause::no_frequency,
           "the tables give the group " + group_letters(sums.group, g) +
               " no frequency, so its scores would mean nothing; count more "
               "alignments, or add a pseudocount");
    }
  }
  return sums;
}

// Phase 3: the groups each scored row stands for, B, J and Z the union of
// their two letters' groups.
std::array<GroupSet, SCORED> row_sets(const GroupSums& sums) {
  std::array<GroupSet, SCORED> sets{};
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    sets[k] = GroupSet{1} << sums.group[k];
  }
  for (std::size_t a = 0; a < AMBIGUOUS.size(); ++a) {
    const auto of = [&](char letter) {
      return sets[static_cast<std::size_t>(letter_index(letter))];
    };
    sets[AA_COUNT + a] = of(AMBIGUOUS[a].first) | of(AMBIGUOUS[a].second);
  }
  return sets;
}

// Phase 4: the score of every two scored rows, none where F is 0, and the
// smallest score of all, X's among them.
struct ScoredRows {
  std::array<std::array<std::optional<double>, SCORED>, SCORED> score;
  std::int32_t smallest = 0;
};

ScoredRows scored_rows(const GroupSums& sums,
                       const std::array<GroupSet, SCORED>& sets, double scale,
                       std::int32_t half) {
  // The score of two sets of groups, or nothing where F is 0.
  const auto score = [&](GroupSet x, GroupSet y) -> std::optional<double> {
    double f_sum = 0, b_sum = 0;
    for (std::size_t g = 0; g < sums.count; ++g) {
      for (std::size_t h = 0; h < sums.count; ++h) {
        if ((x >> g & 1) != 0 && (y >> h & 1) != 0) {
          f_sum += sums.f[g][h];
          b_sum += sums.b[g][h];
        }
      }
    }
    if (f_sum == 0) return std::nullopt;
    if (b_sum == 0) {
      fail(MatrixError::Cause::infinite,
           "the tables give a pair of groups a joint frequency but no "
           "background frequency, so its score would be infinite");
    }
    return std::round(scale * std::log2(f_sum / b_sum));
  };
  ScoredRows rows;
  rows.smallest = -half;  // X's score counts
  bool any_nonzero = false;
  for (std::size_t r = 0; r < SCORED; ++r) {
    for (std::size_t c = 0; c < SCORED; ++c) {
      const std::optional<double> s = rows.score[r][c] =
          score(sets[r], sets[c]);
      if (!s) continue;
      if (std::abs(*s) > INT32_LIMIT) {
        fail(MatrixError::Cause::out_of_range,
             "at scale " + shortest_text(scale) +
                 " a score is beyond the range of a 32-bit integer");
      }
      rows.smallest = std::min(rows.smallest, static_cast<std::int32_t>(*s));
      if (r < AA_COUNT && c < AA_COUNT && *s != 0) any_nonzero = true;
    }
  }
  if (!any_nonzero) {
    fail(MatrixError::Cause::all_zero,
         "at scale " + shortest_text(scale) +
             " every score of the 20 letters rounds to 0");
  }
  return rows;
}

// Phase 5: the 25 rows, X and * by their rule, the smallest score where F
// is 0.
void fill_scores(const ScoredRows& rows, std::int32_t half,
                 ReducedMatrix& matrix) {
  for (std::size_t r = 0; r < MATRIX_SIZE; ++r) {
    for (std::size_t c = 0; c < MATRIX_SIZE; ++c) {
      std::int32_t& s = matrix.scores[r][c];
      if (r == ROW_STOP || c == ROW_STOP) {
        s = r == c ? half : rows.smallest;
      } else if (r == ROW_X || c == ROW_X) {
        s = -half;
      } else {
        const std::optional<double>& scored = rows.score[r][c];
        s = scored ? static_cast<std::int32_t>(*scored) : rows.smallest;
      }
    }
  }
}

// Phase 6: the figures of the header, from the groups' sums before
// rounding and from the scores on the background.
void header_figures(const GroupSums& sums, const PairTables& tables,
                    ReducedMatrix& matrix) {
  for (std::size_t g = 0; g < sums.count; ++g) {
    for (std::size_t h = 0; h < sums.count; ++h) {
      const double f = sums.f[g][h];
      const double b = sums.b[g][h];
      if (b == 0) continue;
      if (f == 0 && matrix.unpaired.empty()) {
        matrix.unpaired =
            group_letters(sums.group, g) + ", " + group_letters(sums.group, h);
      }
      const double bits = std::log2(f / b);
      if (f > 0) matrix.entropy_bits += f * bits;
      matrix.expected_bits += b * bits;
    }
  }
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      matrix.expected_score += tables.b[pair_index(i, j)] * matrix.scores[i][j];
    }
  }
}

}  // namespace

MatrixError::MatrixError(Cause cause, const std::string& reason)
    : Error(reason), cause_(cause) {}

// In phases, each refusing what it finds in the order a caller meets them:
// the scale, the groups and their sums, the rows B, J and Z stand for, the
// scores, the whole matrix, the header's figures.
ReducedMatrix reduced_matrix(const PartitionRow& row, const PairTables& tables,
                             double scale) {
  // Phase 1.
  if (!(scale > 0) || !std::isfinite(scale)) {
    fail(MatrixError::Cause::scale,
         "the scale is a positive number, not " + shortest_text(scale));
  }
  if (!std::isfinite(std::log(2.0) / scale)) {
    fail(MatrixError::Cause::scale,
         "at scale " + shortest_text(scale) +
             " lambda, ln(2) / scale, is beyond the range of a double");
  }
  const GroupSums sums = group_sums(row, tables);
  const std::array<GroupSet, SCORED> sets = row_sets(sums);
  const std::int32_t half = half_bit(scale);
  const ScoredRows rows = scored_rows(sums, sets, scale, half);
  ReducedMatrix matrix;
  matrix.scale = scale;
  matrix.lambda = std::log(2.0) / scale;
  fill_scores(rows, half, matrix);
  header_figures(sums, tables, matrix);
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
