#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <raa/alignments/alignment_tables.hpp>

#include "command_line.hpp"

namespace raa {

// The '#' lines above tables counted from alignments: the source, each file,
// the figures of the count, the letters without weight, the pseudocount,
// what the numbers are, and the relative entropy of the tables.
std::vector<std::string> alignment_comments(const AlignmentTables& counted,
                                            bool counts);

// raa-tables on alignments: counts the pairs of every input (gzip or not,
// "-" standard input) and writes their frequencies, or with --counts their
// weights, to `out`, after a warning on `err` for each file that looks like
// nucleotides. Throws the library's errors before anything is written.
void write_tables_of_alignments(const TablesToolOptions& options,
                                std::ostream& out, std::ostream& err);

// raa-tables on its one input when no option says what it holds: the
// tables of alignments when its first line that is not blank opens one,
// else of a file of tables or a score matrix.
void write_tables_of_input(const TablesToolOptions& options, std::ostream& out,
                           std::ostream& err);

}  // namespace raa
