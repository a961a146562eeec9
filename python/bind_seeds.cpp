// raa's functions over the seeds library: what a seed and an alphabet give
// a k-mer search by the model (raa.seed_statistics, raa.SeedStatistics),
// seeding schemes (raa.Scheme, raa.scheme_statistics), a database and its
// index (raa.SeedDatabase, raa.SeedIndex, raa.adaptive_model), what seeds
// find on alignments (raa.observed_seeds, raa.observed_scheme,
// raa.ObservedSeeds) and the design (raa.design_seeds): the numbers of
// raa-seeds. The rules are the library's (seeds/plan.hpp and the others);
// this file converts and releases the interpreter.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/io/file_input.hpp>
#include <raa/partitions/format.hpp>
#include <raa/seeds/database.hpp>
#include <raa/seeds/design.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/observed.hpp>
#include <raa/seeds/plan.hpp>
#include <raa/seeds/scheme.hpp>
#include <raa/seeds/scheme_model.hpp>

#include "bind.hpp"
#include "convert.hpp"
#include "repr.hpp"

namespace raa::python {
namespace {

// Shared by the three places here that open files: observe, the SeedDatabase constructor and
// design_seeds. Each passes it to InputFile, so '-' and gzip mean the same for alignments as for a
// database; a change here changes all of them together.
constexpr InputOptions INPUT{.dash_is_standard_input = true, .gzip = true};

// LAST's -m when neither max_matches= nor the scheme's #lastal line says.
constexpr std::uint64_t LAST_MAX_MATCHES = 10;

// The names a SeedPlan puts into its messages, here the Python arguments of seed_statistics and
// observed_seeds. The initializer is positional, so the strings must stay in the order PlanWords
// takes them; a swap would compile and only make a message name the wrong argument.
const PlanWords PYTHON_WORDS{"seed", "chance", "patterns", "length", "symbols"};
// The same for the design: design_seeds passes it both to check_design and to the library's
// search, so that an error from either speaks of the same arguments. Positional as well.
const DesignWords PYTHON_DESIGN_WORDS{"span",   "patterns", "best_subsets",
                                      "chance", "symbols",  "joint"};

// Turns a threads= argument into a count of at least 1. A count of 0 means one per core, but the
// standard lets hardware_concurrency return 0 where it cannot tell, hence the max: 8 cores give 8,
// an unknown number gives 1, and threads=3 stays 3 on either machine.
unsigned threads_of(const Threads& threads) {
  return threads.count != 0 ? threads.count
                            : std::max(1U, std::thread::hardware_concurrency());
}

// A PlanError in Python's voice, as the library words it.
template <class Work>
auto planned(const Work& work) {
  // Runs `work` at once and hands its result back by value. Only a PlanError is caught; other
  // exceptions pass through untouched. It may be called with the interpreter released:
  // py::value_error is a plain C++ exception until pybind11 translates it, which happens after
  // unwinding has taken the interpreter back.
  try {
    return work();
  } catch (const PlanError& e) {
    throw py::value_error(e.what());
  }
}

// Arguments taken as they come and checked here, with the types help()
// shows.
using SeedArgument = Typed<"str | bytes | Sequence[str | bytes] | None">;
using SymbolsArgument = Typed<"dict[str, str] | None">;
using SchemeArgument = Typed<"Scheme">;
using AlphabetArgument = Typed<"str | bytes | Sequence[int] | None">;

// raa.Scheme.
struct PyScheme {
  Scheme scheme;
};

// raa.SeedStatistics: an alphabet with its seed (or set) under the model.
struct Statistics {
  std::string alphabet;  // subsets_text of the normalized row
  std::int32_t subsets = 0;
  // p and s, filled for every row, also one without a scheme, since they depend on the alphabet
  // and the tables alone.
  SeedProbabilities probabilities;
  std::optional<Scheme> scheme;  // none where the chance is out of reach
  // This and sensitivity mean something only while `scheme` is set. Without one they stay 0, which
  // would read as a real result, so the properties and repr_of test `scheme` first and give None.
  double chance_hits = 0;
  double sensitivity = 0;
  std::size_t length = 0;
  // Copied from the planned row; it can be set although no whole weight was found, so it is not
  // tied to `scheme` as the two numbers above are.
  std::optional<double> budget_weight;
};

// raa.SchemeStatistics.
struct PySchemeStatistics {
  // Kept beside the numbers because they carry no names: statistics.symbols[i] belongs to
  // scheme.symbols[i], and the `symbols` property joins the two by index. Replacing one without
  // the other would mislabel the values.
  Scheme scheme;
  SchemeStatistics statistics;
};

// raa.SeedDatabase and raa.SeedIndex.
struct PyDatabase {
  // A shared pointer, so that copying the wrapper copies no sequences, and an index or a design
  // can be handed the same database that Python holds.
  std::shared_ptr<SeedDatabase> database;
};
struct PyIndex {
  // The pointee is const: one index can serve several observed_scheme calls, each taking its own
  // share of the pointer, and none of them can change it for the others.
  std::shared_ptr<const SchemeIndex> index;
};

// raa.AdaptiveModel.
struct PyAdaptiveModel {
  AdaptiveModel model;
  // The limit the model was computed at, after max_matches_of has resolved None; kept so that the
  // attribute and the repr show the number used and not the argument as given.
  std::uint64_t max_matches = 0;
};

// raa.ObservedSeeds: what the seed found on alignments.
struct Observed {
  std::string alphabet;
  Scheme scheme;
  ObservedCounts counts;
  // Whether deciles were asked for. The counts have decile arrays either way, so the by_identity
  // property needs this flag to tell "not asked" (an empty list) from ten deciles.
  bool by_identity = false;
  // Set by observed_scheme when it has an index, and left empty by observed_seeds. Its presence is
  // what marks a result as one of adaptive matches, in the max_matches property and in repr_of.
  std::optional<std::uint64_t> max_matches;  // adaptive
  // The files and the number of alignments are filled in by observe, from the one pass over the
  // input that all probes of a call share.
  std::vector<std::string> files;
  std::size_t alignments = 0;
};

// raa.DesignResult.
struct PyDesign {
  DesignResult result;
};

// Entry d names the decile counted in decile_pairs[d] and decile_found[d]. The array is sized by
// IDENTITY_DECILES: were that constant raised, the added entries would be null pointers with no
// error from the compiler, so the two must be changed together.
constexpr const char* DECILES[IDENTITY_DECILES] = {
    "0-10",  "10-20", "20-30", "30-40", "40-50",
    "50-60", "60-70", "70-80", "80-90", "90-100"};

// The namedtuple class, set once by bind_seeds and null before that. It is a bare pointer that
// owns one reference and is not given back: a static py::object would run its destructor at
// process exit, when the interpreter may already be gone.
PyObject* identity_decile_type = nullptr;

// Makes the class by calling collections.namedtuple. The order of the fields is the order in which
// the by_identity property passes its values. module="raa" sets __module__, and pickle looks a
// class up by that name, so raa.IdentityDecile has to be reachable under it.
py::object identity_decile_class() {
  const py::object type =
      py::module_::import("collections")
          .attr("namedtuple")(
              "IdentityDecile",
              py::make_tuple("identity", "pairs", "found", "observed"),
              py::arg("module") = "raa");
  type.attr("__doc__") =
      "The pairs of one identity decile, as raa-seeds --by-identity gives "
      "them: the decile ('20-30': from 20% up to, not including, 30%; "
      "'90-100' includes 100%), the pairs, those found, and found / pairs "
      "(None without pairs).";
  return type;
}

// A seed= argument: a str, or for several rows a list of strs; `many`
// tells which it was. "seed is a str of 1s and 0s, not int".
std::vector<std::string> seeds_of(py::handle seed, bool& many) {
  // Set before any return, so that the caller may read it whatever was passed. None leaves it
  // false and gives no seeds, which is how a call with chance= alone ends up with a single result
  // and not a list.
  many = false;
  const auto one = [](py::handle item) {
    // Tested before the conversion so that a wrong item, alone or inside a list, gets a message
    // that says what a seed looks like and which type came instead.
    if (!py::isinstance<py::str>(item) && !py::isinstance<py::bytes>(item)) {
      throw py::type_error(
          "seed is a str of 1s and 0s (or of symbols, a set with commas), "
          "or a list of them, not " +
          type_name(item));
    }
    return to_text(item).bytes;
  };
  if (seed.is_none()) return {};
  // Only a list or a tuple means several seeds; a str is a sequence in Python too and must not be
  // split into characters. Any other iterable falls through to `one` and is refused as a
  // TypeError. A list of one seed still sets `many`, so its result stays a list.
  if (py::isinstance<py::list>(seed) || py::isinstance<py::tuple>(seed)) {
    many = true;
    std::vector<std::string> seeds;
    for (const py::handle item : seed) seeds.push_back(one(item));
    return seeds;
  }
  return {one(seed)};
}

// symbols=: a mapping of one-character names to groupings, as --symbol
// NAME=GROUPING.
std::vector<std::string> symbols_of(py::handle symbols) {
  // Stays empty for None, which the plan then sees as no added symbols, the same as for an empty
  // dict.
  std::vector<std::string> texts;
  if (symbols.is_none()) return texts;
  if (!py::isinstance<py::dict>(symbols)) {
    throw py::type_error(
        "symbols is a dict of one-character names to groupings, not " +
        type_name(symbols));
  }
  // The borrow does no check of its own, so it relies on the isinstance test above. Entries come
  // in the dict's insertion order, and each becomes one text: {"x": "AG"} gives "x=AG". The name's
  // length and the grouping are not looked at here; the text goes on for parsing as it stands.
  for (const auto& [name, grouping] :
       py::reinterpret_borrow<py::dict>(symbols)) {
    if (!py::isinstance<py::str>(name) || !py::isinstance<py::str>(grouping)) {
      throw py::type_error("symbols maps str to str, not " + type_name(name) +
                           " to " + type_name(grouping));
    }
    texts.push_back(to_text(name).bytes + "=" + to_text(grouping).bytes);
  }
  return texts;
}

// Unwraps the number and refuses only one that does not fit a long long. The range is not checked:
// length_of adds that, while seed_statistics hands the raw value to its SeedPlan.
long long length_value(const Whole<"length">& length) {
  if (!length.value) {
    throw py::value_error("length is from 1 to " +
                          std::to_string(MAX_REGION_LENGTH) +
                          ", not beyond a long long");
  }
  return *length.value;
}

// The checked form of length_value, for callers that pass the length straight to the model with no
// SeedPlan between. MAX_REGION_LENGTH itself is allowed, 0 is not.
std::size_t length_of(const Whole<"length">& length) {
  const long long value = length_value(length);
  // Compared as signed numbers, before the cast to std::size_t: a length of -1 would turn into a
  // huge unsigned value, and the message could no longer show what was given.
  if (value < 1 || value > static_cast<long long>(MAX_REGION_LENGTH)) {
    throw py::value_error("length is from 1 to " +
                          std::to_string(MAX_REGION_LENGTH) + ", not " +
                          std::to_string(value));
  }
  return static_cast<std::size_t>(value);
}

// Resolves the limit in a fixed order: the argument, then the scheme's own #lastal setting, then
// LAST_MAX_MATCHES. With a scheme that says 20, max_matches=5 gives 5 and None gives 20; with one
// that says nothing, None gives 10.
std::uint64_t max_matches_of(const WholeOrNone<"max_matches">& m,
                             const Scheme& scheme) {
  if (!m.given) return scheme.lastal_max_matches().value_or(LAST_MAX_MATCHES);
  // Here the argument was given, so an empty value means a number too large for a long long and
  // not None. The test for it comes first because the second operand dereferences it. After the
  // check the value is at least 1, so the cast to unsigned below keeps it.
  if (!m.value || *m.value < 1) {
    throw py::value_error("max_matches is a whole number from 1, not " +
                          (m.value ? std::to_string(*m.value)
                                   : std::string("beyond a long long")));
  }
  return static_cast<std::uint64_t>(*m.value);
}

// For the reprs: an empty optional is printed as Python's None, so that a ratio without a
// denominator is not shown as a number.
std::string optional_number(const std::optional<double>& value) {
  return value ? number(*value) : "None";
}

// Prints the numbers under their attribute names. match and chance appear always, while those that
// need a seed go through the lambda below.
std::string repr_of(const Statistics& s) {
  // Prints None for a row without a scheme, where the stored value is just the initial 0. This
  // keeps the repr in step with the chance_hits and sensitivity properties, which make the same
  // test.
  const auto seed_number = [&s](double value) {
    return s.scheme ? number(value) : std::string("None");
  };
  return "SeedStatistics(alphabet=" + quoted(s.alphabet) +
         ", seed=" + (s.scheme ? quoted(s.scheme->text()) : "None") +
         ", match=" + number(s.probabilities.match) +
         ", chance=" + number(s.probabilities.chance) +
         ", chance_hits=" + seed_number(s.chance_hits) +
         ", sensitivity=" + seed_number(s.sensitivity) +
         ", length=" + std::to_string(s.length) + ")";
}

// The two kinds of result share the start of the text and differ in its end.
std::string repr_of(const Observed& o) {
  std::string text = "ObservedSeeds(alphabet=" + quoted(o.alphabet) +
                     ", seed=" + quoted(o.scheme.text()) +
                     ", pairs=" + std::to_string(o.counts.pairs) +
                     ", found=" + std::to_string(o.counts.found) +
                     ", observed=" + optional_number(o.counts.observed());
  // An adaptive result shows its limit and cost, a result at fixed placements its observed chance.
  // The other figure would be None in each case, so it is left out.
  if (o.max_matches) {
    return text + ", max_matches=" + std::to_string(*o.max_matches) +
           ", cost=" + optional_number(o.counts.cost()) + ")";
  }
  return text +
         ", observed_chance=" + optional_number(o.counts.observed_chance()) +
         ")";
}

std::string repr_of(const Scheme& scheme) {
  // Appended piece by piece: gcc 12 warns of a chain of + on strings here.
  std::string symbols;
  // Written as (name, groups) pairs in the scheme's order, the same form the `symbols` property
  // returns and not the dict the constructor takes. The #lastdb and #lastal lines are not part of
  // the repr, so two schemes that print alike may still carry different options.
  for (const SeedSymbol& s : scheme.symbols) {
    if (!symbols.empty()) symbols += ", ";
    symbols += '(';
    symbols += quoted(std::string(1, s.name));
    symbols += ", ";
    symbols += quoted(subsets_text(s.grouping));
    symbols += ')';
  }
  std::string patterns;
  // Goes by index because pattern_text takes a pattern's number; it gives the symbols' names back,
  // as a user would type them.
  for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
    if (p > 0) patterns += ", ";
    patterns += quoted(scheme.pattern_text(p));
  }
  std::string text = "Scheme(patterns=[";
  text += patterns;
  text += "], symbols=[";
  text += symbols;
  text += "])";
  return text;
}

// A count the library holds as a double, exact below 2^53, as an int.
py::int_ whole(double count) { return py::int_(py::float_(count)); }

// Builds the list through text_of rather than pybind11's own conversion of strings, so file names
// and option lines become Python text by the same rule as the other texts here. The order of the
// items is kept.
py::list texts(const std::vector<std::string>& items) {
  py::list list;
  for (const std::string& item : items) list.append(text_of(item));
  return list;
}

// The scheme of a str (a pattern or a set over 1 and 0 with `alphabet` as
// 1), or of a raa.Scheme.
Scheme scheme_argument(py::handle scheme) {
  // The type is tested first so that a wrong argument gets this message and not pybind11's cast
  // error. None fails too, which observed_scheme relies on when it has no index. What comes back
  // is a copy, so callers can work on it with the interpreter released.
  if (py::isinstance<PyScheme>(scheme))
    return scheme.cast<const PyScheme&>().scheme;
  throw py::type_error("scheme is a raa.Scheme, not " + type_name(scheme));
}

// Counts every probe over all the files in a single pass, then returns `o` with the counts of
// probe 0. If `others` is given, its entry i receives the counts of probe i, so it must not be
// longer than `probes`. `o` is taken by value, which lets observed_seeds pass results[0] and the
// whole vector at once.
Observed observe(Observed o, const std::vector<SeedProbe>& probes,
                 const Paths& alignments, const ObservedOptions& options,
                 std::vector<Observed>* others = nullptr) {
  if (alignments.files.empty())
    throw py::value_error("no alignment file given");
  // These outlive the observer on purpose: it is gone when the released block ends, and the
  // warnings made from these lists need the interpreter.
  std::vector<LoneAlignment> lone;
  std::vector<CountedFile> files;
  std::vector<ObservedCounts> counts;
  {
    // Reading and counting touch no Python object, so other Python threads can run meanwhile.
    // Nothing inside this block may call into Python, which is why even the warnings wait until
    // after it.
    py::gil_scoped_release release;
    // One observer for all probes, so each file is read once however many seeds there are.
    // Standard input could not be read a second time.
    SeedObserver observer(probes, options);
    for (const std::string& path : alignments.files) {
      InputFile file(path, INPUT);
      observer.add_file(file.stream(), file.name());
      o.files.push_back(file.name());
    }
    // Asked only after the last file, since a file without a pair is acceptable as long as another
    // has one. When it throws, none of the warnings below are given and the caller sees just the
    // error.
    observer.require_pairs();
    for (std::size_t i = 0; i < probes.size(); ++i) {
      counts.push_back(observer.counts(i));
    }
    o.alignments = observer.alignments();
    lone = observer.lone_alignments();
    files = observer.files();
  }
  // Back under the interpreter. A warning filter can turn a warning into an exception; the call
  // then ends here and the finished counts are dropped.
  for (const LoneAlignment& a : lone) {
    warn(PyExc_UserWarning, lone_alignment_warning(a));
  }
  warn_of_nucleotides(files, SEED_COUNTS);
  // The caller must have passed at least one probe: at() throws on an empty list, where plain
  // indexing would be undefined.
  o.counts = counts.at(0);
  if (others != nullptr) {
    // The counts differ from probe to probe, but the files and the number of alignments belong to
    // the pass and are the same for every entry.
    for (std::size_t i = 0; i < others->size(); ++i) {
      (*others)[i].counts = counts[i];
      (*others)[i].files = o.files;
      (*others)[i].alignments = o.alignments;
    }
  }
  return o;
}

// Widens the database's letter counts to doubles, in the letter order of AA. They remain counts,
// not frequencies: adaptive_model is given the total number of letters beside them.
std::array<double, AA_COUNT> composition_of(const SeedDatabase& database) {
  std::array<double, AA_COUNT> composition{};
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    composition[k] = static_cast<double>(database.composition()[k]);
  }
  return composition;
}

