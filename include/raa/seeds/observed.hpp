#pragma once

// What a seeding scheme finds on the user's own homologs: alignments, read
// as the counting of pairs reads them (alignments/residues.hpp says what
// each byte is). At fixed placements, as a seed of a fixed span is placed;
// or adaptive, as LAST places its initial matches (database.hpp).
//
// Groups, at fixed placements: a residue falls in the group of its letter
// under the symbol of its position as raa-reduce maps letters
// (reduce/letter_map.hpp: B, Z and J by their two letters, U as C, O as
// K); X and every other byte is in no group and matches nothing, not even
// itself, but at a free symbol's position, which any residue takes. With
// Lowercase::insert a lower-case letter is an insert residue; with
// Lowercase::aligned it is read as its upper case.
//
// Homologs. Two rows of one alignment induce a pairwise alignment: the
// columns where both are gaps are dropped. A placement of a pattern of span
// s at a column of it hits when its s columns all hold residue against
// residue (no gap in either row, no insert residue: an insert is aligned to
// nothing, so it breaks the placement, at a free position too) and at
// every position both residues fall in one group of its symbol. So a
// placement hits when both rows have s consecutive residues on exactly the
// same s columns of the alignment, none an insert, with equal groups at the
// positions that are not free. A pair is found when some placement of some
// pattern hits. Every unordered pair of rows of an alignment counts once.
//
// Adaptive. Each row, its gaps removed and case ignored, is a query; each
// of its residues gets its adaptive match for each pattern from the index
// (SchemeIndex::adaptive, LAST's rules: the 20 letters alone, the pattern
// repeated). A pair is found when, at some residue of one row, that row's
// match holds on the other over an ungapped run: the other row has the
// match's residues on exactly the same columns, none of either an insert,
// each of the 20 letters, in one group of the symbol of each offset. The
// cost is the database positions the matches of every query residue occur
// at, LAST's initial matches, over the queries' residues.
//
// Identity, for the counts by decile: the columns where both rows hold one
// of the 20 letters as aligned residues, and of them those where the
// letters are equal, as the clustering of pair_counts.hpp measures it
// (inserts left out); same / both, 0 when both is 0. Decile d holds the
// identities from 10d % up to, not including, 10(d + 1) %; the last one
// includes 100 %.
//
// Chance, at fixed placements. Rows of different alignments are taken as
// unrelated. Each row with its gaps removed is a sequence, every residue
// of it counted with its letter, case ignored (an insert residue is part of
// the sequence). A placement on two sequences is a pair of windows of s
// consecutive residues, one in each, at any offsets; it hits when at every
// position that is not free the two residues fall in one group.
// observed_chance is the number of placements that hit over the number of
// placements, both over every two sequences of different alignments, summed
// over the patterns of a set: it estimates the chance_hits of the model.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/alignments/pair_counts.hpp>
#include <raa/alignments/residues.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/seeds/database.hpp>
#include <raa/seeds/scheme.hpp>
#include <raa/seeds/seed.hpp>

namespace raa {

inline constexpr std::size_t IDENTITY_DECILES = 10;

// One scheme to be counted: at fixed placements, or with the adaptive
// matches of `index` (built for the same scheme) of at most `max_matches`
// occurrences.
struct SeedProbe {
  Scheme scheme;
  std::shared_ptr<const SchemeIndex> index;
  std::uint64_t max_matches = 0;

