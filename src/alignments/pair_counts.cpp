// The counting of pair_counts.hpp, in four stages:
//
// 1. encode: each row becomes bytes, 0-19 for the aligned residues that are
//    one of the 20 letters (residues.hpp) and NONE for every other byte,
//    padded with NONE to a multiple of CHUNK bytes; beside it a bit set of
//    the columns that hold a letter. Insert residues are NONE, as gaps are:
//    every later stage sees the alignment as if its insert columns were
//    deleted.
// 2. link_rows: single linkage by union-find. A pair of rows already in one
//    cluster is skipped, as linking it would change nothing; any other pair
//    is compared CHUNK bytes at a time (shared_letters): `both` is the
//    popcount of the AND of the two bit sets, `same` the equal bytes less
//    the columns where neither row holds a letter. The rows are linked when
//    same >= need[both], a table that holds for each `both` the least
//    `same` with 100 same >= T both, found exactly once per alignment.
// 3. label_clusters: the clusters numbered in the order of their first rows.
// 4. count_pairs: cluster by cluster, the letter histogram h_a of every
//    column. With u_a = h_a / n_a the weighted letter counts of cluster a
//    and P_a the sum of u_b over the clusters b before a, the weight of
//    (x, y) in a column, sum over ordered pairs of distinct clusters of
//    u_a(x) u_b(y), is the sum over a of u_a(x) P_a(y) + P_a(x) u_a(y):
//    A(x, y) accumulates u_a(x) P_a(y) over clusters and columns, and the
//    weights are A + A^T. This is the product of the column's weighted
//    letter counts less the products within each cluster, rearranged so
//    that nothing is subtracted. It costs O(N L) for the histograms and
//    O(k L) products for k clusters, in place of O(N^2 L) pairs of rows.
//
// Why it is exact. The clusters are those of comparing every pair plainly:
// the counts are integers, the threshold is compared in exact arithmetic,
// and skipped pairs lie within one cluster already. Which pairs get weight
// is exact too: A(x, y) grows only by products of positive numbers, so a
// weight is 0 exactly when no two sequences of different clusters hold the
// pair, and A + A^T is symmetric to the bit. The weights themselves are the
// same sum as the plain count of 1 / (n_a n_b) over pairs of sequences,
// grouped by cluster and letter; floating point rounds the two groupings
// differently, so they agree to a relative error, not to the bit. Every term
// is positive and nothing is subtracted, so each path's relative error is at
// most its number of roundings times 2^-53: for the plain count up to one a
// pair of sequences and column, here one a cluster and column (plus one for
// u and a prefix of k terms). This path is the more precise of the two; the
// agreement test holds them to the sum of both bounds.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include <raa/alignments/pair_counts.hpp>
#include <raa/io/error.hpp>
#include <raa/io/text.hpp>
#include <raa/tables/scaling.hpp>

#include "alignments/pair_counts_detail.hpp"
#include "base/cpu.hpp"
#include "base/equal_bytes.hpp"

namespace raa {
namespace {

using detail::CHUNK;

constexpr std::uint8_t NONE = 0xFF;
constexpr std::size_t WORD_BITS = 64;

using Codes = std::array<std::uint8_t, 256>;

// Byte -> its letter's code, or NONE.
constexpr Codes codes_of(Lowercase lowercase) {
  const AlignedLetters letters = aligned_letters(lowercase);
  Codes code{};
  for (std::size_t c = 0; c < code.size(); ++c) {
    code[c] = letters[c] == NOT_A_LETTER
                  ? NONE
                  : static_cast<std::uint8_t>(letters[c]);
  }
  return code;
}

constexpr Codes INSERT_CODES = codes_of(Lowercase::insert);
constexpr Codes ALIGNED_CODES = codes_of(Lowercase::aligned);

struct Encoded {
  std::size_t rows = 0;
  std::size_t columns = 0;
  std::size_t residues = 0;  // bytes that are not gaps
  std::size_t inserts = 0;   // insert residues
  std::size_t nucleotides = 0;
  std::size_t stride = 0;  // bytes a row, a multiple of CHUNK
  std::size_t words = 0;   // 64-bit words of a row's bit set
  std::vector<std::uint8_t> codes;
  std::vector<std::uint64_t> letters;

