// Runs a tool on an argument vector made of arbitrary bytes: words from a
// dictionary (the tool's own options, as its --help lists them, values at
// and beyond the ends of their ranges, lists repeated and out of order, real
// files of the tree, a folder, a missing file, "-"), words of the input's own
// bytes, and "--option=value" joins. Whatever the words, the run ends with
// status 0, 1, 2 or 255; every status but 0 comes with a message on
// standard error, all of whose lines end with a newline; a usage error
// (status 2) writes nothing on standard output; and the numbers the tools
// print are numbers, never nan or inf. raa-search's exact searches, which
// take seconds and have fuzz targets of their own, give way to quick
// stand-ins of the same shape.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/partitions/evaluation.hpp>

#include "check.hpp"
#include "raa-condense/command_line.hpp"
#include "raa-inspect/command_line.hpp"
#include "raa-kmers/command_line.hpp"
#include "raa-reduce/command_line.hpp"
#include "raa-search/command_line_detail.hpp"
#include "raa-seeds/command_line.hpp"
#include "raa-tables/command_line.hpp"
#include "search/compare_detail.hpp"

namespace raa::fuzz {
namespace {

using Run =
    std::function<int(int, const char* const*, std::ostream&, std::ostream&)>;

// The partition of the first k - 1 letters alone and the rest together: a
// result of the searches' shape, in no time.
ScoredPartition stand_in(const PairTables& tables, Objective objective,
                         std::size_t k) {
  ScoredPartition p;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    p.row[i] = static_cast<std::int32_t>(std::min(i, k - 1));
  }
  p.subsets = k;
  p.objective = objective;
  p.value = value_under(objective, p.row, tables);
  return p;
}

const detail::Searches STAND_INS{
    [](const PairTables& tables, const Goal& goal, const SubsetChoice& wanted,
       const SearchOptions&) {
      check_goal(goal);
      std::vector<ScoredPartition> results;
      for (const std::size_t k : wanted.counts()) {
        results.push_back(stand_in(tables, goal.objective, k));
      }
      return results;
    },
    [](const std::vector<PartitionRow>& rows, const PairTables& tables,
       Objective objective, const SearchOptions&) {
      return detail::compare_partitions(
          rows, tables, objective,
          [&](const std::vector<Comparison>& compared) {
            std::vector<ScoredPartition> best;
            for (const Comparison& c : compared) {
              best.push_back(stand_in(tables, objective, c.subsets));
            }
            return best;
          });
    }};

// The options that write files (raa-kmers', and the scheme files of
// raa-seeds and raa-search), which a run on the tree's
// paths would write over: the target leaves them out, and any vector that
// names one all the same is not run.
constexpr std::array<const char*, 4> WRITING_OPTIONS = {
    "--npy", "--features", "--rows", "--write-scheme"};

bool writes_files(const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(), [](const std::string& word) {
    return std::any_of(
        WRITING_OPTIONS.begin(), WRITING_OPTIONS.end(),
        [&word](const char* option) { return word.starts_with(option); });
  });
}

struct Tool {
  std::string name;
  Run run;
  bool prints_numbers;  // raa-reduce's FASTA may hold any text
  std::vector<std::string> options;
};

std::vector<Tool> make_tools() {
  std::vector<Tool> tools{
      {"raa-condense", run_condense, true, {}},
      {"raa-inspect", run_inspect, true, {}},
      {"raa-search",
       [](int argc, const char* const* argv, std::ostream& out,
          std::ostream& err) {
         return detail::run_search(argc, argv, out, err, false, STAND_INS);
       },
       true,
       {}},
      {"raa-tables", run_tables_tool, true, {}},
      {"raa-reduce", run_reduce, false, {}},
      {"raa-seeds",
       [](int argc, const char* const* argv, std::ostream& out,
          std::ostream& err) { return run_seeds(argc, argv, out, err); },
       true,
       {}},
      {"raa-kmers", run_kmers, true, {}},
  };
  // Each tool's options as its help lists them.
  const std::regex option("--[a-z][a-z-]*");
  for (Tool& tool : tools) {
    const char* argv[] = {tool.name.c_str(), "--help"};
    std::ostringstream out;
    std::ostringstream err;
    FUZZ_CHECK(tool.run(2, argv, out, err) == 0);
    const std::string help = out.str();
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it) {
      names.insert(it->str());
    }
    // raa-seeds' search of patterns may take its whole work budget, some 30 s
    // of a core and minutes under the sanitizers, past the target's timeout;
    // its model has a fuzz target of its own (seeds).
    // The design weighs up to its whole work budget too, and has a test of
    // its own against every pattern (tests/api/seeds/design_test.cpp).
    if (tool.name == "raa-seeds") {
      for (const char* long_run :
           {"--patterns", "--design", "--design-set", "--design-alphabet"}) {
        names.erase(long_run);
      }
    }
    // raa-kmers' files, and raa-seeds' and raa-search's scheme files,
    // would land on the tree's own (see writes_files).
    for (const char* writes : WRITING_OPTIONS) names.erase(writes);
    tool.options.assign(names.begin(), names.end());
  }
  return tools;
}

