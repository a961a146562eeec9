#pragma once

// Tables counted from files of alignments, and tables from a file that may
// hold alignments or tables: the one entry of raa-tables, of --tables and of
// the Python module, so that all of them check the options, count and report
// alike.
//
// - count_alignment_files counts every alignment of its files (gzip or not,
//   "-" standard input; io/file_input.hpp) as pair_counts.hpp says and
//   gives the tables with what the count told: the figures of raa-tables'
//   '#' lines, the letters without weight, and which files look like
//   nucleotides.
// - read_input_tables reads a file as --tables takes it: alignments when its
//   first line that is not blank opens one (read_ahead.hpp), counted as
//   above; else a table of pairs or a score matrix (tables_input.hpp).
#include <array>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <raa/alignments/pair_counts.hpp>
#include <raa/alignments/residues.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/io/error.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/tables_input.hpp>

namespace raa {

struct CountOptions {
  Clustering clustering{};
  Lowercase lowercase = Lowercase::insert;
  double pseudocount = 0;
};

// Throws CountOptionError for an identity or a pseudocount out of range.
void check_count_options(const CountOptions& options);

// Tables counted from alignments, with what the count told.
struct AlignmentTables {
  CountOptions options;
  std::vector<CountedFile> files;
  CountTotals totals;
  double pair_weight = 0;  // the sum of the 400 ordered weights as counted
  // The letters of AA that no pair counted holds, in AA order.
  std::string letters_without_weight;
  std::array<double, PAIR_COUNT> weights{};  // pseudocount added
  // The weights over their sum, adding up to 1 (unit_sum): what raa-tables
  // writes; and the tables they read back as.
  std::array<double, PAIR_COUNT> frequencies{};
  PairTables tables;
  // The relative entropy of the tables in nats, against their own letter
  // frequencies (not b's products, which a letter weighed by a tiny
  // pseudocount alone takes below the range of a double).
  double entropy = 0;
};

// The tables of what `counter` has counted, with `pseudocount` added. Throws
// what PairCounter::weights_with throws.
AlignmentTables alignment_tables(const PairCounter& counter,
                                 const CountOptions& options);

// Where counted tables come from, as a reduced matrix's header says it:
// "alignments a.sto, b.sto (single linkage at 62% identity)", the first
// three files named (visible) and the others counted ("and 2 more"), then
// "no clustering" in place of the linkage, ", pseudocount W" when it is not
// 0 and ", lower case read as upper case" for Lowercase::aligned.
std::string counted_source(const AlignmentTables& counted);

// Counts the alignments of the files at `paths` (at least one). Throws
// CountOptionError first, then OpenError, ReadError and AlignmentError for
// the files as they come, then what alignment_tables throws.
AlignmentTables count_alignment_files(const std::vector<std::string>& paths,
                                      const CountOptions& options);

// The same for one stream already open, named `name` in messages.
AlignmentTables count_alignment_stream(std::istream& in, std::string_view name,
                                       const CountOptions& options);

// The tables of a file --tables names: tables read from a table or a score
// matrix, or counted from alignments, then taken with the background as a
// table of pairs is (with_background).
struct InputTables {
  LoadedTables loaded;
  std::optional<AlignmentTables> counted;  // for alignments
};

// What read_input_tables reads, for the message of a file of another kind.
inline constexpr std::string_view INPUT_TABLES_READ =
    "tables are read as pair frequencies or counts, a score matrix, or "
    "alignments in Stockholm or aligned FASTA form";

// Alignments are counted with their own letter frequencies: a background
// given for them is refused, as raa-tables and every --tables refuse it.
class BackgroundForAlignmentsError : public Error {
 public:
  // "NAME holds alignments; --background is for tables and score matrices".
  explicit BackgroundForAlignmentsError(std::string_view name);
};

// `path` "-" reads standard input. Throws what read_tables throws for a
// table or a score matrix, what count_alignment_stream throws for
// alignments, and BackgroundForAlignmentsError for alignments with a
// background, before they are counted. The options of counting are checked
// whatever the file holds.
InputTables read_input_tables(const std::string& path,
                              const std::optional<Background>& background,
                              const CountOptions& options);

}  // namespace raa
