// The Python module raa: the libraries under Python names and types. What
// it computes comes from the libraries; this file converts arguments and
// results, turns the libraries' errors into Python exceptions and lets go of
// the interpreter lock around calls that take long.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "alignments/alignment_reader.hpp"
#include "alignments/pair_counts.hpp"
#include "condense/class_report.hpp"
#include "condense/condense.hpp"
#include "convert.hpp"
#include "data/blosum62.hpp"
#include "data/pair_tables.hpp"
#include "data/version.hpp"
#include "io/error.hpp"
#include "io/file_input.hpp"
#include "partitions/evaluation.hpp"
#include "partitions/format.hpp"
#include "partitions/line_report.hpp"
#include "partitions/reader.hpp"
#include "reduce/letter_map.hpp"
#include "reduce/reduced_matrix.hpp"
#include "search/greedy.hpp"
#include "search/information_search.hpp"
#include "search/search.hpp"
#include "tables/background.hpp"
#include "tables/scaling.hpp"
#include "tables/table_reader.hpp"
#include "tables/tables_input.hpp"

namespace raa::python {
namespace {

// One pair class of the option line, as Python reads it.
struct PairClass {
  std::vector<bool> flags;         // the -M column, one flag per partition
  std::vector<std::string> pairs;  // class_pairs_text, one pair an item
  std::size_t ordered_pairs = 0;
  double f = 0.0;
  double b = 0.0;
};

struct Condensation {
  PairClasses classes;
  std::vector<PairClass> listed;
  std::string option_line;
};

// What counting pairs in alignments told, as the '#' lines of raa-tables.
struct AlignmentCounts {
  std::vector<std::string> files;
  CountTotals totals;
  double pair_weight = 0;  // the 400 ordered weights as counted
  double pseudocount = 0;
  std::array<double, PAIR_COUNT> weights{};  // with the pseudocount
};

// The Python Tables: the two tables a partition is scored by, and what
// reading them told. Functions that take tables take it as a PairTables.
struct Tables : PairTables {
  std::optional<AlignmentCounts> alignments;  // for tables of alignments
  std::optional<double> lambda;               // for a score matrix
  std::optional<double> expected_score;       // for a score matrix
  std::optional<std::string> background;      // as the '#' lines of raa-tables
  Frequencies frequencies{};                  // the p of b
  double entropy = 0;                         // in nats

  static Tables of(const PairTables& tables, const Frequencies& p) {
    Tables made;
    static_cast<PairTables&>(made) = tables;
    made.frequencies = p;
    made.entropy = relative_entropy(tables);
    return made;
  }
  static Tables of(const LoadedTables& loaded) {
    Tables made = of(loaded.tables, loaded.frequencies);
    made.entropy = loaded.entropy;
    if (!loaded.background.empty()) made.background = loaded.background;
    if (loaded.matrix) {
      made.lambda = loaded.matrix->lambda;
      made.expected_score = loaded.matrix->expected_score;
    }
    return made;
  }
};

// The row sums of f, the letter frequencies b is the product of for a table
// made from weights.
Frequencies row_sums(const PairTables& tables) {
  Frequencies p{};
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      p[i] += tables.f[pair_index(i, j)];
    }
  }
  return p;
}

// Set when the module is loaded; lives as long as the interpreter.
PyObject* truncation_warning_type = nullptr;

void warn_if_truncated(bool truncated, const std::string& path) {
  if (!truncated) return;
  py::module_::import("warnings")
      .attr("warn")(text_of(truncation_warning(path)),
                    py::handle(truncation_warning_type), 1);
}

const PairTables& tables_or_blosum62(const Tables* tables) {
  return tables != nullptr ? *tables : blosum62_tables();
}

// The results of a search for the numbers of subsets asked for, in
// increasing order, as raa-search --subsets prints them.
std::vector<ScoredPartition> chosen(const std::vector<ScoredPartition>& all,
                                    const std::array<bool, AA_COUNT + 1>& k) {
  std::vector<ScoredPartition> kept;
  for (const ScoredPartition& result : all) {
    if (k[result.subsets]) kept.push_back(result);
  }
  return kept;
}

