#pragma once

// raa-seeds' work once its command line is read: the seed of every
// alphabet line (given, or chosen by the chance budget), the model's
// numbers, the counts on the alignments, and the table.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <raa/alignments/residues.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/seeds/seed.hpp>

namespace raa {

inline constexpr std::size_t DEFAULT_REGION_LENGTH = 64;

struct AlphabetLine {
  std::size_t line = 1;
  std::string name;
  PartitionRow row{};  // normalized
};

struct SeedsOptions {
  std::vector<AlphabetLine> alphabets;
  std::vector<Seed> seeds;                  // --seed, in their order
  std::optional<double> budget;             // --chance
  std::optional<std::size_t> pattern_span;  // --patterns
  std::size_t length = DEFAULT_REGION_LENGTH;
  unsigned threads = 1;
  std::vector<std::string> alignments;
  bool by_identity = false;
  Lowercase lowercase = Lowercase::insert;
};

// Writes the table on `out`, warnings on `err`. Throws ToolError::refused,
// before anything is read or written, for a run the options allow but these
// alphabets do not (a seed chosen longer than the region, a search of
// patterns beyond MAX_PATTERN_STEPS), and the library's errors for the
// alignment files.
void write_seeds_table(const SeedsOptions& options, const PairTables& tables,
                       std::ostream& out, std::ostream& err);

}  // namespace raa