  SeedProbe(Scheme s) : scheme(std::move(s)) {}
  // A seed of 1 and 0 with one alphabet (scheme_of).
  SeedProbe(const PartitionRow& alphabet, const Seed& seed)
      : scheme(scheme_of(alphabet, seed)) {}
  // Throws SeedError for a `max_matches` of 0.
  SeedProbe(std::shared_ptr<const SchemeIndex> adaptive,
            std::uint64_t max_matches);
};

struct ObservedOptions {
  Lowercase lowercase = Lowercase::insert;
  bool by_identity = false;  // count by identity decile as well
  unsigned threads = 1;      // 0 for one per core
  bool chance = true;        // count the chance at fixed placements
  bool keep_pairs = false;   // keep which pairs are found (found_pairs)
};

struct ObservedCounts {
  std::uint64_t pairs = 0;
  std::uint64_t found = 0;
  // By identity decile, when asked for; zeros otherwise.
  std::array<std::uint64_t, IDENTITY_DECILES> decile_pairs{};
  std::array<std::uint64_t, IDENTITY_DECILES> decile_found{};
  // Between sequences of different alignments, at fixed placements, by
  // pattern and summed: exact while below 2^53.
  std::vector<double> pattern_hits;
  std::vector<double> pattern_placements;
  double chance_hits = 0;
  double chance_placements = 0;
  // Adaptive: the queries' residues, the occurrences of their matches (of
  // every pattern), and the matches of some occurrence with their lengths.
  std::uint64_t query_residues = 0;
  std::uint64_t occurrences = 0;
  std::uint64_t matches = 0;
  std::uint64_t match_lengths = 0;
  // With keep_pairs, bit i set when pair i is found: the pairs (a, b),
  // a < b, of each alignment in turn, numbered b (b - 1) / 2 + a.
  std::vector<std::uint64_t> found_pairs;

  // found / pairs; nothing without pairs.
  std::optional<double> observed() const;
  std::optional<double> observed(std::size_t decile) const;
  // The sum over the patterns of each one's hits over its placements;
  // nothing without placements (a single alignment, or sequences shorter
  // than the seed).
  std::optional<double> observed_chance() const;
  // occurrences / query_residues, the cost a query letter; nothing without
  // residues.
  std::optional<double> cost() const;
  // match_lengths / matches; nothing without a match.
  std::optional<double> mean_length() const;
};

// An alignment that has no pair: one sequence.
struct LoneAlignment {
  std::string file;  // empty for one added without a file
  std::size_t line = 0;
};

// What the tools warn of such an alignment, among others that have pairs:
// "FILE:LINE: an alignment of one sequence has no pair; ...".
std::string lone_alignment_warning(const LoneAlignment& lone);

// What the counts of a file of nucleotide alignments are, in the one
// warning of nucleotides (nucleotide_warning): "..., and the seeds' counts of
// its pairs mean little".
inline constexpr std::string_view SEED_COUNTS =
    "the seeds' counts of its pairs";

// Counts any number of probes over the alignments of any number of files,
// one alignment held at a time: memory grows with the largest alignment
// (its residues) and with the distinct seed keys of observed_chance, never
// with the number of pairs.
class SeedObserver {
 public:
  explicit SeedObserver(std::vector<SeedProbe> probes,
                        const ObservedOptions& options = {});
  ~SeedObserver();
  SeedObserver(SeedObserver&&) noexcept;
  SeedObserver& operator=(SeedObserver&&) noexcept;

  // Every alignment of the stream (AlignmentReader), as one file; `name`
  // stands for it in messages. Throws what the reader throws.
  void add_file(std::istream& in, std::string_view name);
  // One alignment, from no file. Throws SeedError when its rows differ in
  // length.
  void add(const Alignment& alignment);

  std::size_t probes() const;
  ObservedCounts counts(std::size_t probe) const;
  std::size_t alignments() const;
  const std::vector<LoneAlignment>& lone_alignments() const;
  // Each file added (and the alignments added without one, as one), with
  // its residues and nucleotide letters, for the warning of
  // alignments/pair_counts.hpp.
  const std::vector<CountedFile>& files() const;

  // Throws AlignmentError (at a lone alignment of its own) or Error when no
  // alignment added has a pair: observed would be no number.
  void require_pairs() const;

 private:
  struct State;
  void add(const Alignment& alignment, std::string_view file);
  std::unique_ptr<State> state_;
};

}  // namespace raa
