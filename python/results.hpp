#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <raa/alignments/alignment_tables.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/tables_input.hpp>

// The results the module holds as Python objects where no library type
// holds all that Python shows of them: raa.Tables (bind_tables.cpp) and
// raa.AlignmentCounts (bind_alignments.cpp).
namespace raa::python {

// What counting pairs in alignments told, as the '#' lines of raa-tables:
// the library's own result.
using AlignmentCounts = AlignmentTables;

// The Python Tables: the two tables a partition is scored by, and what
// reading them told. Functions that take tables take it as a PairTables.
struct Tables : PairTables {
  // Where they come from, as a reduced matrix's header says it:
  // tables_source's text for a file or the built-in tables, "alignments
  // ..." or "weights given in Python".
  std::string source;
  std::optional<AlignmentCounts> alignments;  // for tables of alignments
  std::optional<double> lambda;               // for a score matrix
  std::optional<double> expected_score;       // for a score matrix
  std::optional<std::string> background;      // as the '#' lines of raa-tables
  Frequencies frequencies{};                  // the p of b
  double entropy = 0;                         // in nats

  static Tables of(const PairTables& tables, const Frequencies& p,
                   std::string source);
  static Tables of(const LoadedTables& loaded, std::string source);
};

}  // namespace raa::python
