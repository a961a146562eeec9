/*
 * Turns alignments into scored amino-acid pair tables and decides whether an input file holds
 * alignments or ready-made tables. Each counting path checks the options, feeds a PairCounter and
 * ends in alignment_tables, which derives frequencies, scaled tables and entropy from the
 * counter's weights. read_input_tables looks at the start of the input first and hands alignments
 * to count_alignment_stream.
 */
#include <raa/alignments/alignment_tables.hpp>
#include <raa/alignments/read_ahead.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/tables/scaling.hpp>
#include <raa/tables/tables_input.hpp>

namespace raa {

void check_count_options(const CountOptions& options) {
  check_clustering(options.clustering);
  check_pseudocount(options.pseudocount);
}

AlignmentTables alignment_tables(const PairCounter& counter,
                                 const CountOptions& options) {
  AlignmentTables counted;
  counted.options = options;
  // Throws when no pair was counted, even with a pseudocount above 0, so the steps below have a
  // positive sum to divide by.
  counted.weights = counter.weights_with(options.pseudocount);
  counted.files = counter.files();
  counted.totals = counter.totals();
  // The total and the letters without weight come from the raw counts; the pseudocount enters only
  // the weights and what follows from them.
  counted.pair_weight = counter.total_weight();
  counted.letters_without_weight = counter.letters_without_weight();
  counted.frequencies = unit_sum(counted.weights);
  counted.tables = scaled_tables(counted.frequencies);
  counted.entropy =
      relative_entropy(counted.tables.f, row_sums(counted.tables.f));
  return counted;
}

// Five files a to e at 62% identity with pseudocount 1 give "alignments a, b, c and 2 more (single
// linkage at 62% identity, pseudocount 1)".
std::string counted_source(const AlignmentTables& counted) {
  constexpr std::size_t NAMED = 3;
  const std::vector<CountedFile>& files = counted.files;
  std::string text = "alignments ";
  for (std::size_t k = 0; k < files.size() && k < NAMED; ++k) {
    text += (k == 0 ? "" : ", ") + visible(files[k].name);
  }
  if (files.size() > NAMED) {
    text += " and " + std::to_string(files.size() - NAMED) + " more";
  }
  const CountOptions& options = counted.options;
  text += options.clustering.enabled
              ? " (single linkage at " +
                    shortest_text(options.clustering.identity) + "% identity"
              : " (no clustering";
  if (options.pseudocount != 0) {
    text += ", pseudocount " + shortest_text(options.pseudocount);
  }
  if (options.lowercase == Lowercase::aligned) {
    text += ", lower case read as upper case";
  }
  return text + ")";
}

AlignmentTables count_alignment_files(const std::vector<std::string>& paths,
                                      const CountOptions& options) {
  // Checked before any file is opened, since the pseudocount is otherwise not looked at until all
  // the counting is done.
  check_count_options(options);
  // One counter sums the weights of all files, but clusters and pairs form within one alignment at
  // a time. An empty list of paths ends in the error for no pairs.
  PairCounter counter(options.clustering, options.lowercase);
  for (const std::string& path : paths) {
    InputFile file(path);
    counter.add_file(file.stream(), file.name());
  }
  return alignment_tables(counter, options);
}

AlignmentTables count_alignment_stream(std::istream& in, std::string_view name,
                                       const CountOptions& options) {
  check_count_options(options);
  PairCounter counter(options.clustering, options.lowercase);
  counter.add_file(in, name);
  return alignment_tables(counter, options);
}

InputTables read_input_tables(const std::string& path,
                              const std::optional<Background>& background,
                              const CountOptions& options) {
  check_count_options(options);
  InputFile file(path);
  ReadAhead ahead(file.stream());
  InputTables input;
  if (!ahead.holds_alignments()) {
    input.loaded =
        read_tables(ahead.stream(), file.name(), background, INPUT_TABLES_READ);
    return input;
  }
  if (background) throw BackgroundForAlignmentsError(file.name());
  input.counted = count_alignment_stream(ahead.stream(), file.name(), options);
  input.loaded = with_background(input.counted->tables, {});
  return input;
}

BackgroundForAlignmentsError::BackgroundForAlignmentsError(
    std::string_view name)
    : Error(std::string(name) +
            " holds alignments; --background is for tables and score "
            "matrices") {}

}  // namespace raa
