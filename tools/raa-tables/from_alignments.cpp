#include "from_alignments.hpp"

#include <raa/alignments/read_ahead.hpp>
#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/tables/table_writer.hpp>
#include <raa/tables/tables_input.hpp>

#include "cli/tool_start.hpp"
#include "comments.hpp"
#include "from_tables.hpp"

namespace raa {
namespace {

constexpr InputOptions ALIGNMENT_INPUT{.dash_is_standard_input = true,
                                       .gzip = true};

PairCounter make_counter(const TablesToolOptions& options) {
  return PairCounter(chosen_clustering(options.counting));
}

void write_counted(const PairCounter& counter, const TablesToolOptions& options,
                   const std::vector<std::string>& files, std::ostream& out) {
  PairTables written;
  const double pseudocount = options.counting.pseudocount.value_or(0);
  written.f = options.counts ? counter.weights_with(pseudocount)
                             : counter.frequencies(pseudocount);
  write_pair_tables(written, alignment_comments(counter, options, files), out);
}

}  // namespace

std::vector<std::string> alignment_comments(
    const PairCounter& counter, const TablesToolOptions& options,
    const std::vector<std::string>& files) {
  const CountTotals& totals = counter.totals();
  const auto count = [](std::size_t n) { return std::to_string(n); };
  std::vector<std::string> lines;
  lines.emplace_back(
      "source: alignments, their pairs counted as BLOSUM's were (Henikoff & "
      "Henikoff 1992)");
  for (const std::string& file : files) lines.push_back("file: " + file);
  std::string alignments = "alignments: " + count(totals.alignments);
  if (totals.alignments_without_pairs > 0) {
    alignments += ", " + count(totals.alignments_without_pairs) +
                  " of them with no pair counted";
  }
  lines.push_back(alignments);
  lines.push_back("sequences: " + count(totals.sequences));
  const Clustering clustering = chosen_clustering(options.counting);
  lines.push_back("clusters: " + count(totals.clusters) +
                  (clustering.enabled
                       ? " (single linkage at " +
                             shortest_text(clustering.identity) + "% identity)"
                       : " (no clustering: each sequence its own)"));
  lines.push_back("columns: " + count(totals.columns));
  lines.push_back("pair weight: " + shortest_text(counter.total_weight()) +
                  " (the 400 ordered weights as counted)");
  const double pseudocount = options.counting.pseudocount.value_or(0);
  lines.push_back("pseudocount: " + shortest_text(pseudocount) +
                  " (added to each of the 400 ordered weights)");
  lines.emplace_back(options.counts
                         ? "numbers: the weights, pseudocount added"
                         : "numbers: the frequencies, the weights over their "
                           "sum");
  add_entropy_line(lines, relative_entropy(counter.tables(pseudocount)));
  return lines;
}

void write_tables_of_alignments(const TablesToolOptions& options,
                                std::ostream& out) {
  PairCounter counter = make_counter(options);
  std::vector<std::string> files;
  for (const std::string& path : options.inputs) {
    InputFile file(path, ALIGNMENT_INPUT);
    counter.add_file(file.stream(), file.name());
    files.push_back(visible(file.name()));
  }
  write_counted(counter, options, files, out);
}

void write_tables_of_input(const TablesToolOptions& options,
                           std::ostream& out) {
  InputFile file(options.inputs.front(), ALIGNMENT_INPUT);
  ReadAhead ahead(file.stream());
  if (!ahead.holds_alignments()) {
    write_tables_of_stream(options, ahead.stream(), file.name(), out);
    return;
  }
  if (options.background) {
    throw ToolError::failed(file.name() +
                            " holds alignments; --background is for tables "
                            "and score matrices");
  }
  PairCounter counter = make_counter(options);
  counter.add_file(ahead.stream(), file.name());
  write_counted(counter, options, {visible(file.name())}, out);
}

}  // namespace raa
