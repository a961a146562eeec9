#pragma once

// Pair weights counted from alignments in the manner of BLOSUM (Henikoff &
// Henikoff 1992), for tables of pair frequencies:
//
// - Letters: a byte of a row is a gap, an insert residue or an aligned
//   residue as alignments/residues.hpp says, lower case an insert residue
//   by default (Lowercase::insert) or read as upper case
//   (Lowercase::aligned). Only aligned residues that are one of the 20
//   letters AA take part below; insert residues, gaps and every other byte
//   count nothing, as if the insert columns were not there.
// - Clustering: in each alignment, sequences are joined by single linkage;
//   two are linked when their identity is at least T percent. The identity
//   of two sequences is the number of columns where both hold the same one
//   of the 20 letters, over the number of columns where both hold one of
//   the 20 (0 when there is none). Without clustering every sequence is a
//   cluster of its own.
// - Counting: in every column, every two sequences of different clusters,
//   with letters x and y both among the 20, add 1 / (n_a n_b) to the pair
//   (x, y) and the same to (y, x), n_a and n_b the sizes of their clusters;
//   so a pair x, x adds twice to (x, x).
// - Weights add up over alignments and over files; a pseudocount adds to
//   each of the 400 ordered weights.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/alignments/residues.hpp>
#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/io/error.hpp>

namespace raa {

// The options of the counting and their ranges, both ends included.
inline constexpr double DEFAULT_IDENTITY = 62;
inline constexpr double MIN_IDENTITY = 0;
inline constexpr double MAX_IDENTITY = 100;
inline constexpr double MIN_PSEUDOCOUNT = 0;
// With 400 of them the sum of the weights stays finite.
inline constexpr double MAX_PSEUDOCOUNT = 1e300;

struct Clustering {
  bool enabled = true;
  double identity = DEFAULT_IDENTITY;  // percent, from 0 to 100
};

// An option of the counting outside its range (NaN among them):
// "NAME is from LOW to HIGH, not VALUE", NAME "identity" or
// "pseudocount", the numbers as shortest_text writes them.
class CountOptionError : public Error {
 public:
  CountOptionError(std::string_view option, double value, double low,
                   double high);
  const std::string& option() const { return option_; }
  double value() const { return value_; }
  double low() const { return low_; }
  double high() const { return high_; }

 private:
  std::string option_;
  double value_, low_, high_;
};

// Throw CountOptionError for an identity (when clustering is enabled) or a
// pseudocount outside its range.
void check_clustering(const Clustering& clustering);
void check_pseudocount(double pseudocount);

// The cluster of each row of the alignment, numbered 0, 1, ... in the order
// of their first rows. Throws CountOptionError as check_clustering does.
std::vector<std::uint32_t> cluster_rows(
    const Alignment& alignment, const Clustering& clustering,
    Lowercase lowercase = Lowercase::insert);

// The weights an alignment adds to the 400 ordered pairs, index
// pair_index(x, y), when its rows fall into `clusters` (one label a row,
// labels below the row count): symmetric, and 0 exactly for the pairs that no
// two sequences of different clusters hold. Throws ArgumentError when
// `clusters` does not fit the alignment.
std::array<double, PAIR_COUNT> pair_weights(
    const Alignment& alignment, std::span<const std::uint32_t> clusters,
    Lowercase lowercase = Lowercase::insert);

// The bytes of rows that are nucleotide letters: A, C, G, T, U and N in
// either case.
constexpr bool is_nucleotide(char c) {
  return std::string_view("ACGTUNacgtun").find(c) != std::string_view::npos;
}

struct CountTotals {
  std::size_t files = 0;
  std::size_t alignments = 0;
  std::size_t sequences = 0;
  std::size_t clusters = 0;
  std::size_t columns = 0;
  // Alignments that add no weight to any pair: one cluster, say.
  std::size_t alignments_without_pairs = 0;
  // Bytes of the rows that are not gaps, and of them the insert residues
  // left out (none with Lowercase::aligned).
  std::size_t residues = 0;
  std::size_t insert_residues = 0;
};

// What one file held, for the messages about it.
struct CountedFile {
  std::string name;
  std::size_t alignments = 0;
  std::size_t residues = 0;     // bytes of its rows: no gaps, no blanks
  std::size_t nucleotides = 0;  // of them, those is_nucleotide
};

// More than this share of a file's residues nucleotide letters: the file is
// taken for nucleotides, whose tables of amino-acid pairs mean little.
inline constexpr double NUCLEOTIDE_SHARE = 0.9;

// Adds one alignment to what `file` held, as PairCounter tallies the
// alignments it counts: the bytes of its rows that are not gaps, and of them
// the nucleotide letters. For every other reader of alignments (the seeds'
// counts), so that each tool warns of nucleotides alike.
void tally_residues(const Alignment& alignment, CountedFile& file);
// The same for the text of a sequence, whose white space is layout: for the
// readers of sequence files (raa-kmers' FASTA).
void tally_residues(std::string_view sequence, CountedFile& file);

// Whether the file's residues are mostly nucleotides (NUCLEOTIDE_SHARE).
bool mostly_nucleotides(const CountedFile& file);

// The warning for such a file, which the tools write after " WARNING : ":
// "NAME: P% of its residues are A, C, G, T, U or N; it looks like
// nucleotides, and WHAT mean little", P rounded down; WHAT is by default
// "tables of amino-acid pairs counted from it", what the counting makes.
inline constexpr std::string_view COUNTED_TABLES =
    "tables of amino-acid pairs counted from it";
std::string nucleotide_warning(const CountedFile& file,
                               std::string_view what = COUNTED_TABLES);

// Counts the alignments of any number of files into one set of weights.
class PairCounter {
 public:
  // Throws CountOptionError as check_clustering does.
  explicit PairCounter(const Clustering& clustering = {},
                       Lowercase lowercase = Lowercase::insert);

  // Every alignment of the stream (AlignmentReader), as one file; `name`
  // stands for it in messages. Throws what the reader throws.
  void add_file(std::istream& in, std::string_view name);
  // One alignment, from no file.
  void add(const Alignment& alignment);

  const CountTotals& totals() const { return totals_; }
  // The files read, in order.
  const std::vector<CountedFile>& files() const { return files_; }
  // The 400 ordered weights as counted, symmetric.
  const std::array<double, PAIR_COUNT>& weights() const { return weights_; }
  // Their sum.
  double total_weight() const;
  // The letters of AA, in that order, that no pair counted holds.
  std::string letters_without_weight() const;

  // The weights with `pseudocount` added to each. Throws Error when no pair
  // was counted in any alignment (whatever the pseudocount): "no
  // pair counted in N alignments of FILES: a pair needs two sequences of
  // different clusters with letters in the same column", with what may have
  // left them out (one cluster an alignment, insert residues); and
  // CountOptionError as check_pseudocount does.
  std::array<double, PAIR_COUNT> weights_with(double pseudocount) const;
  // Those weights over their sum, made to add up to 1 exactly where the
  // weight of V with V can take up the rounding (unit_sum): the
  // frequencies to write out.
  std::array<double, PAIR_COUNT> frequencies(double pseudocount) const;
  // The tables those frequencies read back as (scaled_tables).
  PairTables tables(double pseudocount) const;

 private:
  void count(const Alignment& alignment, CountedFile* file);
  [[noreturn]] void fail_without_pairs() const;

  Clustering clustering_;
  Lowercase lowercase_;
  CountTotals totals_;
  std::vector<CountedFile> files_;
  std::array<double, PAIR_COUNT> weights_{};
};

}  // namespace raa