  const std::uint8_t* row(std::size_t r) const {
    return codes.data() + r * stride;
  }
  const std::uint64_t* bits(std::size_t r) const {
    return letters.data() + r * words;
  }
};

Encoded encode(const Alignment& alignment, Lowercase lowercase) {
  const Codes& code_of =
      lowercase == Lowercase::insert ? INSERT_CODES : ALIGNED_CODES;
  Encoded e;
  e.rows = alignment.rows.size();
  e.columns = alignment.columns();
  e.stride = (e.columns + CHUNK - 1) / CHUNK * CHUNK;
  e.words = (e.stride + WORD_BITS - 1) / WORD_BITS;
  e.codes.assign(e.rows * e.stride, NONE);
  e.letters.assign(e.rows * e.words, 0);
  // The bytes are tallied as they pass and told apart once at the end: the
  // loop stays as cheap as the encoding itself.
  std::array<std::size_t, 256> tally{};
  for (std::size_t r = 0; r < e.rows; ++r) {
    const std::string& row = alignment.rows[r];
    if (row.size() != e.columns) {
      throw ArgumentError("alignment rows of unequal length");
    }
    std::uint8_t* codes = e.codes.data() + r * e.stride;
    std::uint64_t* bits = e.letters.data() + r * e.words;
    for (std::size_t c = 0; c < e.columns; ++c) {
      const auto byte = static_cast<unsigned char>(row[c]);
      const std::uint8_t code = code_of[byte];
      codes[c] = code;
      if (code != NONE)
        bits[c / WORD_BITS] |= std::uint64_t{1} << (c % WORD_BITS);
      ++tally[byte];
    }
  }
  for (std::size_t b = 0; b < tally.size(); ++b) {
    const char c = static_cast<char>(b);
    const Residue kind = residue_kind(c, lowercase);
    if (kind != Residue::gap) e.residues += tally[b];
    if (kind == Residue::insert) e.inserts += tally[b];
    if (is_nucleotide(c)) e.nucleotides += tally[b];
  }
  return e;
}

// need[b]: the least `same` for which 100 same >= T b, for b from 0 to
// `columns`; columns + 1 where none is. With b = 0 the identity is 0.
std::vector<std::size_t> thresholds(double identity, std::size_t columns) {
  // The sign of T b - 100 s, from one rounding of the exact value.
  const auto reaches = [identity](std::size_t same, std::size_t both) {
    return std::fma(identity, static_cast<double>(both),
                    -100.0 * static_cast<double>(same)) <= 0;
  };
  std::vector<std::size_t> need(columns + 1);
  need[0] = identity <= 0 ? 0 : 1;
  for (std::size_t b = 1; b <= columns; ++b) {
    auto s = static_cast<std::size_t>(
        std::ceil(identity * static_cast<double>(b) / 100.0));
    while (s > 0 && reaches(s - 1, b)) --s;
    while (s <= b && !reaches(s, b)) ++s;
    need[b] = s;
  }
  return need;
}

std::uint32_t find_root(std::vector<std::uint32_t>& parent, std::uint32_t r) {
  while (parent[r] != r) {
    parent[r] = parent[parent[r]];
    r = parent[r];
  }
  return r;
}

// Stage 2 over all pairs of rows; `parent` starts with every row its own.
[[gnu::always_inline]] inline void link_pairs(
    const Encoded& e, const std::vector<std::size_t>& need,
    std::vector<std::uint32_t>& parent) {
  for (std::uint32_t i = 0; i < e.rows; ++i) {
    const std::uint8_t* a = e.row(i);
    const std::uint64_t* a_bits = e.bits(i);
    for (std::uint32_t j = i + 1; j < e.rows; ++j) {
      const std::uint32_t ri = find_root(parent, i);
      const std::uint32_t rj = find_root(parent, j);
      if (ri == rj) continue;
      const auto [both, same] = detail::shared_letters(
          a, a_bits, e.row(j), e.bits(j), e.stride, e.words);
      if (same >= need[both]) parent[std::max(ri, rj)] = std::min(ri, rj);
    }
  }
}

void link_pairs_portable(const Encoded& e, const std::vector<std::size_t>& need,
                         std::vector<std::uint32_t>& parent) {
  link_pairs(e, need, parent);
}

#ifdef RAA_X86_AVX2
// The same code, compiled for 32-byte lanes and a popcount instruction.
__attribute__((target("avx2,popcnt"))) void link_pairs_avx2(
    const Encoded& e, const std::vector<std::size_t>& need,
    std::vector<std::uint32_t>& parent) {
  link_pairs(e, need, parent);
}
#endif

std::vector<std::uint32_t> label_clusters(std::vector<std::uint32_t>& parent) {
  std::vector<std::uint32_t> label(parent.size());
  std::vector<std::uint32_t> of_root(parent.size(), 0);
  std::uint32_t next = 0;
  for (std::uint32_t r = 0; r < parent.size(); ++r) {
    const std::uint32_t root = find_root(parent, r);
    // A root is its cluster's first row, so it is labelled before the rest.
    if (root == r) of_root[r] = next++;
    label[r] = of_root[root];
  }
  return label;
}

std::vector<std::uint32_t> clusters_of(const Encoded& e,
                                       const Clustering& clustering,
                                       Kernel kernel) {
  check_clustering(clustering);
  std::vector<std::uint32_t> parent(e.rows);
  std::iota(parent.begin(), parent.end(), 0);
  if (clustering.enabled) {
    const std::vector<std::size_t> need =
        thresholds(clustering.identity, e.columns);
#ifdef RAA_X86_AVX2
    if (kernel == Kernel::automatic && detail::has_avx2() &&
        detail::has_popcnt()) {
      link_pairs_avx2(e, need, parent);
    } else {
      link_pairs_portable(e, need, parent);
    }
#else
    (void)kernel;
    link_pairs_portable(e, need, parent);
#endif
  }
  return label_clusters(parent);
}

// Stage 4.
std::array<double, PAIR_COUNT> count_pairs(
    const Encoded& e, std::span<const std::uint32_t> clusters) {
  if (clusters.size() != e.rows) {
    throw ArgumentError("one cluster label a row expected");
  }
  std::vector<std::vector<std::uint32_t>> members(e.rows);
  for (std::uint32_t r = 0; r < e.rows; ++r) {
    if (clusters[r] >= e.rows) {
      throw ArgumentError("a cluster label beyond the row count");
    }
    members[clusters[r]].push_back(r);
  }
  std::array<double, PAIR_COUNT> a{};
  std::vector<std::uint32_t> histogram(e.columns * AA_COUNT, 0);
  std::vector<double> prefix(e.columns * AA_COUNT, 0.0);
  for (const std::vector<std::uint32_t>& rows : members) {
    if (rows.empty()) continue;
    for (const std::uint32_t r : rows) {
      const std::uint8_t* codes = e.row(r);
      for (std::size_t c = 0; c < e.columns; ++c) {
        if (codes[c] != NONE) ++histogram[c * AA_COUNT + codes[c]];
      }
    }
    const auto n = static_cast<double>(rows.size());
    for (std::size_t c = 0; c < e.columns; ++c) {
      std::uint32_t* h = histogram.data() + c * AA_COUNT;
      double* p = prefix.data() + c * AA_COUNT;
      std::array<double, AA_COUNT> u{};
      for (std::size_t x = 0; x < AA_COUNT; ++x) {
        if (h[x] == 0) continue;
        u[x] = h[x] / n;
        h[x] = 0;
        for (std::size_t y = 0; y < AA_COUNT; ++y) {
          a[pair_index(x, y)] += u[x] * p[y];
        }
      }
      for (std::size_t x = 0; x < AA_COUNT; ++x) p[x] += u[x];
    }
  }
  std::array<double, PAIR_COUNT> weights;
  for (std::size_t x = 0; x < AA_COUNT; ++x) {
    for (std::size_t y = 0; y < AA_COUNT; ++y) {
      weights[pair_index(x, y)] = a[pair_index(x, y)] + a[pair_index(y, x)];
    }
  }
  return weights;
}

}  // namespace

std::vector<std::uint32_t> detail::cluster_rows(const Alignment& alignment,
                                                const Clustering& clustering,
                                                Lowercase lowercase,
                                                Kernel kernel) {
  return clusters_of(encode(alignment, lowercase), clustering, kernel);
}

std::vector<std::uint32_t> cluster_rows(const Alignment& alignment,
                                        const Clustering& clustering,
                                        Lowercase lowercase) {
  return detail::cluster_rows(alignment, clustering, lowercase,
                              Kernel::automatic);
}

std::array<double, PAIR_COUNT> pair_weights(
    const Alignment& alignment, std::span<const std::uint32_t> clusters,
    Lowercase lowercase) {
  return count_pairs(encode(alignment, lowercase), clusters);
}

bool mostly_nucleotides(const CountedFile& file) {
  return file.residues > 0 &&
         static_cast<double>(file.nucleotides) >
             NUCLEOTIDE_SHARE * static_cast<double>(file.residues);
}

namespace {

// The residues and nucleotides of bytes tallied by value, each value told
// apart once, as encode does. Rows of alignments hold no white space, the
// lines of sequence files may.
void add_tally(const std::array<std::size_t, 256>& tally, CountedFile& file) {
  for (std::size_t b = 0; b < tally.size(); ++b) {
    const char c = static_cast<char>(b);
    if (!is_gap(c) && !is_blank(c) && c != '\n') file.residues += tally[b];
    if (is_nucleotide(c)) file.nucleotides += tally[b];
  }
}

}  // namespace

void tally_residues(const Alignment& alignment, CountedFile& file) {
  std::array<std::size_t, 256> tally{};
  for (const std::string& row : alignment.rows) {
    for (const char c : row) ++tally[static_cast<unsigned char>(c)];
  }
  add_tally(tally, file);
  ++file.alignments;
}

void tally_residues(std::string_view sequence, CountedFile& file) {
  std::array<std::size_t, 256> tally{};
  for (const char c : sequence) ++tally[static_cast<unsigned char>(c)];
  add_tally(tally, file);
}

std::string nucleotide_warning(const CountedFile& file, std::string_view what) {
  const std::size_t percent =
      file.residues == 0 ? 0 : file.nucleotides * 100 / file.residues;
  return visible(file.name) + ": " + std::to_string(percent) +
         "% of its residues are A, C, G, T, U or N; it looks like "
         "nucleotides, and " +
         std::string(what) + " mean little";
}

CountOptionError::CountOptionError(std::string_view option, double value,
                                   double low, double high)
    : Error(std::string(option) + " is from " + shortest_text(low) + " to " +
            shortest_text(high) + ", not " + shortest_text(value)),
      option_(option),
      value_(value),
      low_(low),
      high_(high) {}

void check_clustering(const Clustering& clustering) {
  const double t = clustering.identity;
  if (clustering.enabled && !(t >= MIN_IDENTITY && t <= MAX_IDENTITY)) {
    throw CountOptionError("identity", t, MIN_IDENTITY, MAX_IDENTITY);
  }
}

void check_pseudocount(double pseudocount) {
  if (!(pseudocount >= MIN_PSEUDOCOUNT && pseudocount <= MAX_PSEUDOCOUNT)) {
    throw CountOptionError("pseudocount", pseudocount, MIN_PSEUDOCOUNT,
                           MAX_PSEUDOCOUNT);
  }
}

PairCounter::PairCounter(const Clustering& clustering, Lowercase lowercase)
    : clustering_(clustering), lowercase_(lowercase) {
  check_clustering(clustering);
}

void PairCounter::count(const Alignment& alignment, CountedFile* file) {
  const Encoded e = encode(alignment, lowercase_);
  const std::vector<std::uint32_t> clusters =
      clusters_of(e, clustering_, Kernel::automatic);
  const std::array<double, PAIR_COUNT> weights = count_pairs(e, clusters);
  bool counted = false;
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    weights_[r] += weights[r];
    counted = counted || weights[r] != 0;
  }
  ++totals_.alignments;
  totals_.sequences += e.rows;
  totals_.clusters +=
      clusters.empty() ? 0
                       : *std::max_element(clusters.begin(), clusters.end()) +
                             std::size_t{1};
  totals_.columns += e.columns;
  totals_.residues += e.residues;
  totals_.insert_residues += e.inserts;
  if (!counted) ++totals_.alignments_without_pairs;
  if (file != nullptr) {
    ++file->alignments;
    file->residues += e.residues;
    file->nucleotides += e.nucleotides;
  }
}