// Turns a query into codes by the table SEEDED_LETTERS, one code per byte. No byte is dropped, so
// codes.size() is the query's length and a position in one is the same position in the other.
std::vector<std::uint8_t> query_codes(const std::string& query) {
  std::vector<std::uint8_t> codes;
  for (const char c : query) {
    // char may be signed: without the cast a byte such as 0xC3 would index the table at -61
    // instead of 195.
    codes.push_back(SEEDED_LETTERS[static_cast<unsigned char>(c)]);
  }
  return codes;
}

// Registers raa.Scheme. bind_seeds calls it before it defines anything that returns a Scheme,
// because pybind11 writes a function's signature when it is defined and can use the Python name
// only of a class it already knows.
void bind_scheme(py::module_& m) {
  py::class_<PyScheme>(
      m, "Scheme",
      "A seeding scheme: symbols, each a grouping of the 20 letters, and one "
      "or more patterns over them (a set, which hits where any pattern "
      "does), as raa-seeds takes them and LAST's seed files hold them.")
      .def(py::init([](const Typed<"str | Sequence[str]">& patterns_given,
                       const SymbolsArgument& symbols_given,
                       const AlphabetArgument& alphabet_given) {
             const py::handle patterns = patterns_given.object;
             const py::handle symbols = symbols_given.object;
             const py::handle alphabet = alphabet_given.object;
             std::string text;
             // Both forms end as one comma-separated text, so that make_scheme has a single syntax
             // to parse: ["1101", "111"] and "1101,111" give the same scheme. Unlike seed=, bytes
             // are not taken here.
             if (py::isinstance<py::str>(patterns)) {
               text = to_text(patterns).bytes;
             } else if (py::isinstance<py::list>(patterns) ||
                        py::isinstance<py::tuple>(patterns)) {
               for (const py::handle p : patterns) {
                 if (!py::isinstance<py::str>(p)) {
                   throw py::type_error("patterns holds str, not " +
                                        type_name(p));
                 }
                 if (!text.empty()) text += ',';
                 text += to_text(p).bytes;
               }
             } else {
               throw py::type_error(
                   "patterns is a str (a set with commas) or a list of str, "
                   "not " +
                   type_name(patterns));
             }
             // The grouping behind the symbol 1: every letter by itself unless an alphabet
             // replaces it. design_seeds starts from the same default.
             PartitionRow one = exact_symbol().grouping;
             if (!alphabet.is_none()) {
               const Partition partition = to_partition(alphabet);
               // Called for its check alone, the result is not used: an alphabet that names no
               // letter is refused here, before it could become a symbol that matches everything.
               reducing_labels(partition);
               one = partition.normalized();
             }
             std::vector<SeedSymbol> others;
             for (const std::string& s : symbols_of(symbols)) {
               // Parsing fails with a SchemeError, which `planned` does not catch. It is therefore
               // rethrown as a PlanError with the offending text in front, as in "symbols 'x=AG':
               // ...", and reaches Python as a ValueError that shows which entry of the dict was
               // wrong.
               others.push_back(planned([&] {
                 try {
                   return parse_symbol(s);
                 } catch (const SchemeError& e) {
                   throw PlanError("symbols '" + s + "': " + e.what());
                 }
               }));
             }
             return PyScheme{make_scheme(row_symbols(one, others), text)};
           }),
           py::arg("patterns"), py::arg("symbols") = py::none(),
           py::arg("alphabet") = py::none(),
           "A scheme of `patterns` (a str, commas between the patterns of a "
           "set, or a list of str) over the symbols 1 (`alphabet`, the 20 "
           "letters apart without it), 0 (every letter in one group) and "
           "those of `symbols`, a dict of one-character names to groupings "
           "written as lines of an alphabet file, every letter once.")
      .def_static(
          "from_last",
          [](const Text& text) {
            // The text is wrapped in a stream so that the reader for files serves here too. A -m
            // on a #lastal line read this way later becomes the default limit in max_matches_of.
            std::istringstream in(text.bytes);
            return PyScheme{read_last_scheme(in, "seed file")};
          },
          py::arg("text"),
          "The scheme of a LAST seed file's text (lastdb -u FILE), as "
          "raa-seeds --scheme reads it.")
      .def(
          "to_last",
          [](const PyScheme& s, const Typed<"Iterable[str] | None">& given) {
            const py::handle comments = given.object;
            // The comments are drawn from the iterable into plain strings before any output is
            // made, so an exception from a generator leaves no half-written text. None gives no
            // comment lines.
            std::vector<std::string> lines;
            if (!comments.is_none()) {
              for (const py::handle c : comments) {
                lines.push_back(to_text(c).bytes);
              }
            }
            std::ostringstream out;
            write_last_scheme(s.scheme, out, lines);
            return text_of(out.str());
          },
          py::arg("comments") = py::none(),
          "The scheme as a LAST seed file that lastdb -p -u takes, as "
          "raa-seeds --write-scheme writes it, after the comment lines given.")
      .def_property_readonly(
          "patterns", [](const PyScheme& s) -> Typed<"list[str]"> {
            py::list list;
            for (std::size_t p = 0; p < s.scheme.patterns.size(); ++p) {
              list.append(text_of(s.scheme.pattern_text(p)));
            }
            return {list};
          },
          "The patterns, as their symbols' names.")
      .def_property_readonly(
          "symbols", [](const PyScheme& s) -> Typed<"list[tuple[str, str]]"> {
            py::list list;
            for (const SeedSymbol& symbol : s.scheme.symbols) {
              list.append(py::make_tuple(std::string(1, symbol.name),
                                         subsets_text(symbol.grouping)));
            }
            return {list};
          },
          "The symbols the patterns use, each its name and its groups as "
          "subsets_text writes them.")
      .def_property_readonly(
          "lastdb_options", [](const PyScheme& s) -> Typed<"list[str]"> {
            return {texts(s.scheme.lastdb_options)};
          },
          "What the #lastdb lines of the seed file said, a str a line.")
      .def_property_readonly(
          "lastal_options", [](const PyScheme& s) -> Typed<"list[str]"> {
            return {texts(s.scheme.lastal_options)};
          },
          "What the #lastal lines of the seed file said, a str a line.")
      .def(
          "__eq__",
          [](const PyScheme& a, const Typed<"object">& other) {
            // Compares what decides where a scheme hits, its symbols and patterns, and not the
            // #lastdb and #lastal options. Two schemes read from files that differ only in -m are
            // therefore equal, though max_matches_of may give different limits for them. The type
            // test comes first, so comparing with any other object is False and not an error.
            const py::handle b = other.object;
            return py::isinstance<PyScheme>(b) &&
                   a.scheme.symbols ==
                       b.cast<const PyScheme&>().scheme.symbols &&
                   a.scheme.patterns ==
                       b.cast<const PyScheme&>().scheme.patterns;
          },
          py::arg("other"))
      .def("__repr__", [](const PyScheme& s) { return repr_of(s.scheme); });
}

}  // namespace

