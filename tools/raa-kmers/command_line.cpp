/*
 * Turns a command line into a matrix of k-mer and gap features. The options are bound to fields of
 * Options, checks refuse bad combinations and fill in default output paths, then count builds a
 * feature layout from the chosen alphabets, lengths and gaps and streams the FASTA inputs through
 * one FeatureWriter. Options carries the state between these stages, and count relies on the
 * checks having run, since it does not test the number lists again. Output files take their final
 * names only after the writer has ended without an error.
 */
#include "command_line.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <raa/alignments/pair_counts.hpp>
#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/kmers/fasta_features.hpp>
#include <raa/kmers/feature_output.hpp>
#include <raa/kmers/features.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/search/search.hpp>

#include "cli/command_line.hpp"
#include "cli/option_groups.hpp"
#include "cli/tool_start.hpp"
#include "output_files.hpp"

namespace raa {
namespace {

// Lengths and gaps stay as the texts given and become numbers in count. features and rows may be
// set without their options: --npy gives them default paths.
struct Options {
  AlphabetChoice alphabet;
  std::vector<std::string> lengths;
  std::vector<std::string> gaps;
  bool counts = false;
  bool frequencies = false;
  bool svmlight = false;
  std::optional<std::string> npy;
  std::optional<std::string> labels;
  std::optional<std::string> features;
  std::optional<std::string> rows;
  std::optional<unsigned> threads;
  std::vector<std::string> files;
};

// "3", "1-3", "0,2,5" or a mix such as "0-2,5": whole numbers from `low` to
// `high`, in order, each once; nothing for any other text.
std::optional<std::vector<unsigned>> number_list(std::string_view text,
                                                 unsigned low, unsigned high) {
  // For "0-2,5" the first pass takes "0-2" and adds 0, 1 and 2; the second takes "5" as both ends
  // and adds 5. For "2,1-3" the numbers gathered are 2, 1, 2, 3, and the sort and unique at the
  // end leave 1, 2, 3.
  std::vector<unsigned> numbers;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // In the last item comma is npos, and substr stops at the end of the text. start is at most
    // text.size(), even after a trailing comma, so substr does not throw.
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    const auto first = whole_number(item.substr(0, dash), low, high);
    const auto last = dash == std::string_view::npos
                          ? first
                          : whole_number(item.substr(dash + 1), low, high);
    // An item such as "3-1" makes the whole text invalid, not just itself. The bounds also keep
    // the loop below to at most high - low + 1 numbers.
    if (!first || !last || *first > *last) return std::nullopt;
    for (unsigned n = *first; n <= *last; ++n) numbers.push_back(n);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// Joins the lists of a repeated option in the order given. Each text must already have passed
// number_list with the same bounds, as the option's own checker in declare sees to, because the
// result is dereferenced without a test.
std::vector<unsigned> all_numbers(const std::vector<std::string>& texts,
                                  unsigned low, unsigned high) {
  std::vector<unsigned> numbers;
  for (const std::string& text : texts) {
    const auto listed = number_list(text, low, high);
    numbers.insert(numbers.end(), listed->begin(), listed->end());
  }
  return numbers;
}

// STEM.features.tsv and STEM.rows.tsv beside STEM.npy.
std::string beside(const std::string& npy, std::string_view what) {
  std::string stem = npy;
  // "out.npy" and "out" both give "out.features.tsv" for "features"; another ending is kept, so
  // "out.bin" gives "out.bin.features.tsv".
  if (stem.ends_with(".npy")) stem.resize(stem.size() - 4);
  return stem + "." + std::string(what) + ".tsv";
}

// Binds the options to fields of options and leaves lambdas in line that refer to it, so options
// must outlive line. Conflicts between two flags go to exclusive; what depends on the values given
// goes to the two checks.
void declare(CommandLine& line, Options& options) {
  const AlphabetOptions alphabet =
      add_alphabet_options(line, options.alphabet, FileLines::every);
  const std::string most_k = std::to_string(MAX_KMER_LENGTH);
  const std::string most_gap = std::to_string(MAX_GAP);
  Option* length = line.texts(
      "-k, --kmer K", options.lengths, "a k-mer length",
      "a length from 1 to " + most_k + ", or a range such as 1-3",
      [](const std::string& text) {
        return number_list(text, 1, MAX_KMER_LENGTH).has_value();
      },
      "count the k-mers of length K, G^K features under G groups, at most "
      "16777216 (2^24) in all, so K is at most 5 under 20 groups, 7 under 10 "
      "and 24 under 2; a range such as 1-3 or a list 1,2 for several, or "
      "repeat it");
  Option* gap = line.texts(
      "--gap G", options.gaps, "a gap",
      "a gap from 0 to " + most_gap + ", or a range such as 0-3",
      [](const std::string& text) {
        return number_list(text, 0, MAX_GAP).has_value();
      },
      "count the pairs of residues G apart (0 to " + most_gap +
          "; 0 for neighbours), G^2 features under G groups; a range such as "
          "0-3 or a list for several, or repeat it");
  Option* counts = line.flag("--counts", options.counts,
                             "each feature's count in the sequence (the "
                             "default)");
  Option* frequencies = line.flag(
      "--frequencies", options.frequencies,
      "each count divided by the k-mers of its kind the sequence has, 0 "
      "where it has none");
  Option* svmlight = line.flag(
      "--svmlight", options.svmlight,
      "write the svmlight (LIBSVM) format, the features that are not 0 of "
      "each sequence, in place of the TSV table");
  Option* npy = line.text(
      "--npy FILE", options.npy, "a file",
      "write the matrix to FILE in NumPy's .npy form (uint32 counts or "
      "float32 frequencies), the feature names and the rows beside it, and "
      "nothing on standard output");
  line.text("--labels FILE", options.labels, "a file",
            "the label of each sequence by its id, lines 'ID LABEL': "
            "svmlight's first column, and a column of the TSV table and the "
            "rows file");
  line.text("--features FILE", options.features, "a file",
            "write the feature names to FILE, one a line after the header "
            "'feature' (with --npy FILE, STEM.features.tsv by default)");
  line.text("--rows FILE", options.rows, "a file",
            "write the id, label, length and totals of each sequence to FILE "
            "(with --npy FILE, STEM.rows.tsv by default)");
  add_threads_option(
      line, options.threads,
      "worker threads, 1 to 4096, or 0 for one per core up to 8 (the "
      "default); the output is the same for every N");
  line.positionals(options.files);
  line.exclusive(counts, frequencies);
  line.exclusive(svmlight, npy);
  line.check([&options, length, gap] {
    if (!length->given() && !gap->given()) {
      throw ToolError::usage("nothing to count is given (-k or --gap)");
    }
    if (options.npy && *options.npy == "-") {
      throw ToolError::usage(
          "--npy needs a file it can seek in, not standard output");
    }
    for (const auto* path : {&options.features, &options.rows}) {
      if (*path && **path == "-") {
        throw ToolError::usage(
            std::string(path == &options.features ? "--features" : "--rows") +
            " needs a file, not standard output");
      }
    }
    // An empty file list means standard input, just as "-" does, so --labels - without a FASTA
    // file names standard input twice. A null pointer marks an input that does not use it.
    static const std::string dash = "-";
    const bool fasta_from_standard_input =
        options.files.empty() ||
        std::find(options.files.begin(), options.files.end(), dash) !=
            options.files.end();
    check_one_standard_input(
        {{"--alphabet-file",
          options.alphabet.file ? &*options.alphabet.file : nullptr},
         {"--labels", options.labels ? &*options.labels : nullptr},
         {"the FASTA", fasta_from_standard_input ? &dash : nullptr}});
  });
  line.check([&options] {
    // Two outputs of one name would write over each other.
    std::vector<std::pair<std::string, std::string>> outputs;
    if (options.npy) outputs.emplace_back("--npy", *options.npy);
    for (auto [path, name, kind] :
         {std::tuple{&options.features, "--features", "features"},
          std::tuple{&options.rows, "--rows", "rows"}}) {
      // A path given by the user wins; without one, --npy out.npy sets features to
      // out.features.tsv and rows to out.rows.tsv. With neither, the field stays empty and count
      // does not write that file.
      if (*path) {
        outputs.emplace_back(name, **path);
      } else if (options.npy) {
        *path = beside(*options.npy, kind);
        outputs.emplace_back(std::string("the ") + kind + " beside --npy",
                             **path);
      }
    }
    // Default paths take part too: --npy m.npy with --rows m.features.tsv is refused, because the
    // features beside m.npy have that same name.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      for (std::size_t j = i + 1; j < outputs.size(); ++j) {
        if (outputs[i].second == outputs[j].second) {
          throw ToolError::usage(outputs[i].first + " and " + outputs[j].first +
                                 " both write " + outputs[i].second);
        }
      }
    }
  });
  line.usage(alphabet.usage +
             " [--kmer...] [--gap...] [--counts | --frequencies] [--svmlight "
             "| --npy] [--labels] [--features] [--rows] [--threads] "
             "[FASTA...]");
}

// The alphabets chosen, each checked as raa-reduce and raa-seeds check
// theirs, with the prefixes that keep their names apart.
std::vector<FeatureAlphabet> chosen_feature_alphabets(const Options& options,
                                                      std::ostream& err) {
  const std::vector<LineReport> lines =
      reducing_alphabets(options.alphabet, err);
  const std::vector<std::string> prefixes = alphabet_prefixes(lines);
  std::vector<FeatureAlphabet> alphabets;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    alphabets.push_back({lines[i].partition, prefixes[i]});
  }
  return alphabets;
}

