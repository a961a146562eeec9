#pragma once

// raa-seeds' work once its command line is read: the rows (every alphabet
// line with every seed, the seed a chance budget gives it, a design, or a
// scheme file), the model's numbers, the databases and their indexes, the
// counts on the alignments, the table, and the scheme written for LAST.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <raa/alignments/residues.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/seeds/design.hpp>
#include <raa/seeds/plan.hpp>
#include <raa/seeds/scheme.hpp>

namespace raa {

struct AlphabetLine {
  std::size_t line = 1;
  std::string name;
  PartitionRow row{};  // normalized
};

// A scheme file of --scheme.
struct SchemeFile {
  std::string name;  // as messages name it
  Scheme scheme;
};

struct SeedsOptions {
  std::vector<AlphabetLine> alphabets;
  std::vector<SchemeFile> schemes;      // in place of the alphabets
  std::optional<SeedRequest> request;   // --seed, --symbol, --chance, ...
  std::optional<DesignRequest> design;  // --design
  std::size_t length = DEFAULT_REGION_LENGTH;
  std::vector<std::string> databases;
  std::vector<std::uint64_t> max_matches;  // with databases
  std::optional<std::string> write_scheme;
  unsigned threads = 1;
  bool progress = false;  // a progress line on `err` for long searches
  std::vector<std::string> alignments;
  bool by_identity = false;
  Lowercase lowercase = Lowercase::insert;
};

// Writes the table on `out`, warnings on `err`. Throws ToolError::refused,
// before anything is read or written, for a run the options allow but these
// alphabets do not (a seed chosen longer than the region, a search of
// patterns beyond MAX_PATTERN_STEPS, a scheme whose model's automaton passes
// MAX_SCHEME_STATES states, --write-scheme with a table of several rows), and
// the library's errors for the files.
void write_seeds_table(const SeedsOptions& options, const PairTables& tables,
                       std::ostream& out, std::ostream& err);

}  // namespace raa