void PairCounter::add(const Alignment& alignment) { count(alignment, nullptr); }

void PairCounter::add_file(std::istream& in, std::string_view name) {
  CountedFile file{.name = std::string(name)};
  AlignmentReader reader(in, name);
  Alignment alignment;
  while (reader.next(alignment)) count(alignment, &file);
  ++totals_.files;
  files_.push_back(std::move(file));
}

double PairCounter::total_weight() const { return table_sum(weights_); }

std::string PairCounter::letters_without_weight() const {
  std::string letters;
  for (std::size_t x = 0; x < AA_COUNT; ++x) {
    bool weighed = false;
    for (std::size_t y = 0; y < AA_COUNT; ++y) {
      weighed = weighed || weights_[pair_index(x, y)] != 0;
    }
    if (!weighed) letters += AA[x];
  }
  return letters;
}

void PairCounter::fail_without_pairs() const {
  constexpr std::size_t NAMED = 3;  // files named; the others are counted
  const std::size_t n = totals_.alignments;
  std::string reason = "no pair counted in " + std::to_string(n) +
                       (n == 1 ? " alignment" : " alignments");
  if (!files_.empty()) {
    reason += " of ";
    const std::size_t named = std::min(files_.size(), NAMED);
    for (std::size_t f = 0; f < named; ++f) {
      if (f > 0) reason += f + 1 == files_.size() ? " and " : ", ";
      reason += visible(files_[f].name);
    }
    if (files_.size() > named) {
      const std::size_t others = files_.size() - named;
      reason += " and " + std::to_string(others) +
                (others == 1 ? " other file" : " other files");
    }
  }
  reason += std::string(": a pair needs two sequences") +
            (clustering_.enabled ? " of different clusters" : "") +
            " with letters in the same column";
  if (clustering_.enabled && n > 0 && totals_.clusters == n) {
    reason += "; at " + shortest_text(clustering_.identity) +
              "% identity each alignment is one cluster";
  }
  if (const std::size_t inserts = totals_.insert_residues; inserts > 0) {
    reason += "; " + std::to_string(inserts) +
              (inserts == 1 ? " lower-case residue was read as an insert "
                              "residue, which pairs with nothing"
                            : " lower-case residues were read as insert "
                              "residues, which pair with nothing");
  }
  const auto nucleotides =
      std::find_if(files_.begin(), files_.end(), mostly_nucleotides);
  if (nucleotides != files_.end()) {
    reason += "; " + visible(nucleotides->name) + " looks like nucleotides";
  }
  throw Error(reason);
}

std::array<double, PAIR_COUNT> PairCounter::weights_with(
    double pseudocount) const {
  check_pseudocount(pseudocount);
  if (total_weight() == 0) fail_without_pairs();
  std::array<double, PAIR_COUNT> weights = weights_;
  for (double& w : weights) w += pseudocount;
  return weights;
}

std::array<double, PAIR_COUNT> PairCounter::frequencies(
    double pseudocount) const {
  return unit_sum(weights_with(pseudocount));
}

PairTables PairCounter::tables(double pseudocount) const {
  return scaled_tables(frequencies(pseudocount));
}

}  // namespace raa