void bind_seeds(py::module_& m) {
  // release() gives up the py::object's reference without dropping it, and the static pointer
  // keeps it, so the class lives as long as the process. This has to run before a by_identity
  // property can be read, since that one calls through the pointer.
  identity_decile_type = identity_decile_class().release().ptr();
  m.attr("IdentityDecile") = py::handle(identity_decile_type);
  m.attr("MAX_SEED_SPAN") = MAX_SEED_SPAN;
  m.attr("MAX_SEED_ZEROS") = MAX_SEED_ZEROS;
  m.attr("MAX_REGION_LENGTH") = MAX_REGION_LENGTH;
  m.attr("MAX_SCHEME_PATTERNS") = MAX_SCHEME_PATTERNS;
  // Ahead of the other classes, several of which return a Scheme or take one.
  bind_scheme(m);

  py::class_<Statistics>(
      m, "SeedStatistics",
      "What an alphabet with a seed gives a k-mer search by the model, as "
      "the model columns of raa-seeds.")
      .def_readonly("alphabet", &Statistics::alphabet,
                    "The alphabet as a line, its subsets as subsets_text "
                    "writes them.")
      .def_readonly("subsets", &Statistics::subsets, "Its number of subsets.")
      .def_property_readonly(
          "seed", [](const Statistics& s) -> Typed<"str | None"> {
            if (!s.scheme) return {py::none()};
            return {py::str(s.scheme->text())};
          },
          "The seed as a pattern (a set with commas); None where no weight "
          "up to MAX_SEED_SPAN meets the chance asked for.")
      .def_property_readonly(
          "weight", [](const Statistics& s) -> Typed<"int | None"> {
            // `scheme` is tested before it is dereferenced. A set has one weight per pattern and
            // so no single number to give; the span below follows the same rule.
            if (!s.scheme || s.scheme->patterns.size() != 1)
              return {py::none()};
            // as_seed gives a Seed only where the scheme can be expressed as one; otherwise the
            // weight comes from the scheme's first, and here only, pattern. For 1101 the weight is
            // 3, the positions other than the free 0, while the span is 4.
            const std::optional<Seed> seed = s.scheme->as_seed();
            return {py::int_(seed ? seed->weight() : s.scheme->weight(0))};
          },
          "The seed's weight, its positions that are not free; None without "
          "a seed or for a set.")
      .def_property_readonly(
          "span", [](const Statistics& s) -> Typed<"int | None"> {
            if (!s.scheme || s.scheme->patterns.size() != 1)
              return {py::none()};
            return {py::int_(s.scheme->span(0))};
          },
          "The seed's span, its length; None without a seed or for a set.")
      .def_property_readonly(
          "match", [](const Statistics& s) { return s.probabilities.match; },
          "p: the sum of the joint frequencies over the ordered pairs of "
          "letters in one group.")
      .def_property_readonly(
          "chance", [](const Statistics& s) { return s.probabilities.chance; },
          "s: the same sum of the background frequencies.")
      .def_property_readonly(
          "chance_hits",
          [](const Statistics& s) {
            // The stored 0 of a row without a seed must not pass for a computed chance, so the
            // value is wrapped only when there is a scheme. Sensitivity does the same.
            return float_or_none(s.scheme ? std::optional(s.chance_hits)
                                          : std::nullopt);
          },
          "s^w (summed over a set): the chance that one placement on two "
          "unrelated sequences hits; None without a seed.")
      .def_property_readonly(
          "sensitivity",
          [](const Statistics& s) {
            return float_or_none(s.scheme ? std::optional(s.sensitivity)
                                          : std::nullopt);
          },
          "The model sensitivity: the chance that some placement hits in an "
          "ungapped homologous region of `length` columns, each matching "
          "with probability p; None without a seed.")
      .def_property_readonly(
          "budget_weight",
          [](const Statistics& s) { return float_or_none(s.budget_weight); },
          "With chance=, log chance / log s: the weight the budget would "
          "take were it not a whole number (raa-seeds' budget_weight); None "
          "otherwise.")
      .def_readonly("length", &Statistics::length,
                    "The region's length in columns.")
      .def("__repr__", [](const Statistics& s) { return repr_of(s); });

  // The arguments are converted and checked while the interpreter is held, the plan works out a
  // scheme per seed with it released, and each row is then wrapped as a Statistics. Argument
  // errors thus surface before the costly search for a pattern starts.
  m.def(
      "seed_statistics",
      [](const Partition& alphabet, const SeedArgument& seed,
         const TablesOrNone& tables, const Whole<"length">& length,
         const RealOrNone<"chance">& chance,
         const WholeOrNone<"patterns">& patterns,
         const SymbolsArgument& symbols, const Threads& threads)
          -> Typed<"SeedStatistics | list[SeedStatistics]"> {
        SeedRequest request;
        bool many = false;
        request.seeds = seeds_of(seed.object, many);
        request.symbols = symbols_of(symbols.object);
        // Copied only when given, so that the plan can tell an absent budget from any number, 0
        // included.
        if (chance.given) request.chance = chance.value;
        // A number beyond a long long cannot be stored in the request, so it is reported here. One
        // that fits is passed on as it is, whatever its size, for the plan to judge.
        if (patterns.given) {
          if (!patterns.value) {
            throw py::value_error("patterns is from 1 to " +
                                  std::to_string(MAX_SEED_SPAN) +
                                  ", not beyond a long long");
          }
          request.pattern_span = *patterns.value;
        }
        request.length = length_value(length);
        // Building the plan is what checks the request as a whole; a PlanError from it becomes a
        // ValueError that names the Python arguments.
        const SeedPlan plan =
            planned([&] { return SeedPlan(request, PYTHON_WORDS); });
        // An alphabet line that names no letter puts every residue in one
        // group: a ValueError, as raa-seeds refuses it.
        reducing_labels(alphabet);
        const PartitionRow row = alphabet.normalized();
        // Taken while the interpreter is still held. It is a reference, used in the released
        // blocks below, which the argument `tables` outlives.
        const PairTables& chosen = tables.chosen();
        std::vector<PlannedRow> rows;
        {
          py::gil_scoped_release release;
          rows = planned([&] {
            // rows returns one list per alphabet, and only one alphabet goes in, hence the [0].
            // The lambda returns by value, so the list is taken out before the temporary that
            // holds it is destroyed.
            return plan.rows({row}, chosen, {}, threads_of(threads))[0];
          });
        }
        py::list all;
        // One row for each seed, in the order given, or a single one for a seed chosen by chance=.
        // The plan has already settled which scheme it is, or that there is none.
        for (const PlannedRow& r : rows) {
          Statistics s;
          s.alphabet = subsets_text(row);
          s.subsets = subset_count(row);
          s.probabilities = r.probabilities;
          s.scheme = r.scheme;
          s.budget_weight = r.budget_weight;
          s.length = plan.length();
          // Without a scheme there is nothing to evaluate, and the two numbers keep their initial
          // 0, which the properties turn into None.
          if (s.scheme) {
            // Released for one evaluation at a time. The guard ends with this block, so the
            // interpreter is held again when py::cast creates a Python object below.
            py::gil_scoped_release release;
            const SchemeStatistics statistics =
                planned([&] { return plan.statistics(*s.scheme, chosen); });
            s.chance_hits = statistics.chance_hits;
            s.sensitivity = statistics.sensitivity;
          }
          all.append(py::cast(s));
        }
        // The shape of the answer follows that of the argument and not the number of rows:
        // seed="1101" gives one object, seed=["1101"] a list holding one.
        if (many) return {all};
        return {all[0]};
      },
      py::arg("alphabet"), py::arg("seed") = py::none(),
      py::arg("tables") = py::none(),
      py::arg("length") = static_cast<long long>(DEFAULT_REGION_LENGTH),
      py::kw_only(), py::arg("chance") = py::none(),
      py::arg("patterns") = py::none(), py::arg("symbols") = py::none(),
      py::arg("threads") = py::none(),
      "The model's numbers of an alphabet (a line or a row) with a seed, as "
      "raa-seeds gives them: p and s under the tables (BLOSUM62's without), "
      "s^w, and the exact sensitivity in a region of `length` columns (1 to "
      "MAX_REGION_LENGTH, at least the span). The seed is a pattern of 1 "
      "and 0, first and last 1, span up to MAX_SEED_SPAN with at most "
      "MAX_SEED_ZEROS 0s, or a pattern over the symbols of `symbols` too "
      "(a dict of names to groupings), or a set with commas; a list of them "
      "gives a list, as raa-seeds --seed repeated. Or, with chance= in place "
      "of a seed, the contiguous seed of the smallest weight w with s^w <= "
      "chance (None where no weight up to 32 does), and with patterns= as "
      "well the best pattern of that weight with a span up to `patterns` by "
      "the sensitivity, found among all of them on `threads` threads (None "
      "or 0: one per core), as raa-seeds --chance --patterns.");

  py::class_<PySchemeStatistics>(
      m, "SchemeStatistics",
      "What a scheme gives a k-mer search by the model: p and s per symbol, "
      "their products per pattern, the chance hits of a set (the sum of its "
      "patterns') and the exact sensitivity.")
      .def_property_readonly(
          "scheme",
          [](const PySchemeStatistics& s) { return PyScheme{s.scheme}; },
          "The scheme.")
      .def_property_readonly(
          "symbols",
          [](const PySchemeStatistics& s)
              -> Typed<"list[tuple[str, float, float]]"> {
            py::list list;
            // Joins the names with their p and s by index; both vectors are in the scheme's symbol
            // order.
            for (std::size_t i = 0; i < s.scheme.symbols.size(); ++i) {
              list.append(
                  py::make_tuple(std::string(1, s.scheme.symbols[i].name),
                                 s.statistics.symbols[i].match,
                                 s.statistics.symbols[i].chance));
            }
            return {list};
          },
          "Each symbol's name, p and s.")
      .def_property_readonly(
          "pattern_match",
          [](const PySchemeStatistics& s) {
            // pybind11 converts the vector to a new list on each access, so changing the list in
            // Python leaves the statistics as they were. pattern_chance behaves alike.
            return s.statistics.pattern_match;
          },
          "Each pattern's product of p: the chance one placement hits on "
          "homologs.")
      .def_property_readonly(
          "pattern_chance",
          [](const PySchemeStatistics& s) {
            return s.statistics.pattern_chance;
          },
          "Each pattern's product of s: the chance one placement hits on "
          "unrelated sequences.")
      .def_property_readonly(
          "chance_hits",
          [](const PySchemeStatistics& s) { return s.statistics.chance_hits; },
          "The sum of pattern_chance, raa-seeds' chance_hits.")
      .def_property_readonly(
          "sensitivity",
          [](const PySchemeStatistics& s) { return s.statistics.sensitivity; },
          "The chance that some placement of some pattern hits in the "
          "region, exact.")
      .def_property_readonly(
          "length",
          [](const PySchemeStatistics& s) { return s.statistics.length; },
          "The region's length in columns.")
      .def("__repr__", [](const PySchemeStatistics& s) {
        return "SchemeStatistics(seed=" + quoted(s.scheme.text()) +
               ", chance_hits=" + number(s.statistics.chance_hits) +
               ", sensitivity=" + number(s.statistics.sensitivity) +
               ", length=" + std::to_string(s.statistics.length) + ")";
      });

  // Takes a finished Scheme, so no SeedPlan is needed and the length is checked here by length_of.
  m.def(
      "scheme_statistics",
      [](const SchemeArgument& scheme, const TablesOrNone& tables,
         const Whole<"length">& length) {
        // The scheme is copied into the result first, which then serves as the input of the
        // computation too. The returned numbers and their scheme therefore belong together,
        // whatever happens to the Python object.
        PySchemeStatistics s{scheme_argument(scheme.object), {}};
        const std::size_t columns = length_of(length);
        const PairTables& chosen = tables.chosen();
        // Declared last, so it is the first local to be destroyed: the interpreter is held again
        // before pybind11 converts the returned value.
        py::gil_scoped_release release;
        s.statistics = scheme_statistics(s.scheme, chosen, columns);
        return s;
      },
      py::arg("scheme"), py::arg("tables") = py::none(),
      py::arg("length") = static_cast<long long>(DEFAULT_REGION_LENGTH),
      "The model's numbers of a raa.Scheme under the tables (BLOSUM62's "
      "without) in a region of `length` columns, as raa-seeds gives a row "
      "of --seed or --scheme.");

  py::class_<PyDatabase>(
      m, "SeedDatabase",
      "A protein database as LAST's lastdb -p reads it for its initial "
      "matches: the 20 letters, case ignored, every other byte ending a "
      "match.")
      .def(py::init([](const Paths& files) {
             auto database = std::make_shared<SeedDatabase>();
             // A copy of what was learned per file, kept for the warnings, which cannot be given
             // while the interpreter is released.
             std::vector<SeedDatabase::File> read;
             {
               py::gil_scoped_release release;
               // All files go into one database, in the order given; its counts are totals over
               // them. An error in any file ends the constructor, and the partly filled database
               // is freed with the last pointer to it.
               for (const std::string& path : files.files) {
                 InputFile file(path, INPUT);
                 database->add_file(file.stream(), file.name());
               }
               read = database->files();
             }
             // At most one warning per file, after the whole database has been read. Should a
             // filter turn it into an exception, no SeedDatabase is returned.
             for (const SeedDatabase::File& f : read) {
               if (const auto warning = database_nucleotide_warning(f)) {
                 warn(nucleotide_warning_type, *warning);
               }
             }
             return PyDatabase{database};
           }),
           py::arg("files"),
           "The sequences of FASTA files (a path or several; gzip or not, "
           "'-' for standard input), as raa-seeds --database reads them.")
      .def_property_readonly(
          "sequences",
          [](const PyDatabase& d) { return d.database->sequences(); },
          "Its sequences.")
      .def_property_readonly(
          "residues",
          [](const PyDatabase& d) { return d.database->residues(); },
          "Its residues, every byte of the sequence lines but spaces.")
      .def_property_readonly(
          "letters", [](const PyDatabase& d) { return d.database->letters(); },
          "Its residues that are one of the 20 letters: where matches start.")
      .def_property_readonly(
          "composition", [](const PyDatabase& d) -> Typed<"dict[str, int]"> {
            // Built in the order of AA, so the dict lists the letters in the same order each time,
            // and a letter that does not occur is present with 0.
            py::dict counts;
            for (std::size_t k = 0; k < AA_COUNT; ++k) {
              counts[py::str(std::string(1, AA[k]))] =
                  d.database->composition()[k];
            }
            return {counts};
          },
          "How many of its letters are each of the 20.")
      .def("__repr__", [](const PyDatabase& d) {
        return "SeedDatabase(sequences=" +
               std::to_string(d.database->sequences()) +
               ", letters=" + std::to_string(d.database->letters()) + ")";
      });

  py::class_<PyIndex>(
      m, "SeedIndex",
      "The index of every pattern of a scheme on a database, which gives "
      "each query position its adaptive match as LAST's lastal -m does.")
      .def(py::init([](const SchemeArgument& scheme, const PyDatabase& database,
                       const Threads& threads) {
             // Copied out of the Python object before the release, since the cast needs the
             // interpreter. `database` stays alive during the build because the caller's argument
             // holds it.
             const Scheme s = scheme_argument(scheme.object);
             py::gil_scoped_release release;
             return PyIndex{std::make_shared<const SchemeIndex>(
                 database.database, s, threads_of(threads))};
           }),
           py::arg("scheme"), py::arg("database"), py::kw_only(),
           py::arg("threads") = py::none(),
           "Builds the index of `scheme` on `database` on `threads` threads "
           "(None or 0: one per core).")
      .def_property_readonly(
          "scheme",
          [](const PyIndex& i) { return PyScheme{i.index->scheme()}; },
          "The scheme.")
      .def_property_readonly(
          "memory", [](const PyIndex& i) { return i.index->memory(); },
          "The bytes the index holds beside the database.")
      .def(
          "occurrences",
          [](const PyIndex& i, const Whole<"pattern">& pattern,
             const Sequence& query, const Whole<"length">& length) {
            // Converted before the checks because the length is tested against the number of
            // codes.
            const std::vector<std::uint8_t> codes = query_codes(query.bytes);
            // The tests run from left to right: no value means a number beyond a long long, then
            // the sign is checked, and only a number from 0 on is cast to unsigned. For a scheme
            // of two patterns 0 and 1 pass and 2 is refused. `adaptive` makes the same check.
            if (!pattern.value || *pattern.value < 0 ||
                static_cast<std::size_t>(*pattern.value) >=
                    i.index->scheme().patterns.size()) {
              throw py::value_error(
                  "pattern is the number of one of the "
                  "scheme's patterns, from 0");
            }
            // The bound keeps the index from being asked to read past the end of `codes`. With an
            // empty query no length can pass, as 1 is already more than 0.
            if (!length.value || *length.value < 1 ||
                static_cast<std::size_t>(*length.value) > codes.size()) {
              throw py::value_error("length is from 1 to the query's length");
            }
            return i.index->occurrences(
                static_cast<std::size_t>(*pattern.value), codes.data(),
                static_cast<std::size_t>(*length.value));
          },
          py::arg("pattern"), py::arg("query"), py::arg("length"),
          "The database positions at which the match of the query's first "
          "`length` residues holds under pattern `pattern` (from 0), the "
          "pattern repeated.")
      .def(
          "adaptive",
          [](const PyIndex& i, const Whole<"pattern">& pattern,
             const Sequence& query, const WholeOrNone<"max_matches">& limit)
              -> Typed<"tuple[int, int] | None"> {
            const std::vector<std::uint8_t> codes = query_codes(query.bytes);
            if (!pattern.value || *pattern.value < 0 ||
                static_cast<std::size_t>(*pattern.value) >=
                    i.index->scheme().patterns.size()) {
              throw py::value_error(
                  "pattern is the number of one of the "
                  "scheme's patterns, from 0");
            }
            // The whole query is offered and the index decides how much of it the match needs. Say
            // its prefixes of length 1, 2 and 3 occur 40, 12 and 3 times: at a limit of 10 the
            // answer is (3, 3), at a limit of 12 it is (2, 12).
            const AdaptiveMatch match = i.index->adaptive(
                static_cast<std::size_t>(*pattern.value), codes.data(),
                codes.size(), max_matches_of(limit, i.index->scheme()));
            // A count of 0 stands for no match, and the length would then say nothing, so the pair
            // is replaced by None.
            if (match.count == 0) return {py::none()};
            return {py::make_tuple(match.length, match.count)};
          },
          py::arg("pattern"), py::arg("query"),
          py::arg("max_matches") = py::none(),
          "LAST's initial matches at the query's first residue: the length "
          "of its adaptive match (the shortest that occurs at most "
          "max_matches times; the scheme's #lastal -m, else 10, without it) "
          "and its occurrences; None when there are none.");

  py::class_<PyAdaptiveModel>(
      m, "AdaptiveModel",
      "The model of adaptive matches on a database of that many letters "
      "drawn independently with its composition, as raa-seeds' model "
      "columns with --database.")
      .def_property_readonly(
          "lengths", [](const PyAdaptiveModel& a) { return a.model.lengths; },
          "Each pattern's adaptive length: the smallest whose expected "
          "count is at most max_matches; 0 for none up to MAX_SEED_SPAN.")
      .def_property_readonly(
          "fractional_lengths",
          [](const PyAdaptiveModel& a) { return a.model.fractional_lengths; },
          "Where each pattern's expected count is max_matches exactly "
          "(raa-seeds' model_length).")
      .def_property_readonly(
          "chance", [](const PyAdaptiveModel& a) { return a.model.chance; },
          "The realized chance a placement pair: the sum over the patterns "
          "of the product of s at their lengths (model_chance).")
      .def_property_readonly(
          "cost", [](const PyAdaptiveModel& a) { return a.model.cost; },
          "The database's letters times chance: the occurrences a query "
          "position expects (model_cost).")
      .def_property_readonly(
          "sensitivity",
          [](const PyAdaptiveModel& a) {
            // Optional in the model as well: where some pattern has no adaptive length there is no
            // complete scheme to evaluate, and None keeps that apart from a sensitivity of 0.
            return float_or_none(a.model.sensitivity);
          },
          "The sensitivity of the patterns repeated to their lengths "
          "(model_sensitivity); None where a length is 0.")
      .def_readonly("max_matches", &PyAdaptiveModel::max_matches, "M.")
      .def("__repr__", [](const PyAdaptiveModel& a) {
        return "AdaptiveModel(max_matches=" + std::to_string(a.max_matches) +
               ", chance=" + number(a.model.chance) +
               ", cost=" + number(a.model.cost) +
               ", sensitivity=" + optional_number(a.model.sensitivity) + ")";
      });

  // An example of what comes out: for 1,000,000 letters, one pattern with s = 0.1 at every
  // position and max_matches = 10, length 4 expects 100 occurrences and length 5 expects 10, so
  // the length is 5, the chance 0.00001 and the cost 10.
  m.def(
      "adaptive_model",
      [](const SchemeArgument& scheme, const PyDatabase& database,
         const WholeOrNone<"max_matches">& max_matches,
         const TablesOrNone& tables, const Whole<"length">& length) {
        const Scheme s = scheme_argument(scheme.object);
        PyAdaptiveModel a;
        // Resolved against the scheme before the computation and stored in the result, so the
        // limit used and the limit reported are one value.
        a.max_matches = max_matches_of(max_matches, s);
        const std::size_t columns = length_of(length);
        const PairTables& chosen = tables.chosen();
        py::gil_scoped_release release;
        // Only the composition and the number of letters enter the model, not the sequences
        // themselves: two databases that agree in both give the same result.
        a.model =
            adaptive_model(s, composition_of(*database.database),
                           static_cast<double>(database.database->letters()),
                           a.max_matches, chosen, columns);
        return a;
      },
      py::arg("scheme"), py::arg("database"),
      py::arg("max_matches") = py::none(), py::arg("tables") = py::none(),
      py::arg("length") = static_cast<long long>(DEFAULT_REGION_LENGTH),
      "The model of the scheme's adaptive matches on the database at "
      "max_matches (the scheme's #lastal -m, else 10, without it), its "
      "sensitivity under the tables in `length` columns.");

  py::class_<Observed>(
      m, "ObservedSeeds",
      "What a seed found on alignments, as the observed columns of "
      "raa-seeds: the pairs of sequences of each alignment it finds, and "
      "its hits between sequences of different alignments, or with "
      "adaptive matches their cost.")
      .def_readonly("alphabet", &Observed::alphabet,
                    "The alphabet as a line, its subsets as subsets_text "
                    "writes them (the scheme's first symbol).")
      .def_property_readonly(
          "seed", [](const Observed& o) { return o.scheme.text(); },
          "The seed as a pattern (a set with commas).")
      .def_property_readonly(
          "scheme", [](const Observed& o) { return PyScheme{o.scheme}; },
          "The seed as a raa.Scheme.")
      .def_property_readonly(
          "files", [](const Observed& o) -> Typed<"list[str]"> {
            return {texts(o.files)};
          },
          "The files read, as named in messages.")
      .def_readonly("alignments", &Observed::alignments,
                    "The alignments read, over all files.")
      .def_property_readonly(
          "pairs", [](const Observed& o) { return o.counts.pairs; },
          "The pairs of sequences of one alignment, each counted once, over "
          "all alignments.")
      .def_property_readonly(
          "found", [](const Observed& o) { return o.counts.found; },
          "The pairs on which some placement of the seed hits: span columns "
          "of residue against residue in their pairwise alignment (no gap, "
          "no insert residue), in one group at every position not free; or "
          "on which one's adaptive match holds on the other.")
      .def_property_readonly(
          "observed",
          [](const Observed& o) { return float_or_none(o.counts.observed()); },
          "found / pairs.")
      .def_property_readonly(
          "observed_chance_hits", [](const Observed& o) -> Typed<"int"> {
            // The counter is a double, as the placements between all alignments can be very many.
            // It is turned into an int so that Python shows a whole number.
            return {whole(o.counts.chance_hits)};
          },
          "The placements that hit between sequences of different "
          "alignments, gaps removed, at every two offsets (raa-seeds' "
          "observed_chance_hits); 0 with adaptive matches.")
      .def_property_readonly(
          "chance_hits", [](const Observed& o) -> Typed<"int"> {
            // Warned on every access, before the value is made. Where warnings are errors the
            // exception leaves from here and no count is returned.
            warn(PyExc_DeprecationWarning,
                 "ObservedSeeds.chance_hits is observed_chance_hits, a count "
                 "of hits between alignments (SeedStatistics.chance_hits is "
                 "s^w); chance_hits is its former name, kept until the next "
                 "release");
            return {whole(o.counts.chance_hits)};
          },
          "The former name of observed_chance_hits: kept until the next "
          "release, with a DeprecationWarning.")
      .def_property_readonly(
          "chance_placements", [](const Observed& o) -> Typed<"int"> {
            return {whole(o.counts.chance_placements)};
          },
          "The placements between sequences of different alignments.")
      .def_property_readonly(
          "observed_chance",
          [](const Observed& o) {
            return float_or_none(o.counts.observed_chance());
          },
          "observed_chance_hits / chance_placements (summed over a set's "
          "patterns), the estimate of the model's s^w; None with a single "
          "alignment or adaptive matches.")
      .def_property_readonly(
          "max_matches", [](const Observed& o) -> Typed<"int | None"> {
            if (!o.max_matches) return {py::none()};
            return {py::int_(*o.max_matches)};
          },
          "M of the adaptive matches; None at fixed placements.")
      .def_property_readonly(
          "cost",
          [](const Observed& o) { return float_or_none(o.counts.cost()); },
          "With adaptive matches: the database positions their matches "
          "occur at (LAST's initial matches) over the queries' residues; "
          "None at fixed placements.")
      .def_property_readonly(
          "mean_length",
          [](const Observed& o) {
            return float_or_none(o.counts.mean_length());
          },
          "With adaptive matches: their mean length; None at fixed "
          "placements or without a match.")
      .def_property_readonly(
          "occurrences", [](const Observed& o) { return o.counts.occurrences; },
          "With adaptive matches: the database positions they occur at.")
      .def_property_readonly(
          "query_residues",
          [](const Observed& o) { return o.counts.query_residues; },
          "With adaptive matches: the queries' residues.")
      .def_property_readonly(
          "by_identity",
          [](const Observed& o) -> Typed<"list[IdentityDecile]"> {
            py::list deciles;
            // Checked before the arrays are read, so a result counted without deciles gives an
            // empty list and not ten rows that look like findings.
            if (!o.by_identity) return {deciles};
            const py::handle decile(identity_decile_type);
            for (std::size_t d = 0; d < IDENTITY_DECILES; ++d) {
              // The arguments follow the field order set in identity_decile_class. With 40 pairs
              // and 10 found in decile 2 this gives ("20-30", 40, 10, 0.25); a decile without
              // pairs has None as its last field, as there is nothing to divide by.
              deciles.append(decile(DECILES[d], o.counts.decile_pairs[d],
                                    o.counts.decile_found[d],
                                    float_or_none(o.counts.observed(d))));
            }
            return {deciles};
          },
          "With by_identity=True, the ten identity deciles of the pairs, "
          "0-10 to 90-100 (IdentityDecile); empty otherwise.")
      .def("__repr__", [](const Observed& o) { return repr_of(o); });

  // Seeds are planned as in seed_statistics, and all of them are then counted in one pass over the
  // alignments.
  m.def(
      "observed_seeds",
      [](const Partition& alphabet, const SeedArgument& seed,
         const Paths& alignments, const Flag<"by_identity">& by_identity,
         const RealOrNone<"chance">& chance, const SymbolsArgument& symbols,
         const LowercaseReading& lowercase, const Threads& threads)
          -> Typed<"ObservedSeeds | list[ObservedSeeds]"> {
        SeedRequest request;
        bool many = false;
        request.seeds = seeds_of(seed.object, many);
        request.symbols = symbols_of(symbols.object);
        if (chance.given) request.chance = chance.value;
        const SeedPlan plan =
            planned([&] { return SeedPlan(request, PYTHON_WORDS); });
        // An alphabet line that names no letter puts every residue in one
        // group: a ValueError, as raa-seeds refuses it.
        reducing_labels(alphabet);
        const PartitionRow row = alphabet.normalized();
        // The tables matter only for choosing a seed under chance=; what is counted on the
        // alignments afterwards does not use them. As above, one alphabet goes in and [0] takes
        // its rows out.
        const std::vector<PlannedRow> rows = planned([&] {
          return plan.rows({row}, blosum62_tables(), {},
                           threads_of(threads))[0];
        });
        // These two grow together: results[i] describes the seed that probes[i] looks for, and
        // observe hands the counts back by that index.
        std::vector<Observed> results;
        std::vector<SeedProbe> probes;
        for (const PlannedRow& r : rows) {
          // One seed without a scheme fails the whole call. This happens before a file is opened,
          // so no reading is wasted and standard input is left unread.
          if (!r.scheme) {
            throw py::value_error(
                "no weight up to 32 meets chance for this alphabet: no seed "
                "to count");
          }
          Observed o;
          o.alphabet = subsets_text(row);
          o.scheme = *r.scheme;
          o.by_identity = by_identity.value;
          results.push_back(o);
          probes.emplace_back(*r.scheme);
        }
        // results[0] goes in as a copy, while the vector behind the pointer gets the counts for
        // every seed, the first included. `first` is thus equal to results[0] afterwards, and
        // either can be returned. There must be at least one row.
        Observed first = observe(results[0], probes, alignments,
                                 {.lowercase = lowercase.lowercase,
                                  .by_identity = by_identity.value,
                                  .threads = threads_of(threads)},
                                 &results);
        if (!many) return {py::cast(first)};
        py::list all;
        for (const Observed& o : results) all.append(py::cast(o));
        return {all};
      },
      py::arg("alphabet"), py::arg("seed"), py::arg("alignments"),
      py::arg("by_identity") = false, py::kw_only(),
      py::arg("chance") = py::none(), py::arg("symbols") = py::none(),
      py::arg("lowercase") = "insert", py::arg("threads") = py::none(),
      "What the seed finds with the alphabet on alignments (Stockholm or "
      "aligned FASTA files, gzip or not, '-' for standard input), as "
      "raa-seeds counts them: the pairs of sequences of each alignment "
      "found (by identity decile too with by_identity=True), and the "
      "placements that hit between sequences of different alignments. The "
      "seed is as seed_statistics takes it (a list gives a list), or None "
      "with chance= for the seed the budget gives, under BLOSUM62. Lower "
      "case is read as insert residues (lowercase='insert'), which break "
      "every placement over them, or as upper case (lowercase='aligned'). "
      "An alignment of one sequence has no pair: a UserWarning among "
      "others, a ValueError alone. On `threads` threads (None or 0: one per "
      "core).");

  // Picks one of two ways to count: at fixed placements when neither a database nor an index is
  // given, otherwise by adaptive matches through an index, which is either the caller's or built
  // here for this call.
  m.def(
      "observed_scheme",
      [](const Typed<"Scheme | None">& scheme_given, const Paths& alignments,
         const Flag<"by_identity">& by_identity,
         const Typed<"SeedDatabase | None">& database_given,
         const Typed<"SeedIndex | None">& index_given,
         const WholeOrNone<"max_matches">& max_matches,
         const LowercaseReading& lowercase, const Threads& threads) {
        const py::handle scheme = scheme_given.object;
        const py::handle database = database_given.object;
        const py::handle index = index_given.object;
        Observed o;
        // Null means fixed placements. It is set by the index branch or the database branch below,
        // not by both, and everything after them decides by this pointer alone.
        std::shared_ptr<const SchemeIndex> built;
        if (!index.is_none()) {
          if (!py::isinstance<PyIndex>(index)) {
            throw py::type_error("index is a raa.SeedIndex, not " +
                                 type_name(index));
          }
          built = index.cast<const PyIndex&>().index;
          o.scheme = built->scheme();
          // A scheme beside an index is redundant, so it is accepted only if its patterns agree
          // with the index's. The index's own scheme is the one used in either case, together with
          // its #lastal default.
          if (!scheme.is_none() &&
              scheme_argument(scheme).patterns != o.scheme.patterns) {
            throw py::value_error(
                "scheme is not the index's; give one or "
                "the other");
          }
        } else {
          // Without an index the scheme is required: None is refused by scheme_argument with a
          // TypeError.
          o.scheme = scheme_argument(scheme);
        }
        if (!database.is_none()) {
          if (built) {
            throw py::value_error(
                "database and index cannot be given "
                "together: the index has its database");
          }
          if (!py::isinstance<PyDatabase>(database)) {
            throw py::type_error("database is a raa.SeedDatabase, not " +
                                 type_name(database));
          }
          // The pointer is taken before the release, because the cast reads a Python object.
          // Building the index is the long step and runs without the interpreter.
          const auto d = database.cast<const PyDatabase&>().database;
          // This guard has to end with the enclosing block: observe releases the interpreter
          // itself, and releasing it again while it is not held would crash the process.
          py::gil_scoped_release release;
          built = std::make_shared<const SchemeIndex>(d, o.scheme,
                                                      threads_of(threads));
        }
        // A limit has no effect at fixed placements, so it is refused instead of being dropped
        // silently.
        if (!built && max_matches.given) {
          throw py::value_error("max_matches needs a database or an index");
        }
        o.alphabet = subsets_text(o.scheme.symbol(0, 0).grouping);
        o.by_identity = by_identity.value;
        std::vector<SeedProbe> probes;
        if (built) {
          // Setting o.max_matches is what marks the result as adaptive. The probe gets the same
          // resolved number, so the limit reported is the limit applied.
          o.max_matches = max_matches_of(max_matches, o.scheme);
          probes.emplace_back(built, *o.max_matches);
        } else {
          probes.emplace_back(o.scheme);
        }
        // A single probe, so `others` is left out and the returned value carries everything.
        return observe(o, probes, alignments,
                       {.lowercase = lowercase.lowercase,
                        .by_identity = by_identity.value,
                        .threads = threads_of(threads)});
      },
      py::arg("scheme"), py::arg("alignments"), py::arg("by_identity") = false,
      py::kw_only(), py::arg("database") = py::none(),
      py::arg("index") = py::none(), py::arg("max_matches") = py::none(),
      py::arg("lowercase") = "insert", py::arg("threads") = py::none(),
      "What a raa.Scheme finds on alignments, as raa-seeds --scheme counts "
      "it: at fixed placements, or with a database (a raa.SeedDatabase, "
      "indexed here) or an index (a raa.SeedIndex, built once for several "
      "calls) with its adaptive matches of at most max_matches occurrences "
      "(the scheme's #lastal -m, else 10), their cost and mean length.");

  py::class_<PyDesign>(m, "DesignResult",
                       "The best scheme of a design, as raa-seeds --design "
                       "gives its row.")
      .def_property_readonly(
          "scheme", [](const PyDesign& d) { return PyScheme{d.result.scheme}; },
          "The scheme, 1 the alphabet.")
      .def_property_readonly(
          "value", [](const PyDesign& d) { return d.result.value; },
          "Its found pairs on the alignments, or its model sensitivity.")
      .def_property_readonly(
          "candidates", [](const PyDesign& d) { return d.result.candidates; },
          "The candidate patterns the design weighed.")
      .def_property_readonly(
          "sets", [](const PyDesign& d) { return d.result.sets; },
          "The sets it tried (0 for one pattern).")
      .def("__repr__", [](const PyDesign& d) {
        return "DesignResult(seed=" + quoted(d.result.scheme.text()) +
               ", value=" + number(d.result.value) +
               ", candidates=" + std::to_string(d.result.candidates) + ")";
      });

  // Fills a DesignRequest (what to search) and a DesignInput (what to score it with), has both
  // checked, and only then reads the alignments and searches.
  m.def(
      "design_seeds",
      [](const Whole<"span">& span, const AlphabetArgument& alphabet_given,
         const RealOrNone<"chance">& chance,
         const Typed<"SeedDatabase | None">& database_given,
         const WholeOrNone<"max_matches">& max_matches,
         const Whole<"patterns">& patterns,
         const SymbolsArgument& symbols_given,
         const WholeOrNone<"best_subsets">& best_subsets,
         const Paths& alignments, const TablesOrNone& tables,
         const Whole<"length">& length, const Flag<"joint">& joint,
         const LowercaseReading& lowercase, const Threads& threads) {
        const py::handle alphabet = alphabet_given.object;
        const py::handle database = database_given.object;
        DesignRequest request;
        request.symbols = symbols_of(symbols_given.object);
        // A number beyond a long long has no value here and is passed on as -1. It then reaches
        // check_design as an impossible number and not as an argument that was left out. patterns
        // and best_subsets are treated the same way.
        request.span = span.value.value_or(-1);
        request.patterns = patterns.value.value_or(-1);
        // The test on `given` is what separates None, which leaves the request's own default, from
        // a number that does not fit.
        if (best_subsets.given)
          request.best_subsets = best_subsets.value.value_or(-1);
        if (chance.given) request.chance = chance.value;
        request.joint = joint.value;
        PartitionRow one = exact_symbol().grouping;
        if (!alphabet.is_none()) {
          const Partition partition = to_partition(alphabet);
          reducing_labels(partition);
          one = partition.normalized();
        }
        DesignInput input;
        // A bare pointer into the argument `tables`. That is enough because `input` is a local of
        // this call and the argument outlives it.
        input.tables = &tables.chosen();
        input.length = length_of(length);
        input.lowercase = lowercase.lowercase;
        input.threads = threads_of(threads);
        if (!database.is_none()) {
          if (!py::isinstance<PyDatabase>(database)) {
            throw py::type_error("database is a raa.SeedDatabase, not " +
                                 type_name(database));
          }
          input.database = database.cast<const PyDatabase&>().database;
          // There is no scheme yet whose #lastal line could set the limit, so an empty one is
          // passed and None gives LAST_MAX_MATCHES, which is 10.
          input.max_matches = max_matches_of(max_matches, Scheme{});
        } else if (max_matches.given) {
          throw py::value_error("max_matches needs a database");
        }
        // Run before any file is opened, so that a contradiction among the arguments shows at once
        // and not after long reading. It is told only whether there are a database and alignments,
        // not what they hold.
        planned([&] {
          check_design(request, input.database != nullptr,
                       !alignments.files.empty(), PYTHON_DESIGN_WORDS);
          return 0;
        });
        // Holds all alignments in memory for the whole search, as `input` keeps just a pointer to
        // it. It must therefore stay alive, and unmoved, until design_seeds has returned.
        std::vector<Alignment> read;
        PyDesign d;
        {
          py::gil_scoped_release release;
          for (const std::string& path : alignments.files) {
            InputFile file(path, INPUT);
            AlignmentReader reader(file.stream(), file.name());
            // One object is reused for each read, and push_back stores a copy of it, so the next
            // read does not disturb what is already kept.
            Alignment a;
            while (reader.next(a)) read.push_back(a);
          }
          // Set only when files were named. The pointer is what tells the search to score by pairs
          // found; left as it was, the score is the model sensitivity.
          if (!alignments.files.empty()) input.alignments = &read;
          // The search can refuse the request too, for reasons that only show once it has the
          // data, so it is wrapped in `planned` like the check before it. The exception passes the
          // release guard on its way out, which takes the interpreter back.
          d.result = planned([&] {
            return design_seeds(request, one, input, PYTHON_DESIGN_WORDS);
          });
        }
        return d;
      },
      py::arg("span"), py::arg("alphabet") = py::none(), py::kw_only(),
      py::arg("chance") = py::none(), py::arg("database") = py::none(),
      py::arg("max_matches") = py::none(), py::arg("patterns") = 1,
      py::arg("symbols") = py::none(), py::arg("best_subsets") = py::none(),
      py::arg("alignments") = py::list(), py::arg("tables") = py::none(),
      py::arg("length") = static_cast<long long>(DEFAULT_REGION_LENGTH),
      py::arg("joint") = false, py::arg("lowercase") = "insert",
      py::arg("threads") = py::none(),
      "The best pattern (or set of `patterns`, up to 3) within `span` over "
      "the symbols 1 (`alphabet`, the 20 letters apart without it), 0, "
      "those of `symbols` and, with best_subsets=K, B the best alphabet of "
      "K subsets by the score; within chance= per placement pair, or on "
      "database= (a raa.SeedDatabase) with adaptive matches of at most "
      "max_matches; the most pairs found on `alignments`, or without them "
      "the highest model sensitivity; exact, as raa-seeds --design. With "
      "joint=True, under chance= in the model, the grouping of 1 is chosen "
      "with a pattern of 1 and 0, as --design-joint.");
}

}  // namespace raa::python
