// The Python module raa: the libraries under Python names and types. What
// it computes comes from the libraries; this file converts arguments and
// results (convert.hpp), turns the libraries' errors into Python exceptions
// and lets go of the interpreter lock around calls that take long.
//
// Signatures are pybind11's, from the argument types' names; raa.pyi, the
// stub shipped beside the module, states the same, and a test holds the two
// together.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/alignments/pair_counts.hpp>
#include <raa/condense/class_report.hpp>
#include <raa/condense/condense.hpp>
#include <raa/data/blosum62.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/data/version.hpp>
#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/format.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/reduce/letter_map.hpp>
#include <raa/reduce/reduced_matrix.hpp>
#include <raa/search/greedy.hpp>
#include <raa/search/information_search.hpp>
#include <raa/search/search.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/scaling.hpp>
#include <raa/tables/table_reader.hpp>
#include <raa/tables/tables_input.hpp>

#include "convert.hpp"

namespace raa::python {
namespace {

// The pair classes of a set of partitions, with the option line they make.
struct Condensation {
  ClassListing listing;
  std::string option_line;
};

// The Python ReducedMatrix: the scores and what its header says.
struct Reduced {
  ReducedMatrix matrix;
  std::string alphabet;  // the groups, as subsets_text writes them
  bool builtin = true;   // scored with the built-in tables
};

// Set when the module is loaded; they live as long as the interpreter.
PyObject* truncation_warning_type = nullptr;
PyObject* named_partition_type = nullptr;

void warn_if_truncated(bool truncated, const std::string& path) {
  if (!truncated) return;
  py::module_::import("warnings")
      .attr("warn")(message_of(truncation_warning(path)),
                    py::handle(truncation_warning_type), 1);
}

Condensation condense_rows(const Rows& rows, const TablesOrNone& tables) {
  const PairTables& weights = tables.chosen();
  Condensation result{list_classes(rows.count, *rows.table, weights), {}};
  std::ostringstream line;
  write_option_line(result.listing.classes, weights.f, weights.b, line);
  result.option_line = line.str();
  return result;
}

void set_error(PyObject* type, const char* line) {
  PyErr_SetObject(type, message_of(line).ptr());
}

// The items of a list as repr() shows them, the first `shown` of a longer
// one followed by how many it holds: "['AA', 'AN', ... 191 in all]".
std::string abbreviated(const py::list& items, std::size_t shown = 8) {
  if (items.size() <= shown) return py::repr(items);
  std::string text = "[";
  for (std::size_t k = 0; k < shown; ++k) {
    text += std::string(py::repr(items[k])) + ", ";
  }
  return text + "... " + std::to_string(items.size()) + " in all]";
}

// A 20 x 20 table by its corners: "[[f00, f01, ..., f0V], ..., [fV0, ...,
// fVV]]".
std::string corners(const std::array<double, PAIR_COUNT>& table) {
  const auto at = [&table](std::size_t i, std::size_t j) {
    return std::string(py::repr(py::float_(table[pair_index(i, j)])));
  };
  constexpr std::size_t last = AA_COUNT - 1;
  return "[[" + at(0, 0) + ", " + at(0, 1) + ", ..., " + at(0, last) +
         "], ..., [" + at(last, 0) + ", ..., " + at(last, last) + "]]";
}

std::string quoted(std::string_view bytes) { return py::repr(text_of(bytes)); }

std::string repr_of(const AlignmentCounts& c) {
  py::list files;
  for (const std::string& file : c.files) files.append(text_of(file));
  const CountTotals& n = c.totals;
  return "AlignmentCounts(files=" + abbreviated(files) +
         ", alignments=" + std::to_string(n.alignments) +
         ", sequences=" + std::to_string(n.sequences) +
         ", clusters=" + std::to_string(n.clusters) +
         ", columns=" + std::to_string(n.columns) +
         ", pair_weight=" + std::string(py::repr(py::float_(c.pair_weight))) +
         ", pseudocount=" + std::string(py::repr(py::float_(c.pseudocount))) +
         ")";
}

std::string repr_of(const Tables& t) {
  std::string text = "Tables(";
  if (t.alignments) text += "alignments=" + repr_of(*t.alignments) + ", ";
  if (t.background) text += "background=" + quoted(*t.background) + ", ";
  const auto number = [](double value) {
    return std::string(py::repr(py::float_(value)));
  };
  if (t.lambda) text += "lambda_=" + number(*t.lambda) + ", ";
  if (t.expected_score) {
    text += "expected_score=" + number(*t.expected_score) + ", ";
  }
  return text + "entropy=" + number(t.entropy) + ", f=" + corners(t.f) +
         ", b=" + corners(t.b) + ")";
}

std::string repr_of(const LineReport& l) {
  return "LineReport(line=" + std::to_string(l.line) +
         ", name=" + quoted(l.name) +
         ", subsets=" + std::to_string(subset_count(l.partition)) +
         ", partition=" + quoted(subsets_text(l.partition)) +
         ", notes=" + quoted(notes(l)) + ")";
}

std::string repr_of(const ListedClass& c) {
  std::ostringstream sums;
  sums.precision(5);
  sums << std::fixed << ", f=" << c.f << ", b=" << c.b;
  return "PairClass(ordered_pairs=" + std::to_string(c.ordered_pairs) +
         sums.str() + ", flags=" + abbreviated(py::cast(c.flags)) +
         ", pairs=" + abbreviated(py::cast(c.pairs)) + ")";
}

std::string repr_of(const Condensation& c) {
  return "Condensation(partitions=" +
         std::to_string(c.listing.classes.partitions) +
         ", classes=" + std::to_string(c.listing.classes.count) + ")";
}

std::string repr_of(const Reduced& r) {
  const auto number = [](double value) {
    return std::string(py::repr(py::float_(value)));
  };
  return "ReducedMatrix(alphabet=" + quoted(r.alphabet) +
         ", scale=" + number(r.matrix.scale) +
         ", lambda_=" + number(r.matrix.lambda) +
         ", entropy_bits=" + number(r.matrix.entropy_bits) +
         ", expected_bits=" + number(r.matrix.expected_bits) +
         ", expected_score=" + number(r.matrix.expected_score) + ")";
}

std::string repr_of(const ScoredPartition& s) {
  return "ScoredPartition(subsets=" + std::to_string(s.subsets) +
         ", score=" + score_text(s.value) +
         ", partition=" + quoted(subsets_text(s.row)) + ")";
}

// collections.namedtuple("NamedPartition", ...) of the module raa, its
// fields documented.
py::object named_partition_class() {
  const py::object type =
      py::module_::import("collections")
          .attr("namedtuple")("NamedPartition",
                              py::make_tuple("line", "name", "row", "notes"),
                              py::arg("module") = "raa");
  type.attr("__doc__") =
      "One line of an alphabet file: its line number, its name, its row "
      "(labels as read_partitions gives them) and its notes, as raa-inspect "
      "reports them. A tuple, so that `for line, name, row, notes in ...` "
      "and pandas.DataFrame(...) take it as it is.";
  const char* docs[][2] = {
      {"line", "The line number, from 1."},
      {"name",
       "The tokens without an amino-acid letter, joined by one space; bytes "
       "that are not UTF-8 as surrogate escapes."},
      {"row", "The partition row, 20 labels as read_partitions gives them."},
      {"notes",
       "raa-inspect's notes column: what the reading accepted silently "
       "(missing=, repeated=, ignored=, nul=, empty, same-as=), or '' for a "
       "clean line."},
  };
  for (const auto& [field, doc] : docs) type.attr(field).attr("__doc__") = doc;
  return type;
}

// The notes of a line as a strict reading refuses it, in words.
std::string not_clean(const LineReport& line) {
  std::vector<std::string> faults;
  if (!line.missing.empty()) faults.push_back(line.missing + " never named");
  if (!line.repeated.empty()) {
    faults.push_back(line.repeated + " named more than once");
  }
  if (!line.ignored.empty()) {
    faults.push_back("characters " + quote(line.ignored) + " ignored");
  }
  if (line.nul != 0) {
    faults.push_back("a NUL byte cuts off " + std::to_string(line.nul) +
                     " bytes");
  }
  if (line.empty) {
    faults.push_back("no amino-acid letter named (letters are upper case)");
  }
  std::string text = "not a clean partition line: ";
  for (std::size_t k = 0; k < faults.size(); ++k) {
    text += (k == 0 ? "" : "; ") + faults[k];
  }
  return text + " (notes " + notes(line) + ")";
}

}  // namespace
}  // namespace raa::python