std::vector<std::string> split_pairs(const std::string& text) {
  std::vector<std::string> pairs;
  std::istringstream words(text);
  for (std::string pair; words >> pair;) pairs.push_back(pair);
  return pairs;
}

Condensation condense_rows(py::handle rows, const Tables* tables) {
  const auto table = std::make_unique<PartitionTable>();
  const std::size_t count = to_rows(rows, *table);
  const PairTables& weights = tables_or_blosum62(tables);
  Condensation result{pair_classes(count, *table), {}, {}};
  const PairClasses& classes = result.classes;
  const auto f = class_sums(classes, weights.f);
  const auto b = class_sums(classes, weights.b);
  const auto sizes = class_sizes(classes);
  for (std::size_t k = 0; k < classes.count; ++k) {
    PairClass listed{
        {}, split_pairs(class_pairs_text(classes, k)), sizes[k], f[k], b[k]};
    for (std::size_t p = 0; p < classes.partitions; ++p) {
      listed.flags.push_back(classes.flags[k][p]);
    }
    result.listed.push_back(std::move(listed));
  }
  std::ostringstream line;
  write_option_line(classes, weights.f, weights.b, line);
  result.option_line = line.str();
  return result;
}

// A partition as the reduce functions take it: one line of an alphabet file
// (a str) or a row of 20 labels.
PartitionRow to_partition(py::handle partition) {
  if (py::isinstance<py::str>(partition)) {
    return parse_partition(to_bytes(partition));
  }
  return to_row(partition);
}

// The Python ReducedMatrix: the scores and what its header says.
struct Reduced {
  ReducedMatrix matrix;
  std::string alphabet;  // the groups, as subsets_text writes them
  bool builtin = true;   // scored with the built-in tables
};

void set_error(PyObject* type, const char* message) {
  PyErr_SetObject(type, text_of(message).ptr());
}

}  // namespace
}  // namespace raa::python