// The alphabets, the feature layout and the labels are settled before an output file is opened, so
// a request refused there creates none.
int count(const Options& options, std::ostream& out, std::ostream& err) {
  FeatureRequest request;
  request.alphabets = chosen_feature_alphabets(options, err);
  request.lengths = all_numbers(options.lengths, 1, MAX_KMER_LENGTH);
  request.gaps = all_numbers(options.gaps, 0, MAX_GAP);
  std::optional<FeatureLayout> layout;
  try {
    // The request is moved into the layout and must not be read after this line.
    layout.emplace(std::move(request));
  } catch (const FeatureError& error) {
    throw ToolError::refused(error.what());
  }
  std::optional<Labels> labels;
  if (options.labels) labels = Labels::read(*options.labels);

  FeatureOutput output;
  output.format = options.npy        ? FeatureFormat::npy
                  : options.svmlight ? FeatureFormat::svmlight
                                     : FeatureFormat::tsv;
  output.frequencies = options.frequencies;
  output.labels = labels ? &*labels : nullptr;
  // Every file is written beside its name and takes it at the end.
  std::vector<std::unique_ptr<OutputFile>> files;
  // Returns null for a path not set. The vector holds pointers because an OutputFile can be
  // neither copied nor moved, and because the raw pointers handed out here must stay valid as the
  // vector grows. Leaving count by an exception destroys the files uncommitted, which removes the
  // temporary ones.
  const auto open = [&files](const std::optional<std::string>& path) {
    if (!path) return static_cast<OutputFile*>(nullptr);
    files.push_back(std::make_unique<OutputFile>(*path));
    return files.back().get();
  };
  OutputFile* matrix = open(options.npy);
  OutputFile* names = open(options.features);
  OutputFile* rows = open(options.rows);
  // With --npy the matrix goes to its file, otherwise to out. The writer is declared after files
  // and so is destroyed before the streams it was given.
  FeatureWriter writer(*layout, output,
                       matrix != nullptr ? matrix->stream() : out,
                       rows != nullptr ? &rows->stream() : nullptr);
  try {
    if (names != nullptr) write_feature_names(*layout, names->stream());
    writer.begin();
    const std::vector<std::string> stdin_only{"-"};
    const auto& inputs = options.files.empty() ? stdin_only : options.files;
    const unsigned lanes = options.threads.value_or(0);
    for (const std::string& file : inputs) {
      // A file opens only when its turn comes, as with cat.
      InputFile input(file, {.dash_is_standard_input = true, .gzip = true});
      warn_of_nucleotides({count_fasta(input, *layout, writer, lanes)}, err,
                          COUNTED_KMERS);
    }
    // Inside the try, so that a write failing only at the end is also reported under its file's
    // name.
    writer.end();
  } catch (const WriteError&) {
    // A file's failure is told by its name, not as standard output's.
    for (const auto& file : files) {
      // A stream that failed is no longer good, which finds the file to name. When all the files
      // are good, the exception goes on unchanged.
      if (!file->stream().good()) {
        throw ToolError::failed("cannot write " + file->path());
      }
    }
    throw;
  }
  for (const auto& file : files) file->commit();
  flush_output(out);
  return 0;
}

}  // namespace

int run_kmers(int argc, const char* const* argv, std::ostream& out,
              std::ostream& err) {
  // Declared before line, which refers to it; count reads the values that parsing and the checks
  // leave here.
  Options options;
  CommandLine line(
      "raa-kmers",
      "Counts the reduced k-mers (-k) and the pairs of groups G residues "
      "apart (--gap) of every FASTA record (standard input when no file or "
      "'-' is given; gzip recognised by its magic bytes), under one alphabet "
      "or several side by side, and writes them as features for machine "
      "learning: a TSV table with a header (the default), svmlight "
      "(--svmlight) or a NumPy .npy file (--npy). Residues are grouped as "
      "raa-reduce(1) maps them; X and every byte that is no letter break "
      "k-mers (see raa-kmers(1)).");
  declare(line, options);
  return run_tool(
      argc, argv, line, [&] { return count(options, out, err); }, out, err);
}

}  // namespace raa
