/*
 * Turns counted alignments into the text of a pair table with its '#' lines. One entry point takes
 * inputs already known to be alignments; the other looks at the start of a single input and either
 * counts it or hands it on as tables. Both counting paths end in write_counted, which gets a
 * finished count, so an input that fails to count leaves `out` untouched.
 */
#include "from_alignments.hpp"

#include <raa/alignments/read_ahead.hpp>
#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/tables/table_writer.hpp>
#include <raa/tables/tables_input.hpp>

#include "cli/option_groups.hpp"
#include "cli/tool_start.hpp"
#include "comments.hpp"
#include "from_tables.hpp"

namespace raa {
namespace {

// The pair weight is a sum of many fractions: its last digits are the
// noise of their rounding.
constexpr int WEIGHT_DIGITS = 10;

void write_counted(const AlignmentTables& counted,
                   const TablesToolOptions& options, std::ostream& out,
                   std::ostream& err) {
  // The warnings go to `err` before the table is started on `out`.
  warn_of_nucleotides(counted.files, err);
  PairTables written;
  // Only f is filled in: the weights when counts are asked for, else the frequencies. The same
  // flag goes to alignment_comments, so that its "numbers:" line agrees with what is written.
  written.f = options.counts ? counted.weights : counted.frequencies;
  write_pair_tables(written, alignment_comments(counted, options.counts), out);
}

}  // namespace

std::vector<std::string> alignment_comments(const AlignmentTables& counted,
                                            bool counts) {
  const CountTotals& totals = counted.totals;
  const Clustering& clustering = counted.options.clustering;
  const auto count = [](std::size_t n) { return std::to_string(n); };
  std::vector<std::string> lines;
  lines.emplace_back(
      "source: alignments, their pairs counted as BLOSUM's were (Henikoff & "
      "Henikoff 1992)");
  for (const CountedFile& file : counted.files) {
    lines.push_back("file: " + visible(file.name));
  }
  std::string alignments = "alignments: " + count(totals.alignments);
  // With 5 alignments, 2 of them without pairs, the line reads "alignments: 5, 2 of them with no
  // pair counted"; with none such it ends after the 5.
  if (totals.alignments_without_pairs > 0) {
    alignments += ", " + count(totals.alignments_without_pairs) +
                  " of them with no pair counted";
  }
  lines.push_back(alignments);
  lines.push_back("sequences: " + count(totals.sequences));
  lines.push_back("clusters: " + count(totals.clusters) +
                  (clustering.enabled
                       ? " (single linkage at " +
                             shortest_text(clustering.identity) + "% identity)"
                       : " (no clustering: each sequence its own)"));
  lines.push_back("columns: " + count(totals.columns));
  lines.push_back(
      counted.options.lowercase == Lowercase::insert
          ? "insert residues: " + count(totals.insert_residues) +
                " left out (lower case: aligned to no column, they pair with "
                "nothing)"
          : std::string("insert residues: none, lower case read as upper "
                        "case"));
  lines.push_back(
      "pair weight: " + rounded_text(counted.pair_weight, WEIGHT_DIGITS) +
      " (the 400 ordered weights as counted)");
  if (!counted.letters_without_weight.empty()) {
    lines.push_back(
        "letters without weight: " + counted.letters_without_weight +
        " (no pair counted holds them)");
  }
  lines.push_back("pseudocount: " + shortest_text(counted.options.pseudocount) +
                  " (added to each of the 400 ordered weights)");
  lines.emplace_back(counts ? "numbers: the weights, pseudocount added"
                            : "numbers: the frequencies, the weights over "
                              "their sum");
  // The entropy is the same figure whether weights or frequencies are written.
  add_entropy_line(lines, counted.entropy);
  return lines;
}

void write_tables_of_alignments(const TablesToolOptions& options,
                                std::ostream& out, std::ostream& err) {
  write_counted(
      count_alignment_files(options.inputs, chosen_counting(options.counting)),
      options, out, err);
}

void write_tables_of_input(const TablesToolOptions& options, std::ostream& out,
                           std::ostream& err) {
  // Needs at least one input, as front() on an empty vector is undefined; further inputs would be
  // ignored.
  InputFile file(options.inputs.front());
  // From here on the input is read through `ahead`, not `file`, since looking ahead may already
  // have taken bytes that standard input cannot give back.
  ReadAhead ahead(file.stream());
  if (!ahead.holds_alignments()) {
    write_tables_of_stream(options, ahead.stream(), file.name(), out);
    return;
  }
  // A background can be refused only now, once the input has proved to be alignments; for tables
  // it is a valid option.
  if (options.background) throw BackgroundForAlignmentsError(file.name());
  write_counted(count_alignment_stream(ahead.stream(), file.name(),
                                       chosen_counting(options.counting)),
                options, out, err);
}

}  // namespace raa