PYBIND11_MODULE(raa, m) {
  using namespace raa;
  using namespace raa::python;

  // The signatures pybind11 writes call every argument a handle; each
  // docstring begins with the one a Python reader wants instead.
  py::options signatures;
  signatures.disable_function_signatures();

  m.doc() =
      "Reduced amino-acid alphabets: read, compare and score partitions of "
      "the 20 amino acids, condense them into pair classes, and search for "
      "the best ones. A partition row is a list of 20 integer labels, one "
      "per letter of AA; letters with equal labels share a subset.";
  m.attr("__version__") = std::string(VERSION);
  m.attr("AA") = std::string(AA);
  m.attr("MAX_PARTITIONS") = MAX_PARTITIONS;

  truncation_warning_type = PyErr_NewExceptionWithDoc(
      "raa.TruncationWarning",
      "An alphabet file has more lines than are read (MAX_PARTITIONS).",
      PyExc_UserWarning, nullptr);
  if (truncation_warning_type == nullptr) throw py::error_already_set();
  m.attr("TruncationWarning") = py::handle(truncation_warning_type);

  // Files that cannot be opened or read are OSError, bad tables ValueError,
  // with the message the tools print.
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const OpenError& e) {
      set_error(PyExc_OSError, e.what());
    } catch (const ReadError& e) {
      set_error(PyExc_OSError, e.what());
    } catch (const TableError& e) {
      set_error(PyExc_ValueError, e.what());
    } catch (const MatrixError& e) {
      set_error(PyExc_ValueError, e.what());
    } catch (const AlignmentError& e) {
      set_error(PyExc_ValueError, e.what());
    } catch (const InformationTablesError& e) {
      set_error(PyExc_ValueError, e.what());
    }
  });

  // Tables.
  py::class_<Tables>(m, "Tables",
                     "The joint (f) and background (b) pair frequencies a "
                     "partition is scored by, and what reading them told.")
      .def(py::init([](py::handle weights) {
             const PairTables tables = scaled_tables(to_table(weights));
             return Tables::of(tables, row_sums(tables));
           }),
           py::arg("weights"),
           "Tables(weights: Sequence[Sequence[float]])\n\n"
           "Tables from a 20 x 20 nested sequence or array of pair "
           "frequencies or counts, rows and columns in AA order, symmetric, "
           "finite and not negative: f is the weights scaled to add up to 1, "
           "b the product of f's letter marginals.")
      .def_static(
          "read",
          [](py::handle path, py::handle background) {
            const std::string file = to_path(path);
            std::optional<Background> chosen;
            if (!background.is_none()) {
              chosen = Background::named(to_path(background));
            }
            py::gil_scoped_release release;
            return Tables::of(read_tables(file, chosen));
          },
          py::arg("path"), py::arg("background") = py::none(),
          "read(path: str | bytes | os.PathLike, background: str | bytes | "
          "os.PathLike | None = None) -> Tables\n\n"
          "Tables from a file as raa-inspect --tables reads it: a table of "
          "pair frequencies or counts (.qij), or a score matrix such as "
          "ncbi-data's BLOSUM62, whose tables are its target frequencies "
          "under a background. background is 'robinson', 'blosum62', "
          "'implied' (a matrix's own, its default) or the path of a file of "
          "20 lines LETTER FREQUENCY, as --background takes it; for a table "
          "of pairs it replaces the product of its own letter frequencies.")
      .def_static(
          "from_alignments",
          [](py::handle paths, double identity, bool clustering,
             double pseudocount) {
            std::vector<std::string> files;
            if (py::isinstance<py::str>(paths) ||
                py::isinstance<py::bytes>(paths) ||
                py::hasattr(paths, "__fspath__")) {
              files.push_back(to_path(paths));
            } else {
              for (const py::handle path : paths) {
                files.push_back(to_path(path));
              }
            }
            if (files.empty()) throw py::value_error("no alignment file given");
            if (clustering && !(identity >= 0 && identity <= 100)) {
              throw py::value_error("identity must be from 0 to 100");
            }
            if (!std::isfinite(pseudocount) || pseudocount < 0) {
              throw py::value_error(
                  "pseudocount must be finite and not negative");
            }
            py::gil_scoped_release release;
            PairCounter counter({.enabled = clustering, .identity = identity});
            AlignmentCounts counts;
            for (const std::string& path : files) {
              InputFile file(path,
                             {.dash_is_standard_input = true, .gzip = true});
              counter.add_file(file.stream(), file.name());
              counts.files.push_back(file.name());
            }
            const PairTables tables = counter.tables(pseudocount);
            Tables made = Tables::of(tables, row_sums(tables));
            counts.totals = counter.totals();
            counts.pair_weight = counter.total_weight();
            counts.pseudocount = pseudocount;
            counts.weights = counter.weights_with(pseudocount);
            made.alignments = std::move(counts);
            return made;
          },
          py::arg("paths"), py::arg("identity") = DEFAULT_IDENTITY,
          py::arg("clustering") = true, py::arg("pseudocount") = 0.0,
          "from_alignments(paths: str | bytes | os.PathLike | "
          "Iterable[str | bytes | os.PathLike], identity: float = 62, "
          "clustering: bool = True, pseudocount: float = 0) -> Tables\n\n"
          "Tables counted from alignments as raa-tables counts them, in the "
          "manner of BLOSUM: Stockholm or aligned FASTA files, gzip or not, "
          "'-' for standard input; sequences clustered by single linkage at "
          "identity percent (none without clustering), each pair of "
          "sequences of different clusters weighing 1 / (n_a n_b) in every "
          "column, pseudocount added to each of the 400 ordered weights. "
          "The tables are those the output of raa-tables reads back as; "
          "alignments tells the figures of its '#' lines.")
      .def_readonly("alignments", &Tables::alignments,
                    "For tables counted from alignments, what the count "
                    "told (AlignmentCounts); None otherwise.")
      .def_property_readonly(
          "f", [](const Tables& t) { return table_lists(t.f); },
          "The joint frequencies, 20 lists of 20 floats in AA order.")
      .def_property_readonly(
          "b", [](const Tables& t) { return table_lists(t.b); },
          "The background frequencies, 20 lists of 20 floats in AA order.")
      .def_readonly("lambda_", &Tables::lambda,
                    "For tables read from a score matrix, lambda in nats per "
                    "unit of score, the root of sum p_i p_j exp(lambda S_ij) "
                    "= 1; None otherwise.")
      .def_readonly("entropy", &Tables::entropy,
                    "The relative entropy in nats: sum q_ij lambda S_ij for "
                    "a score matrix, sum f ln(f / b) for other tables.")
      .def_readonly("expected_score", &Tables::expected_score,
                    "For a score matrix, sum p_i p_j S_ij; None otherwise.")
      .def_readonly("background", &Tables::background,
                    "The background read with: 'robinson', 'blosum62', "
                    "'implied' or its file; None for tables whose b is the "
                    "product of their own letter frequencies.")
      .def_property_readonly(
          "frequencies",
          [](const Tables& t) {
            return std::vector<double>(t.frequencies.begin(),
                                       t.frequencies.end());
          },
          "The 20 letter frequencies p of b_ij = p_i p_j, in AA order (for "
          "BLOSUM62, the row sums of f, whose products its published b "
          "rounds).");
  py::class_<AlignmentCounts>(m, "AlignmentCounts",
                              "What counting pairs in alignments told, as "
                              "the '#' lines of raa-tables.")
      .def_property_readonly(
          "files",
          [](const AlignmentCounts& c) {
            py::list files;
            for (const std::string& file : c.files) files.append(text_of(file));
            return files;
          },
          "The files read, as named in messages.")
      .def_property_readonly(
          "alignments",
          [](const AlignmentCounts& c) { return c.totals.alignments; })
      .def_property_readonly(
          "alignments_without_pairs",
          [](const AlignmentCounts& c) {
            return c.totals.alignments_without_pairs;
          },
          "The alignments that added no weight, such as one of a single "
          "cluster.")
      .def_property_readonly(
          "sequences",
          [](const AlignmentCounts& c) { return c.totals.sequences; })
      .def_property_readonly(
          "clusters",
          [](const AlignmentCounts& c) { return c.totals.clusters; })
      .def_property_readonly(
          "columns", [](const AlignmentCounts& c) { return c.totals.columns; })
      .def_readonly("pair_weight", &AlignmentCounts::pair_weight,
                    "The sum of the 400 ordered weights as counted.")
      .def_readonly("pseudocount", &AlignmentCounts::pseudocount)
      .def_property_readonly(
          "weights",
          [](const AlignmentCounts& c) { return table_lists(c.weights); },
          "The weights, pseudocount added, 20 lists of 20 floats in AA "
          "order, as raa-tables --counts writes them.");
  static const Tables blosum62 =
      Tables::of(blosum62_tables(), blosum62_frequencies());
  m.attr("BLOSUM62") = py::cast(&blosum62, py::return_value_policy::reference);

  // Reading.
  m.def(
      "read_partitions",
      [](py::handle path_object) {
        const std::string path = to_path(path_object);
        const auto table = std::make_unique<PartitionTable>();
        ReadResult read;
        {
          py::gil_scoped_release release;
          read = read_partitions(path, *table, nullptr);
        }
        py::list rows;
        for (std::size_t p = 0; p < read.count; ++p) {
          rows.append(row_list((*table)[p]));
        }
        warn_if_truncated(read.truncated, path);
        return rows;
      },
      py::arg("path"),
      "read_partitions(path: str | bytes | os.PathLike) -> list[list[int]]\n\n"
      "The partition rows of an alphabet file, one a line, labels as read, "
      "as raa-condense reads them; a TruncationWarning when lines beyond "
      "the MAX_PARTITIONS-th are left unread.");
  m.def(
      "parse_partition",
      [](py::handle text) { return row_list(parse_partition(to_bytes(text))); },
      py::arg("text"),
      "parse_partition(text: str | bytes) -> list[int]\n\n"
      "The row of one line of an alphabet file, such as "
      "'AGPST C DENQ FWY HKR ILMV'; a final newline may end it.");

  py::class_<LineReport>(m, "LineReport",
                         "What one line of an alphabet file is, as "
                         "raa-inspect reports it.")
      .def_readonly("line", &LineReport::line, "The line number, from 1.")
      .def_property_readonly(
          "name", [](const LineReport& l) { return text_of(l.name); },
          "The tokens without an amino-acid letter, joined by one space.")
      .def_property_readonly(
          "partition",
          [](const LineReport& l) { return row_list(l.partition); },
          "The normalized row.")
      .def_property_readonly(
          "subsets",
          [](const LineReport& l) { return subset_count(l.partition); })
      .def_property_readonly(
          "missing", [](const LineReport& l) { return text_of(l.missing); })
      .def_property_readonly(
          "repeated", [](const LineReport& l) { return text_of(l.repeated); })
      .def_property_readonly(
          "ignored", [](const LineReport& l) { return text_of(l.ignored); })
      .def_readonly("nul", &LineReport::nul)
      .def_readonly("empty", &LineReport::empty)
      .def_readonly("same_as", &LineReport::same_as,
                    "The first earlier line of the same grouping, or 0.")
      .def_property_readonly("clean", &LineReport::clean)
      .def_property_readonly(
          "notes", [](const LineReport& l) { return text_of(notes(l)); },
          "The notes column of raa-inspect.");
  m.def(
      "inspect_partitions",
      [](py::handle path_object) {
        const std::string path = to_path(path_object);
        Inspection inspection;
        {
          py::gil_scoped_release release;
          inspection = inspect_partitions(path);
        }
        warn_if_truncated(inspection.truncated, path);
        return inspection.lines;
      },
      py::arg("path"),
      "inspect_partitions(path: str | bytes | os.PathLike) -> "
      "list[LineReport]\n\n"
      "A LineReport for each line of an alphabet file, read as "
      "read_partitions reads it.");

  // One partition.
  m.def(
      "normalize",
      [](py::handle row) {
        PartitionRow normalized = to_row(row);
        normalize(normalized);
        return row_list(normalized);
      },
      py::arg("row"),
      "normalize(row: Sequence[int]) -> list[int]\n\n"
      "The row relabelled 0, 1, ... in order of first appearance along AA.");
  m.def(
      "equals",
      [](py::handle p, py::handle q) { return equals(to_row(p), to_row(q)); },
      py::arg("p"), py::arg("q"),
      "equals(p: Sequence[int], q: Sequence[int]) -> bool\n\n"
      "Whether both rows group the 20 letters alike, whatever their labels.");
  m.def(
      "max_partition",
      [](py::handle row) { return max_partition(to_row(row)); }, py::arg("row"),
      "max_partition(row: Sequence[int]) -> int\n\n"
      "The largest label of the row, or 0 when all are below 0.");
  m.def(
      "subset_matrix",
      [](py::handle row) -> py::object {
        const SubsetMatrix matrix = subset_matching_matrix(to_row(row));
        py::list lists(AA_COUNT);
        for (std::size_t i = 0; i < AA_COUNT; ++i) {
          py::list line(AA_COUNT);
          for (std::size_t j = 0; j < AA_COUNT; ++j) {
            line[j] = py::bool_(matrix[i][j]);
          }
          lists[i] = line;
        }
        py::object numpy;
        try {
          numpy = py::module_::import("numpy");
        } catch (py::error_already_set& e) {
          if (!e.matches(PyExc_ImportError)) throw;
          return lists;
        }
        return numpy.attr("array")(lists, py::arg("dtype") = "bool");
      },
      py::arg("row"),
      "subset_matrix(row: Sequence[int]) -> numpy.ndarray | "
      "list[list[bool]]\n\n"
      "The 20 x 20 same-subset matrix, True where two letters share a "
      "subset: a NumPy array of bools when NumPy can be imported, else 20 "
      "lists of 20 bools.");
  m.def(
      "subsets_text",
      [](py::handle row) {
        PartitionRow normalized = to_row(row);
        normalize(normalized);
        return subsets_text(normalized);
      },
      py::arg("row"),
      "subsets_text(row: Sequence[int]) -> str\n\n"
      "The subsets of the row, by first appearance along AA, letters in AA "
      "order, separated by single spaces: 'AGPST RHK NDQE C ILMV FWY'.");
  m.def(
      "eval_partition",
      [](py::handle row, const Tables* tables) {
        const PairTables& weights = tables_or_blosum62(tables);
        return eval_partition(to_row(row), weights.f, weights.b);
      },
      py::arg("row"), py::arg("tables") = py::none(),
      "eval_partition(row: Sequence[int], tables: Tables | None = None) -> "
      "float\n\n"
      "The score of the row, the score of raa-inspect: the sum over its "
      "subsets (labels from 0) of f ln(f / b), f and b summed over the "
      "pairs inside the subset; with BLOSUM62 unless tables are given.");
  m.def(
      "information",
      [](py::handle row, const Tables* tables) {
        return information(to_row(row), tables_or_blosum62(tables));
      },
      py::arg("row"), py::arg("tables") = py::none(),
      "information(row: Sequence[int], tables: Tables | None = None) -> "
      "float\n\n"
      "The information of the row, that of raa-inspect: the relative "
      "entropy in nats of the reduced pair table, the sum over all ordered "
      "pairs of subsets (g, h) of F ln(F / B), F and B summed over the "
      "pairs of a letter of g and a letter of h; with BLOSUM62 unless "
      "tables are given.");

  // Condensation.
  py::class_<PairClass>(m, "PairClass",
                        "One pair class of the option line of raa-condense.")
      .def_readonly("flags", &PairClass::flags,
                    "Per partition, whether the class's pairs share a "
                    "subset: its -M column.")
      .def_readonly("pairs", &PairClass::pairs,
                    "Each unordered pair once, such as 'AR', ordered by row "
                    "then column of the 20 x 20 table.")
      .def_readonly("ordered_pairs", &PairClass::ordered_pairs)
      .def_readonly("f", &PairClass::f, "The sum of f over its pairs (-f).")
      .def_readonly("b", &PairClass::b, "The sum of b over its pairs (-b).");
  py::class_<Condensation>(m, "Condensation",
                           "The pair classes of a set of partitions.")
      .def_property_readonly(
          "partitions",
          [](const Condensation& c) { return c.classes.partitions; })
      .def_readonly("classes", &Condensation::listed,
                    "The classes in the order of the option line.")
      .def_property_readonly(
          "class_of",
          [](const Condensation& c) {
            py::list rows(AA_COUNT);
            for (std::size_t i = 0; i < AA_COUNT; ++i) {
              py::list row(AA_COUNT);
              for (std::size_t j = 0; j < AA_COUNT; ++j) {
                row[j] = py::int_(c.classes.of_pair[pair_index(i, j)]);
              }
              rows[i] = row;
            }
            return rows;
          },
          "class_of[i][j]: the index in classes of the pair (AA[i], AA[j]).")
      .def_readonly("option_line", &Condensation::option_line,
                    "The option line exactly as raa-condense prints it, "
                    "its newline included.");
  m.def("condense", &condense_rows, py::arg("rows"),
        py::arg("tables") = py::none(),
        "condense(rows: Sequence[Sequence[int]], tables: Tables | None = None) "
        "-> Condensation\n\n"
        "The pair classes of at most MAX_PARTITIONS partition rows, as "
        "raa-condense finds them, with the sums of the tables (BLOSUM62 "
        "unless given).");

  // Search.
  py::class_<ScoredPartition>(m, "ScoredPartition",
                              "A partition found by a search, normalized, "
                              "with its score.")
      .def_readonly("subsets", &ScoredPartition::subsets)
      .def_readonly("score", &ScoredPartition::score,
                    "The value of the row under the search's objective "
                    "with its tables: eval_partition, or information.")
      .def_property_readonly(
          "row", [](const ScoredPartition& s) { return row_list(s.row); })
      .def_property_readonly(
          "partition",
          [](const ScoredPartition& s) { return subsets_text(s.row); },
          "subsets_text of the row.")
      .def("__repr__", [](const ScoredPartition& s) {
        return "<ScoredPartition " + std::to_string(s.subsets) + " subsets, " +
               std::string(py::repr(py::float_(s.score))) + ": " +
               subsets_text(s.row) + ">";
      });
  m.def(
      "best_partitions",
      [](const Tables* tables, py::handle subsets, py::handle threads,
         py::handle objective) {
        const PairTables& weights = tables_or_blosum62(tables);
        const auto wanted = to_subset_counts(subsets);
        const SearchOptions options{to_threads(threads), {}};
        const Objective goal = to_objective(objective);
        std::vector<ScoredPartition> all;
        {
          py::gil_scoped_release release;
          if (goal == Objective::score) {
            all = best_partitions(weights.f, weights.b, options);
          } else {
            // Seconds a k: only those asked for.
            std::vector<std::size_t> ks;
            for (std::size_t k = 1; k <= AA_COUNT; ++k) {
              if (wanted[k]) ks.push_back(k);
            }
            all = best_information_partitions(weights, options, ks);
          }
        }
        return chosen(all, wanted);
      },
      py::arg("tables") = py::none(), py::kw_only(),
      py::arg("subsets") = py::none(), py::arg("threads") = 0,
      py::arg("objective") = "score",
      "best_partitions(tables: Tables | None = None, *, subsets: int | "
      "Iterable[int] | None = None, threads: int = 0, objective: str = "
      "'score') -> list[ScoredPartition]\n\n"
      "For every number of subsets k from 1 to 20, or those of `subsets`, "
      "the partition into k subsets with the highest score, or with the "
      "highest information for objective='information', as raa-search "
      "--objective finds it, on `threads` threads (0: one per core). Other "
      "Python threads run meanwhile. ValueError for tables the information "
      "search cannot take.");
  m.def(
      "greedy_partitions",
      [](const Tables* tables, py::handle subsets, py::handle objective) {
        const PairTables& weights = tables_or_blosum62(tables);
        const auto wanted = to_subset_counts(subsets);
        const Objective goal = to_objective(objective);
        std::vector<ScoredPartition> all;
        {
          py::gil_scoped_release release;
          all = greedy_partitions(weights.f, weights.b, goal);
        }
        return chosen(all, wanted);
      },
      py::arg("tables") = py::none(), py::kw_only(),
      py::arg("subsets") = py::none(), py::arg("objective") = "score",
      "greedy_partitions(tables: Tables | None = None, *, subsets: int | "
      "Iterable[int] | None = None, objective: str = 'score') -> "
      "list[ScoredPartition]\n\n"
      "The chain of greedy merges under the score or the information, from "
      "1 to 20 subsets or those of `subsets`, as raa-search --greedy "
      "--objective finds it.");

  // Reduced alphabets.
  m.def(
      "letter_map",
      [](py::handle partition) {
        const LetterMap letters = letter_map(to_partition(partition));
        py::dict map;
        for (std::size_t i = 0; i < LETTER_COUNT; ++i) {
          map[py::str(std::string(1, static_cast<char>('A' + i)))] =
              py::str(std::string(1, letters[i]));
        }
        return map;
      },
      py::arg("partition"),
      "letter_map(partition: str | Sequence[int]) -> dict[str, str]\n\n"
      "What each of the 26 letters A to Z becomes, as raa-reduce --map "
      "prints it: a letter its group's representative (the first letter of "
      "the group in AA order), B, Z and J their two letters' group's where "
      "both share one and X otherwise, U as C, O as K, X itself. Lower case "
      "maps alike. The partition is a line of an alphabet file or a row.");
  m.def(
      "reduce_sequence",
      [](py::handle text, py::handle partition) {
        const ByteMap map = byte_map(letter_map(to_partition(partition)));
        std::string bytes = to_bytes(text);
        {
          py::gil_scoped_release release;
          bytes = reduce_sequence(bytes, map);
        }
        return text_of(bytes);
      },
      py::arg("text"), py::arg("partition"),
      "reduce_sequence(text: str | bytes, partition: str | Sequence[int]) -> "
      "str\n\n"
      "The sequence with every residue replaced as letter_map says, lower "
      "case kept, and every other character as it is. Header lines are not "
      "told apart: for FASTA, reduce the sequence lines.");
  py::class_<Reduced>(m, "ReducedMatrix",
                      "The substitution score matrix of a reduced "
                      "alphabet, as raa-reduce --score-matrix writes it.")
      .def_property_readonly_static(
          "letters", [](py::handle) { return std::string(MATRIX_LETTERS); },
          "The rows and columns: 'ARNDCQEGHILKMFPSTWYVBJZX*'.")
      .def_property_readonly(
          "scores",
          [](const Reduced& r) -> py::object {
            py::list rows(MATRIX_SIZE);
            for (std::size_t i = 0; i < MATRIX_SIZE; ++i) {
              py::list row(MATRIX_SIZE);
              for (std::size_t j = 0; j < MATRIX_SIZE; ++j) {
                row[j] = py::int_(r.matrix.scores[i][j]);
              }
              rows[i] = row;
            }
            py::object numpy;
            try {
              numpy = py::module_::import("numpy");
            } catch (py::error_already_set& e) {
              if (!e.matches(PyExc_ImportError)) throw;
              return rows;
            }
            return numpy.attr("array")(rows, py::arg("dtype") = "int32");
          },
          "The 25 x 25 scores in the order of letters: a NumPy array of "
          "int32 when NumPy can be imported, else 25 lists of 25 ints.")
      .def(
          "__getitem__",
          [](const Reduced& r, const std::pair<std::string, std::string>& ab) {
            const auto at = [](const std::string& letter) {
              const std::size_t k = letter.size() == 1
                                        ? MATRIX_LETTERS.find(letter[0])
                                        : std::string_view::npos;
              if (k == std::string_view::npos) {
                throw py::key_error("no row or column '" + letter + "'");
              }
              return k;
            };
            return r.matrix.scores[at(ab.first)][at(ab.second)];
          },
          py::arg("pair"),
          "m['A', 'R']: the score of two letters of `letters`.")
      .def(
          "as_dict",
          [](const Reduced& r) {
            py::dict scores;
            for (std::size_t i = 0; i < MATRIX_SIZE; ++i) {
              for (std::size_t j = 0; j < MATRIX_SIZE; ++j) {
                scores[py::make_tuple(std::string(1, MATRIX_LETTERS[i]),
                                      std::string(1, MATRIX_LETTERS[j]))] =
                    r.matrix.scores[i][j];
              }
            }
            return scores;
          },
          "as_dict() -> dict[tuple[str, str], int]\n\n"
          "The scores as a mapping from pairs of letters.")
      .def_property_readonly("scale",
                             [](const Reduced& r) { return r.matrix.scale; })
      .def_property_readonly(
          "lambda_", [](const Reduced& r) { return r.matrix.lambda; },
          "ln(2) / scale, in nats per unit of score.")
      .def_property_readonly(
          "entropy_bits",
          [](const Reduced& r) { return r.matrix.entropy_bits; },
          "sum F log2(F / B) over the ordered pairs of groups, before "
          "rounding.")
      .def_property_readonly(
          "expected_bits",
          [](const Reduced& r) { return r.matrix.expected_bits; },
          "sum B log2(F / B) over the ordered pairs of groups, before "
          "rounding.")
      .def_property_readonly(
          "expected_score",
          [](const Reduced& r) { return r.matrix.expected_score; },
          "sum b_ij s_ij over the 20 x 20 letters, in units of score.")
      .def(
          "text",
          [](const Reduced& r, std::optional<std::string> source) {
            if (!source) {
              source = r.builtin ? "BLOSUM62, built in" : "given in Python";
            }
            std::ostringstream out;
            print_reduced_matrix(r.matrix, {r.alphabet, *source}, out);
            return out.str();
          },
          py::arg("source") = py::none(),
          "text(source: str | None = None) -> str\n\n"
          "The matrix in NCBI form, as raa-reduce --score-matrix writes it; "
          "`source` is what its '# Tables:' line says.");
  m.def(
      "reduced_matrix",
      [](py::handle partition, const Tables* tables, double scale) {
        const PartitionRow row = to_partition(partition);
        Reduced reduced;
        try {
          reduced.matrix =
              reduced_matrix(row, tables_or_blosum62(tables), scale);
        } catch (const std::invalid_argument& e) {
          throw py::value_error(e.what());
        } catch (const std::out_of_range& e) {
          throw py::value_error(e.what());
        }
        PartitionRow normalized = row;
        normalize(normalized);
        reduced.alphabet = subsets_text(normalized);
        reduced.builtin = tables == nullptr;
        return reduced;
      },
      py::arg("partition"), py::arg("tables") = py::none(),
      py::arg("scale") = DEFAULT_SCALE,
      "reduced_matrix(partition: str | Sequence[int], tables: Tables | None "
      "= None, scale: float = 2) -> ReducedMatrix\n\n"
      "The score matrix of the partition's groups, as raa-reduce "
      "--score-matrix computes it: round(scale log2(F / B)) over the pairs "
      "of groups, half away from zero, on BLOSUM62 unless tables are "
      "given. ValueError for a scale that is not a positive number or gives "
      "scores beyond 32 bits.");
}