PYBIND11_MODULE(raa, m) {
  using namespace raa;
  using namespace raa::python;

  m.doc() =
      "Reduced amino-acid alphabets: read, compare and score partitions of "
      "the 20 amino acids, condense them into pair classes, and search for "
      "the best ones.\n\n"
      "A partition row is a sequence of 20 integer labels, one per letter of "
      "AA; letters with equal labels share a subset. Files that cannot be "
      "read raise OSError, bad values ValueError, arguments of the wrong "
      "kind TypeError.";
  m.attr("__version__") = std::string(VERSION);
  m.attr("AA") = std::string(AA);
  m.attr("MAX_PARTITIONS") = MAX_PARTITIONS;

  truncation_warning_type = PyErr_NewExceptionWithDoc(
      "raa.TruncationWarning",
      "An alphabet file has more lines than are read (MAX_PARTITIONS); the "
      "first MAX_PARTITIONS are read.",
      PyExc_UserWarning, nullptr);
  if (truncation_warning_type == nullptr) throw py::error_already_set();
  m.attr("TruncationWarning") = py::handle(truncation_warning_type);
  named_partition_type = named_partition_class().release().ptr();
  m.attr("NamedPartition") = py::handle(named_partition_type);

  // Files that cannot be opened or read are OSError, bad tables ValueError,
  // with the tools' message without its " ERROR : ".
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const OpenError& e) {
      set_error(PyExc_OSError, e.what());
    } catch (const ReadError& e) {
      set_error(PyExc_OSError, e.what());
    } catch (const Error& e) {
      set_error(PyExc_ValueError, e.what());
    }
  });

  // Tables.
  py::class_<Tables>(m, "Tables",
                     "The joint (f) and background (b) pair frequencies a "
                     "partition is scored by, and what reading them told.")
      .def(py::init([](const Weights& weights) {
             const PairTables tables = scaled_tables(weights.table);
             return Tables::of(tables, row_sums(tables.f));
           }),
           py::arg("weights"),
           "Tables from a 20 x 20 nested sequence or NumPy array of pair "
           "frequencies or counts, rows and columns in AA order, symmetric, "
           "finite and not negative: f is the weights scaled to add up to 1, "
           "b the product of f's letter marginals. A ValueError names the "
           "first entry at fault, such as weights[A][R].")
      .def_static(
          "read",
          [](const Path& path, const PathOrNone& background) {
            std::optional<Background> chosen;
            if (background.bytes) chosen = Background::named(*background.bytes);
            py::gil_scoped_release release;
            return Tables::of(read_tables(path.bytes, chosen));
          },
          py::arg("path"), py::arg("background") = py::none(),
          "Tables from a file as raa-inspect --tables reads it: a table of "
          "pair frequencies or counts (.qij), or a score matrix such as "
          "ncbi-data's BLOSUM62, whose tables are its target frequencies "
          "under a background. background is 'robinson', 'blosum62', "
          "'implied' (a matrix's own, its default) or the path of a file of "
          "20 lines LETTER FREQUENCY, as --background takes it; for a table "
          "of pairs it replaces the product of its own letter frequencies. "
          "A ValueError names the file, the line and the fault.")
      .def_static(
          "from_alignments",
          [](const Paths& paths, const Real<"identity">& identity,
             const Flag<"clustering">& clustering,
             const Real<"pseudocount">& pseudocount) {
            if (paths.files.empty()) {
              throw py::value_error("no alignment file given");
            }
            if (clustering.value &&
                !(identity.value >= 0 && identity.value <= 100)) {
              throw py::value_error(
                  "identity is from 0 to 100, not " +
                  std::string(py::repr(py::float_(identity.value))));
            }
            if (!std::isfinite(pseudocount.value) || pseudocount.value < 0) {
              throw py::value_error(
                  "pseudocount is finite and not negative, not " +
                  std::string(py::repr(py::float_(pseudocount.value))));
            }
            py::gil_scoped_release release;
            PairCounter counter(
                {.enabled = clustering.value, .identity = identity.value});
            AlignmentCounts counts;
            for (const std::string& path : paths.files) {
              InputFile file(path,
                             {.dash_is_standard_input = true, .gzip = true});
              counter.add_file(file.stream(), file.name());
              counts.files.push_back(file.name());
            }
            const PairTables tables = counter.tables(pseudocount.value);
            Tables made = Tables::of(tables, row_sums(tables.f));
            counts.totals = counter.totals();
            counts.pair_weight = counter.total_weight();
            counts.pseudocount = pseudocount.value;
            counts.weights = counter.weights_with(pseudocount.value);
            made.alignments = std::move(counts);
            return made;
          },
          py::arg("paths"), py::arg("identity") = DEFAULT_IDENTITY,
          py::arg("clustering") = true, py::arg("pseudocount") = 0.0,
          "Tables counted from alignments as raa-tables counts them, in the "
          "manner of BLOSUM: Stockholm or aligned FASTA files, gzip or not, "
          "'-' for standard input; sequences clustered by single linkage at "
          "identity percent (none without clustering), each pair of "
          "sequences of different clusters weighing 1 / (n_a n_b) in every "
          "column, pseudocount added to each of the 400 ordered weights. "
          "The tables are those the output of raa-tables reads back as; "
          "alignments tells the figures of its '#' lines.")
      .def_property_readonly(
          "alignments", [](const Tables& t) -> Typed<"AlignmentCounts | None"> {
            if (!t.alignments) return {py::none()};
            return {py::cast(*t.alignments)};
          },
          "For tables counted from alignments, what the count told "
          "(AlignmentCounts); None otherwise.")
      .def_property_readonly(
          "f", [](const Tables& t) { return table_lists(t.f); },
          "The joint frequencies, 20 lists of 20 floats in AA order.")
      .def_property_readonly(
          "b", [](const Tables& t) { return table_lists(t.b); },
          "The background frequencies, 20 lists of 20 floats in AA order.")
      .def_property_readonly(
          "lambda_", [](const Tables& t) { return float_or_none(t.lambda); },
          "For tables read from a score matrix, lambda in nats per unit of "
          "score, the root of sum p_i p_j exp(lambda S_ij) = 1; None "
          "otherwise.")
      .def_readonly("entropy", &Tables::entropy,
                    "The relative entropy in nats: sum q_ij lambda S_ij for "
                    "a score matrix, sum f ln(f / b) for other tables.")
      .def_property_readonly(
          "expected_score",
          [](const Tables& t) { return float_or_none(t.expected_score); },
          "For a score matrix, sum p_i p_j S_ij; None otherwise.")
      .def_property_readonly(
          "background", [](const Tables& t) -> Typed<"str | None"> {
            if (!t.background) return {py::none()};
            return {text_of(*t.background)};
          },
          "The background read with: 'robinson', 'blosum62', 'implied' or "
          "its file; None for tables whose b is the product of their own "
          "letter frequencies.")
      .def_property_readonly(
          "frequencies",
          [](const Tables& t) { return frequency_list(t.frequencies); },
          "The 20 letter frequencies p of b_ij = p_i p_j, in AA order (for "
          "BLOSUM62, the row sums of f, whose products its published b "
          "rounds).")
      .def("__repr__", [](const Tables& t) { return repr_of(t); });
  py::class_<AlignmentCounts>(m, "AlignmentCounts",
                              "What counting pairs in alignments told, as "
                              "the '#' lines of raa-tables.")
      .def_property_readonly(
          "files", [](const AlignmentCounts& c) -> Typed<"list[str]"> {
            py::list files;
            for (const std::string& file : c.files) files.append(text_of(file));
            return {files};
          },
          "The files read, as named in messages.")
      .def_property_readonly(
          "alignments",
          [](const AlignmentCounts& c) { return c.totals.alignments; },
          "The alignments read, over all files (a Stockholm file may hold "
          "many).")
      .def_property_readonly(
          "alignments_without_pairs",
          [](const AlignmentCounts& c) {
            return c.totals.alignments_without_pairs;
          },
          "The alignments that added no weight, such as one of a single "
          "cluster.")
      .def_property_readonly(
          "sequences",
          [](const AlignmentCounts& c) { return c.totals.sequences; },
          "The sequences read, over all alignments.")
      .def_property_readonly(
          "clusters",
          [](const AlignmentCounts& c) { return c.totals.clusters; },
          "The clusters of sequences, over all alignments.")
      .def_property_readonly(
          "columns", [](const AlignmentCounts& c) { return c.totals.columns; },
          "The columns, over all alignments.")
      .def_readonly("pair_weight", &AlignmentCounts::pair_weight,
                    "The sum of the 400 ordered weights as counted.")
      .def_readonly("pseudocount", &AlignmentCounts::pseudocount,
                    "The pseudocount added to each of the 400 ordered "
                    "weights.")
      .def_property_readonly(
          "weights",
          [](const AlignmentCounts& c) { return table_lists(c.weights); },
          "The weights, pseudocount added, 20 lists of 20 floats in AA "
          "order, as raa-tables --counts writes them.")
      .def("__repr__", [](const AlignmentCounts& c) { return repr_of(c); });
  static const Tables blosum62 =
      Tables::of(blosum62_tables(), blosum62_frequencies());
  m.attr("BLOSUM62") = py::cast(&blosum62, py::return_value_policy::reference);

  // Reading.
  m.def(
      "read_partitions", [](const Path& path) -> Typed<"list[list[int]]"> {
        PartitionTable table{};
        ReadResult read;
        {
          py::gil_scoped_release release;
          read = read_partitions(path.bytes, table, nullptr);
        }
        py::list rows;
        for (std::size_t p = 0; p < read.count; ++p) {
          rows.append(row_list(table[p]).object);
        }
        warn_if_truncated(read.truncated, path.bytes);
        return {rows};
      },
      py::arg("path"),
      "The partition rows of an alphabet file, one a line, labels as read, "
      "as raa-condense reads them; a TruncationWarning when lines beyond "
      "the MAX_PARTITIONS-th are left unread. read_named_partitions gives "
      "each row with its line's name and notes.");
  m.def(
      "read_named_partitions",
      [](const Path& path) -> Typed<"list[NamedPartition]"> {
        Inspection inspection;
        {
          py::gil_scoped_release release;
          inspection = inspect_partitions(path.bytes);
        }
        py::list rows;
        const py::handle named(named_partition_type);
        for (const LineReport& line : inspection.lines) {
          rows.append(named(line.line, text_of(line.name),
                            row_list(line.row).object, text_of(notes(line))));
        }
        warn_if_truncated(inspection.truncated, path.bytes);
        return {rows};
      },
      py::arg("path"),
      "The rows of read_partitions, each as a NamedPartition with its line "
      "number, its line's name (the tokens without amino-acid letters) and "
      "its notes, as raa-inspect reports them.");
  m.def(
      "parse_partition",
      [](const Text& text, const Flag<"strict">& strict) {
        if (!strict.value) return row_list(parse_partition(text.bytes));
        const LineReport line = inspect_line(text.bytes);
        if (!line.clean()) throw py::value_error(not_clean(line));
        return row_list(line.row);
      },
      py::arg("text"), py::arg("strict") = false,
      "The row of one line of an alphabet file, such as "
      "'AGPST C DENQ FWY HKR ILMV'; a final newline may end it. A line is "
      "read as the files are, whatever it holds; with strict=True, a line "
      "with notes (letters missing or named twice, characters ignored, a "
      "NUL byte, no letter at all) is a ValueError that says which.");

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
          "row", [](const LineReport& l) { return row_list(l.row); },
          "The row as read, labels as read_partitions gives them.")
      .def_property_readonly(
          "subsets",
          [](const LineReport& l) { return subset_count(l.partition); },
          "The number of subsets.")
      .def_property_readonly(
          "missing", [](const LineReport& l) { return text_of(l.missing); },
          "The letters the line never names, in AA order; '' for an empty "
          "line.")
      .def_property_readonly(
          "repeated", [](const LineReport& l) { return text_of(l.repeated); },
          "The letters named in more than one token, in AA order.")
      .def_property_readonly(
          "ignored", [](const LineReport& l) { return text_of(l.ignored); },
          "The other characters of the tokens with letters, each once, in "
          "order of first appearance.")
      .def_readonly("nul", &LineReport::nul,
                    "The bytes a NUL cut from the line, the NUL included; 0 "
                    "for none.")
      .def_readonly("empty", &LineReport::empty,
                    "Whether the line names no amino-acid letter at all.")
      .def_readonly("same_as", &LineReport::same_as,
                    "The first earlier line of the same grouping, or 0.")
      .def_property_readonly("clean", &LineReport::clean,
                             "Whether the line has no notes.")
      .def_property_readonly(
          "notes", [](const LineReport& l) { return text_of(notes(l)); },
          "The notes column of raa-inspect: missing=, repeated=, ignored=, "
          "nul=, empty, same-as=, comma-separated.")
      .def("__repr__", [](const LineReport& l) { return repr_of(l); });
  m.def(
      "inspect_partitions", [](const Path& path) -> Typed<"list[LineReport]"> {
        Inspection inspection;
        {
          py::gil_scoped_release release;
          inspection = inspect_partitions(path.bytes);
        }
        warn_if_truncated(inspection.truncated, path.bytes);
        return {py::cast(std::move(inspection.lines))};
      },
      py::arg("path"),
      "A LineReport for each line of an alphabet file, read as "
      "read_partitions reads it.");

  // One partition.
  m.def(
      "normalize",
      [](const Row& row) {
        PartitionRow normalized = row.labels;
        normalize(normalized);
        return row_list(normalized);
      },
      py::arg("row"),
      "The row relabelled 0, 1, ... in order of first appearance along AA.");
  m.def(
      "equals",
      [](const Row& p, const Row& q) { return equals(p.labels, q.labels); },
      py::arg("p"), py::arg("q"),
      "Whether both rows group the 20 letters alike, whatever their labels.");
  m.def(
      "max_partition", [](const Row& row) { return max_partition(row.labels); },
      py::arg("row"),
      "The largest label of the row, or 0 when all are below 0.");
  m.def(
      "subset_matrix",
      [](const Row& row)
          -> Typed<"numpy.typing.NDArray[numpy.bool_] | list[list[bool]]"> {
        const SubsetMatrix matrix = subset_matching_matrix(row.labels);
        return {array_or_lists(
            square_lists([&matrix](std::size_t i, std::size_t j) {
              return py::bool_(matrix[i][j]);
            }),
            "bool")};
      },
      py::arg("row"),
      "The 20 x 20 same-subset matrix, True where two letters share a "
      "subset: a NumPy array of bools when NumPy can be imported, else 20 "
      "lists of 20 bools.");
  m.def(
      "subsets_text",
      [](const Row& row) {
        PartitionRow normalized = row.labels;
        normalize(normalized);
        return subsets_text(normalized);
      },
      py::arg("row"),
      "The subsets of the row, by first appearance along AA, letters in AA "
      "order, separated by single spaces: 'AGPST RHK NDQE C ILMV FWY'.");
  m.def(
      "eval_partition",
      [](const Row& row, const TablesOrNone& tables) {
        const PairTables& weights = tables.chosen();
        return eval_partition(scored_labels(row), weights.f, weights.b);
      },
      py::arg("row"), py::arg("tables") = py::none(),
      "The score of the row, the score of raa-inspect: the sum over its "
      "subsets of f ln(f / b), f and b summed over the pairs inside the "
      "subset; with BLOSUM62 unless tables are given. A label below 0 is a "
      "ValueError, as it would put its letter in no subset.");
  m.def(
      "information",
      [](const Row& row, const TablesOrNone& tables) {
        return information(scored_labels(row), tables.chosen());
      },
      py::arg("row"), py::arg("tables") = py::none(),
      "The information of the row, that of raa-inspect: the relative "
      "entropy in nats of the reduced pair table, the sum over all ordered "
      "pairs of subsets (g, h) of F ln(F / B), F and B summed over the "
      "pairs of a letter of g and a letter of h; with BLOSUM62 unless "
      "tables are given. A label below 0 is a ValueError.");

  // Condensation.
  py::class_<ListedClass>(m, "PairClass",
                          "One pair class of the option line of "
                          "raa-condense.")
      .def_property_readonly(
          "flags", [](const ListedClass& c) -> Typed<"list[bool]"> {
            return {py::cast(c.flags)};
          },
          "Per partition, whether the class's pairs share a subset: its -M "
          "column.")
      .def_property_readonly(
          "pairs", [](const ListedClass& c) -> Typed<"list[str]"> {
            return {py::cast(c.pairs)};
          },
          "Each unordered pair once, such as 'AR', ordered by row then "
          "column of the 20 x 20 table.")
      .def_readonly("ordered_pairs", &ListedClass::ordered_pairs,
                    "The number of ordered pairs in the class.")
      .def_readonly("f", &ListedClass::f, "The sum of f over its pairs (-f).")
      .def_readonly("b", &ListedClass::b, "The sum of b over its pairs (-b).")
      .def("__repr__", [](const ListedClass& c) { return repr_of(c); });
  py::class_<Condensation>(m, "Condensation",
                           "The pair classes of a set of partitions.")
      .def_property_readonly(
          "partitions",
          [](const Condensation& c) { return c.listing.classes.partitions; },
          "The number of partitions condensed.")
      .def_property_readonly(
          "classes", [](const Condensation& c) -> Typed<"list[PairClass]"> {
            return {py::cast(c.listing.listed)};
          },
          "The classes in the order of the option line.")
      .def_property_readonly(
          "class_of", [](const Condensation& c) -> Typed<"list[list[int]]"> {
            return {square_lists([&c](std::size_t i, std::size_t j) {
              return py::int_(c.listing.classes.of_pair[pair_index(i, j)]);
            })};
          },
          "class_of[i][j]: the index in classes of the pair (AA[i], AA[j]).")
      .def_readonly("option_line", &Condensation::option_line,
                    "The option line exactly as raa-condense prints it, "
                    "its newline included.")
      .def("__repr__", [](const Condensation& c) { return repr_of(c); });
  m.def("condense", &condense_rows, py::arg("rows"),
        py::arg("tables") = py::none(),
        "The pair classes of at most MAX_PARTITIONS partition rows, as "
        "raa-condense finds them, with the sums of the tables (BLOSUM62 "
        "unless given).");

  // Search.
  py::class_<ScoredPartition>(m, "ScoredPartition",
                              "A partition found by a search, normalized, "
                              "with its score.")
      .def_readonly("subsets", &ScoredPartition::subsets,
                    "The number of subsets.")
      .def_readonly("score", &ScoredPartition::value,
                    "The value of the row under the search's objective "
                    "with its tables: eval_partition, or information.")
      .def_property_readonly(
          "row", [](const ScoredPartition& s) { return row_list(s.row); },
          "The normalized row.")
      .def_property_readonly(
          "partition",
          [](const ScoredPartition& s) { return subsets_text(s.row); },
          "subsets_text of the row.")
      .def("__repr__", [](const ScoredPartition& s) { return repr_of(s); });
  m.def(
      "best_partitions",
      [](const TablesOrNone& tables, const Subsets& subsets,
         const Threads& threads,
         const ObjectiveChoice& goal) -> Typed<"list[ScoredPartition]"> {
        const PairTables& weights = tables.chosen();
        const SearchOptions options{threads.count, {}};
        std::vector<ScoredPartition> found;
        {
          py::gil_scoped_release release;
          found = best_partitions(weights, {goal.objective, {}, {}},
                                  subsets.choice, options);
        }
        return {py::cast(found)};
      },
      py::arg("tables") = py::none(), py::kw_only(),
      py::arg("subsets") = py::none(), py::arg("threads") = 0,
      py::arg("objective") = "score",
      "For every number of subsets k from 1 to 20, or those of `subsets`, "
      "the partition into k subsets with the highest score, or with the "
      "highest information for objective='information', as raa-search "
      "--objective finds it, in increasing k, on `threads` threads (0: one "
      "per core). Other Python threads run meanwhile. ValueError for tables "
      "the information search cannot take.");
  m.def(
      "greedy_partitions",
      [](const TablesOrNone& tables, const Subsets& subsets,
         const ObjectiveChoice& goal) -> Typed<"list[ScoredPartition]"> {
        const PairTables& weights = tables.chosen();
        std::vector<ScoredPartition> all;
        {
          py::gil_scoped_release release;
          all =
              greedy_partitions(weights.f, weights.b, {goal.objective, {}, {}});
        }
        return {py::cast(keep_wanted(all, subsets.choice))};
      },
      py::arg("tables") = py::none(), py::kw_only(),
      py::arg("subsets") = py::none(), py::arg("objective") = "score",
      "The chain of greedy merges under the score or the information, from "
      "1 to 20 subsets or those of `subsets`, as raa-search --greedy "
      "--objective finds it.");

  // Reduced alphabets.
  m.def(
      "letter_map", [](const Partition& partition) -> Typed<"dict[str, str]"> {
        const LetterMap letters = letter_map(partition.labels);
        py::dict map;
        for (std::size_t i = 0; i < LETTER_COUNT; ++i) {
          map[py::str(std::string(1, static_cast<char>('A' + i)))] =
              py::str(std::string(1, letters[i]));
        }
        return {map};
      },
      py::arg("partition"),
      "What each of the 26 letters A to Z becomes, as raa-reduce --map "
      "prints it: a letter its group's representative (the first letter of "
      "the group in AA order), B, Z and J their two letters' group's where "
      "both share one and X otherwise, U as C, O as K, X itself. Lower case "
      "maps alike. The partition is a line of an alphabet file or a row.");
  m.def(
      "reduce_sequence",
      [](const Text& text, const Partition& partition) {
        const ByteMap map = byte_map(letter_map(partition.labels));
        std::string bytes;
        {
          py::gil_scoped_release release;
          bytes = reduce_sequence(text.bytes, map);
        }
        return text_of(bytes);
      },
      py::arg("text"), py::arg("partition"),
      "The sequence with every residue replaced as letter_map says, lower "
      "case kept, and every other character as it is. Header lines are not "
      "told apart: for FASTA, reduce the sequence lines.");
  py::class_<Reduced> reduced_class(
      m, "ReducedMatrix",
      "The substitution score matrix of a reduced alphabet, as raa-reduce "
      "--score-matrix writes it. Its rows and columns are the class "
      "attribute letters, 'ARNDCQEGHILKMFPSTWYVBJZX*'.");
  reduced_class.attr("letters") = std::string(MATRIX_LETTERS);
  reduced_class
      .def_property_readonly(
          "scores",
          [](const Reduced& r)
              -> Typed<"numpy.typing.NDArray[numpy.int32] | list[list[int]]"> {
            return {array_or_lists(
                square_lists<MATRIX_SIZE>([&r](std::size_t i, std::size_t j) {
                  return py::int_(r.matrix.scores[i][j]);
                }),
                "int32")};
          },
          "The 25 x 25 scores in the order of letters: a NumPy array of "
          "int32 when NumPy can be imported, else 25 lists of 25 ints.")
      .def(
          "__getitem__",
          [](const Reduced& r, const LetterPair& pair) {
            const auto at = [](const std::string& letter) {
              const std::size_t k = letter.size() == 1
                                        ? MATRIX_LETTERS.find(letter[0])
                                        : std::string_view::npos;
              if (k == std::string_view::npos) {
                throw py::key_error("no row or column " + quote(letter) +
                                    "; the letters are " +
                                    std::string(MATRIX_LETTERS));
              }
              return k;
            };
            return r.matrix.scores[at(pair.first)][at(pair.second)];
          },
          py::arg("pair"),
          "m['A', 'R']: the score of two letters of `letters`; KeyError for "
          "any other.")
      .def(
          "as_dict",
          [](const Reduced& r) -> Typed<"dict[tuple[str, str], int]"> {
            py::dict scores;
            for (std::size_t i = 0; i < MATRIX_SIZE; ++i) {
              for (std::size_t j = 0; j < MATRIX_SIZE; ++j) {
                scores[py::make_tuple(std::string(1, MATRIX_LETTERS[i]),
                                      std::string(1, MATRIX_LETTERS[j]))] =
                    r.matrix.scores[i][j];
              }
            }
            return {scores};
          },
          "The scores as a mapping from pairs of letters.")
      .def_property_readonly(
          "scale", [](const Reduced& r) { return r.matrix.scale; },
          "The scale S of the scores round(S log2(F / B)): 2 for half bits.")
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
          [](const Reduced& r, const StrOrNone& source) {
            const std::string tables =
                source.bytes
                    ? *source.bytes
                    : (r.builtin ? "BLOSUM62, built in" : "given in Python");
            std::ostringstream out;
            print_reduced_matrix(r.matrix, {r.alphabet, tables}, out);
            return out.str();
          },
          py::arg("source") = py::none(),
          "The matrix in NCBI form, as raa-reduce --score-matrix writes it; "
          "`source` is what its '# Tables:' line says.")
      .def("__repr__", [](const Reduced& r) { return repr_of(r); });
  m.def(
      "reduced_matrix",
      [](const Partition& partition, const TablesOrNone& tables,
         const Real<"scale">& scale) {
        Reduced reduced;
        try {
          reduced.matrix =
              reduced_matrix(partition.labels, tables.chosen(), scale.value);
        } catch (const std::invalid_argument& e) {
          throw py::value_error(e.what());
        } catch (const std::out_of_range& e) {
          throw py::value_error(e.what());
        }
        PartitionRow normalized = partition.labels;
        normalize(normalized);
        reduced.alphabet = subsets_text(normalized);
        reduced.builtin = tables.tables == nullptr;
        return reduced;
      },
      py::arg("partition"), py::arg("tables") = py::none(),
      py::arg("scale") = DEFAULT_SCALE,
      "The score matrix of the partition's groups, as raa-reduce "
      "--score-matrix computes it: round(scale log2(F / B)) over the pairs "
      "of groups, half away from zero, on BLOSUM62 unless tables are "
      "given. ValueError for a scale that is not a positive number or gives "
      "scores beyond 32 bits.");
}