// Values that sit at the ends of the options' ranges or past them, lists as
// the options take them and as they must refuse them, and the names of the
// built-in backgrounds and objectives.
const std::vector<std::string> VALUES = {"0",
                                         "1",
                                         "2",
                                         "3",
                                         "19",
                                         "20",
                                         "21",
                                         "100",
                                         "101",
                                         "255",
                                         "256",
                                         "4096",
                                         "4097",
                                         "-1",
                                         "-0",
                                         "0.5",
                                         "1e-320",
                                         "1e308",
                                         "1e309",
                                         "nan",
                                         "inf",
                                         "-inf",
                                         "4294967296",
                                         "9999999999",
                                         "3,3",
                                         "3,2",
                                         "2,3",
                                         "1-20",
                                         "1,20",
                                         "0,5",
                                         ",",
                                         "",
                                         " ",
                                         "AST RQEK ND C G H ILMV FY P W",
                                         "ACDEFGHIKLMNPQRSTVWY",
                                         "AA",
                                         "AB",
                                         "robinson",
                                         "blosum62",
                                         "implied",
                                         "score",
                                         "information",
                                         "seeds",
                                         "1e-7",
                                         "11011",
                                         "-",
                                         "--",
                                         "-x",
                                         "--x",
                                         "--help",
                                         "--version"};

// Files of the tree of every kind the tools read, a folder and no file, and
// Debian's real files of those kinds where installed.
std::vector<std::string> files() {
  const std::string tree = RAA_SOURCE_DIR;
  std::vector<std::string> paths{
      tree + "/examples/published.txt",
      tree + "/examples/blosum62.qij",
      tree + "/tests/cli/raa-tables/uniform-matrix/uniform.mat",
      tree + "/tests/cli/raa-tables/uniform-matrix/uniform.bg",
      tree + "/tests/cli/raa-tables/alignment-stockholm/hand.sto",
      tree + "/tests/cli/raa-tables/alignment-gzip/hand.fa.gz",
      tree + "/tests/cli/raa-reduce/headers/input.fa",
      tree + "/tests/cli/raa-kmers/rules/input.fa",
      tree + "/tests/cli/raa-kmers/svmlight-labels/labels.txt",
      tree + "/examples",
      tree + "/no such file",
  };
  for (const char* debian :
       {"/usr/share/ncbi/data/BLOSUM62",
        "/usr/share/doc/hmmer/examples/tutorial/globins4.sto",
        "/usr/share/doc/hmmer/examples/tutorial/HBB_HUMAN"}) {
    if (std::filesystem::exists(debian)) paths.emplace_back(debian);
  }
  return paths;
}

constexpr std::size_t MOST_WORDS = 12;

std::vector<std::string> words_of(const std::uint8_t* data, std::size_t size,
                                  const Tool& tool,
                                  const std::vector<std::string>& paths) {
  std::size_t at = 1;
  const auto next = [&]() -> unsigned { return at < size ? data[at++] : 0; };
  std::vector<std::string> words{tool.name};
  while (at < size && words.size() <= MOST_WORDS) {
    const unsigned kind = next();
    const unsigned pick = next();
    switch (kind % 5) {
      case 0:
      case 1:
        if (!tool.options.empty()) {
          words.push_back(tool.options[pick % tool.options.size()]);
        }
        break;
      case 2:
        words.push_back(VALUES[pick % VALUES.size()]);
        break;
      case 3:
        words.push_back(paths[pick % paths.size()]);
        break;
      case 4: {
        // Bytes of the input as a word, or joined to the word before it by
        // '=' as "--option=value".
        std::string word;
        for (unsigned n = pick % 16; n > 0 && at < size; --n) {
          word += static_cast<char>(next());
        }
        if ((kind & 0x80) != 0 && words.size() > 1) {
          words.back() += "=" + word;
        } else {
          words.push_back(word);
        }
        break;
      }
    }
  }
  return words;
}

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether `text` holds nan or inf, in any case, as a word of its own.
FUZZ_MODEL bool holds_nan_or_inf(std::string_view text) {
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    std::string word(text.substr(i, 3));
    for (char& c : word) c = static_cast<char>(c | 0x20);
    if ((word == "nan" || word == "inf") && (i == 0 || !letter(text[i - 1])) &&
        (i + 3 == text.size() || !letter(text[i + 3]))) {
      return true;
    }
  }
  return false;
}

void check_input(const std::uint8_t* data, std::size_t size) {
  static const std::vector<Tool> tools = make_tools();
  static const std::vector<std::string> paths = files();
  if (size == 0) return;
  const Tool& tool = tools[data[0] % tools.size()];
  const std::vector<std::string> words = words_of(data, size, tool, paths);
  if (writes_files(words)) return;
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      tool.run(static_cast<int>(argv.size()), argv.data(), out, err);
  FUZZ_CHECK(status == 0 || status == 1 || status == 2 || status == 255);
  const std::string said = err.str();
  if (status != 0) FUZZ_CHECK(!said.empty());
  FUZZ_CHECK(said.empty() || said.back() == '\n');
  if (status == 2) FUZZ_CHECK(out.str().empty());
  if (tool.prints_numbers) FUZZ_CHECK(!holds_nan_or_inf(out.str()));
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // "-" reads standard input: an empty one, whatever runs the fuzzer.
  const int empty = open("/dev/null", O_RDONLY);
  if (empty >= 0) dup2(empty, STDIN_FILENO);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(data, size);
  return 0;
}
