#pragma once

// The substitution score matrix of a reduced alphabet, in the form of
// ncbi-data's matrix files.
//
// Contract: for letters a and b among the 20, with groups g and h, the score
// is round(S log2(F_gh / B_gh)), rounded half away from zero, where F_gh and
// B_gh are the sums of the tables' f and b over the ordered letter pairs of
// g x h and S > 0 is the scale (2: half bits). B, Z and J are scored as the
// union of the groups of their two letters (their group where both share
// one). Where F_gh is 0, the score is the matrix's smallest: the least of the
// finite scores and X's. X scores half a bit against, rounded toward zero but
// never to 0: -max(1, floor(S / 2)), against every letter and itself; `*`
// the smallest score against everything, and max(1, floor(S / 2)) against
// itself. These are the X and * of ncbi-data's matrices at S = 2 (-1 and 1,
// BLOSUM62, BLOSUM80, PAM30) and S = 3 (-1 and 1, BLOSUM45, PAM250). With
// twenty one-letter groups and the BLOSUM62 tables at S = 2 this is
// ncbi-data's BLOSUM62, all 25 x 25 entries.
//
// A matrix that would mean nothing is an error, not written: a group
// without frequency (F_gh = 0 for every h), whose letters would score the
// smallest even against themselves; an alphabet of one group, or a scale at
// which every score of the 20 letters rounds to 0, where the whole matrix
// would be 0 but for X and *.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include <raa/data/pair_tables.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/partition.hpp>

namespace raa {

// The rows and columns of the matrix, in ncbi-data's order.
inline constexpr std::string_view MATRIX_LETTERS = "ARNDCQEGHILKMFPSTWYVBJZX*";
inline constexpr std::size_t MATRIX_SIZE = 25;
static_assert(MATRIX_LETTERS.size() == MATRIX_SIZE);

inline constexpr double DEFAULT_SCALE = 2.0;  // half bits, as BLOSUM62

// Every fault of a reduced matrix, its cause told apart so that a tool can
// say which option is at fault.
class MatrixError : public Error {
 public:
  enum class Cause {
    scale,         // not a positive finite number
    out_of_range,  // at this scale a score is beyond the range of int32_t
    all_zero,      // at this scale every score of the 20 letters is 0
    one_group,     // the alphabet has one group: every score is 0
    no_frequency,  // a group has no frequency in the tables' f
    infinite,      // F_gh > 0 where B_gh = 0: an infinite score
  };
  MatrixError(Cause cause, const std::string& reason);
  Cause cause() const { return cause_; }
  // Whether another scale would give a matrix.
  bool of_scale() const {
    return cause_ == Cause::scale || cause_ == Cause::out_of_range ||
           cause_ == Cause::all_zero;
  }

 private:
  Cause cause_;
};

struct ReducedMatrix {
  // scores[r][c] for the letters MATRIX_LETTERS[r] and MATRIX_LETTERS[c].
  std::array<std::array<std::int32_t, MATRIX_SIZE>, MATRIX_SIZE> scores;
  double scale = DEFAULT_SCALE;
  double lambda = 0;  // ln(2) / scale: nats per score unit
  // Over the ordered pairs of groups, from the tables, before rounding, as
  // the BLOSUM files' headers give them: the relative entropy
  // sum F log2(F / B) and the expected score sum B log2(F / B), both in bits
  // (the latter -inf when some F_gh is 0 where B_gh is not, a pair of groups
  // never seen together: `unpaired` names the first, as "C, W").
  double entropy_bits = 0;
  double expected_bits = 0;
  std::string unpaired;
  // The expected score of the matrix itself, in its units: the sum of
  // b_ij s_ij over the 20 x 20 letter pairs.
  double expected_score = 0;
};

// Throws MatrixError, with the cause of each fault above; a scale so small
// (below 3.9e-309) that lambda, ln(2) / scale, is beyond the range of a
// double is a fault of the scale.
ReducedMatrix reduced_matrix(const PartitionRow& row, const PairTables& tables,
                             double scale = DEFAULT_SCALE);

// What the header of a written matrix says besides the figures.
struct MatrixSource {
  std::string_view alphabet;  // the groups, e.g. as raa-inspect prints them
  std::string_view tables;    // where the frequencies come from
};

// The matrix in NCBI form: '#' lines (the alphabet, the tables, the scale
// and lambda, the entropy and expected scores; for an expected score in
// bits that is -inf, "Expected: none, as groups G and H are never paired"),
// a header row of the 25
// letters, then one row per letter: the letter and its 25 scores, each
// right-aligned in columns of equal width (at least 3, as ncbi-data's).
void print_reduced_matrix(const ReducedMatrix& matrix,
                          const MatrixSource& source, std::ostream& out);

}  // namespace raa
