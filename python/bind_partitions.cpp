// raa's functions over the partitions library: reading alphabet files and
// lines, what a line is (LineReport, NamedPartition), and what one
// partition row is and scores.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <raa/io/text.hpp>
#include <raa/partitions/alphabet_file.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/format.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/partitions/reader.hpp>

#include "bind.hpp"
#include "convert.hpp"
#include "repr.hpp"

namespace raa::python {
namespace {

// Set when the module is loaded; it lives as long as the interpreter.
PyObject* named_partition_type = nullptr;

// Issues a Python warning, which needs the interpreter lock, so each caller runs it only after the
// block that released the lock has closed.
void warn_if_truncated(bool truncated, const std::string& path) {
  if (truncated) warn(truncation_warning_type, truncation_warning(path));
}

// The subset count and the subsets text both come from l.partition, not from l.row, the labels as
// read. The notes are worked out afresh from the report, by the same notes() that fills the notes
// property and the notes field of a NamedPartition.
std::string repr_of(const LineReport& l) {
  return "LineReport(line=" + std::to_string(l.line) +
         ", name=" + quoted(l.name) +
         ", subsets=" + std::to_string(subset_count(l.partition)) +
         ", partition=" + quoted(subsets_text(l.partition)) +
         ", notes=" + quoted(notes(l)) + ")";
}

// collections.namedtuple("NamedPartition", ...) of the module raa, its
// fields documented.
py::object named_partition_class() {
  // The module argument sets the class's __module__, which its repr and pickle use to find it
  // again. Without it namedtuple takes the module from the calling Python frame, and here the
  // caller is C++ code.
  const py::object type =
      py::module_::import("collections")
          .attr("namedtuple")("NamedPartition",
                              py::make_tuple("line", "name", "row", "notes"),
                              py::arg("module") = "raa");
  // Replaces the docstring namedtuple generates, which is only the signature NamedPartition(line,
  // name, row, notes).
  type.attr("__doc__") =
      "One line of an alphabet file: its line number, its name, its row "
      "(labels as read_partitions gives them) and its notes, as raa-inspect "
      "reports them. A tuple, so that `for line, name, row, notes in ...` "
      "and pandas.DataFrame(...) take it as it is.";
  // Pairs of a field name and its text. Each name must be one of those given to namedtuple above,
  // since the loop below looks it up on the type: a misspelt one raises AttributeError while the
  // module loads.
  const char* docs[][2] = {
      {"line", "The line number, from 1."},
      {"name",
       "The tokens without an amino-acid letter, joined by one space; bytes "
       "that are not UTF-8 as surrogate escapes."},
      {"row", "The partition row, 20 labels as read_partitions gives them."},
      {"notes",
       "raa-inspect's notes column: what the reading accepted silently "
       "(missing=, repeated=, ignored=, nul=, empty, same_as=), or '' for a "
       "clean line."},
  };
  // Each row is an array of two pointers, so the binding splits it into field and doc. On the
  // class, as opposed to an instance, a field name gives the descriptor of the field, whose
  // __doc__ can be written.
  for (const auto& [field, doc] : docs) type.attr(field).attr("__doc__") = doc;
  return type;
}

}  // namespace

void bind_partitions(py::module_& m) {
  // release() gives up the reference without dropping it, so the global owns one for good. A
  // static py::object would instead drop its reference in a destructor that runs after the
  // interpreter has shut down.
  named_partition_type = named_partition_class().release().ptr();
  // The handle only borrows the pointer; setting the attribute takes a reference of its own, apart
  // from the one the global keeps.
  m.attr("NamedPartition") = py::handle(named_partition_type);

  // Reading.
  m.def(
      "read_partitions",
      [](const Arg<Path, "path">& path) -> Typed<"list[list[int]]"> {
        PartitionTable table{};
        ReadResult read;
        {
          // Other Python threads may run while the file is read, so nothing in this block may
          // touch a Python object. If the reading throws, leaving the block takes the lock back
          // before pybind11 turns the exception into a Python one.
          py::gil_scoped_release release;
          read = read_partitions(path.bytes, table, nullptr);
        }
        // Creating Python lists needs the lock, so the rows are built here, after the block, from
        // the plain C++ table.
        py::list rows;
        // Only the first read.count entries of the table were filled from the file; the rest still
        // hold their initial values and must not be returned.
        for (std::size_t p = 0; p < read.count; ++p) {
          rows.append(row_list(table[p]).object);
        }
        warn_if_truncated(read.truncated, path.bytes);
        return {rows};
      },
      py::arg("path"),
      "The partition rows of an alphabet file, one a line, labels as read, "
      "as raa-condense reads them (the file may be gzip, which raa-condense "
      "reads as it is); a TruncationWarning when lines beyond the "
      "MAX_PARTITIONS-th are left unread. read_named_partitions gives "
      "each row with its line's name and notes.");
  m.def(
      "read_named_partitions",
      [](const Arg<Path, "path">& path) -> Typed<"list[NamedPartition]"> {
        Inspection inspection;
        {
          // As in read_partitions, the lock is dropped for the C++ work alone, and the report is
          // filled before any Python object is made from it.
          py::gil_scoped_release release;
          inspection = inspect_alphabet_file(path.bytes);
        }
        py::list rows;
        // Borrows the type without counting a reference, which holds because the global never
        // gives up its own. bind_partitions must have set it before this function can be called,
        // and does so first of all.
        const py::handle named(named_partition_type);
        for (const LineReport& line : inspection.lines) {
          // The arguments go by position, so they must keep the field order line, name, row, notes
          // of named_partition_class. The name passes through text_of because pybind11's own
          // conversion of a std::string raises UnicodeDecodeError on bytes that are not UTF-8.
          rows.append(named(line.line, text_of(line.name),
                            row_list(line.row).object, text_of(notes(line))));
        }
        warn_if_truncated(inspection.truncated, path.bytes);
        return {rows};
      },
      py::arg("path"),
      "The rows of read_partitions, each as a NamedPartition with its line "
      "number, its line's name (the tokens without amino-acid letters) and "
      "its notes, as raa-inspect reports them; a file of another kind is "
      "a ValueError, as for inspect_partitions.");
  m.def(
      "parse_partition",
      [](const Arg<Text, "text">& text, const Flag<"strict">& strict) {
        // The lenient path goes straight to the labels and makes no report. For 'AGPST C DENQ FWY
        // HKR ILMV' the labels are the places of the tokens: 0 for A, G, P, S and T, 1 for C, up
        // to 5 for I, L, M and V.
        if (!strict.value) return row_list(parse_partition(text.bytes));
        const LineReport line = inspect_line(text.bytes);
        // The test and the message both use the one report, so a refused line is always described
        // by the notes that made it fail.
        if (!line.clean()) throw py::value_error(not_clean_text(line));
        return row_list(line.row);
      },
      py::arg("text"), py::arg("strict") = false,
      "The row of one line of an alphabet file, such as "
      "'AGPST C DENQ FWY HKR ILMV'; a final newline may end it. A line is "
      "read as the files are, whatever it holds; with strict=True, a line "
      "with notes (letters missing or named twice, characters ignored, a "
      "NUL byte, no letter at all) is a ValueError that says which.");

  // No constructor is bound, so Python code gets a LineReport only from a function that returns
  // one. The properties given as lambdas are computed at each access and have no setter.
  py::class_<LineReport>(m, "LineReport",
                         "What one line of an alphabet file is, as "
                         "raa-inspect reports it.")
      .def_readonly("line", &LineReport::line, "The line number, from 1.")
      .def_property_readonly(
          "name", [](const LineReport& l) { return text_of(l.name); },
          "The tokens without an amino-acid letter, joined by one space.")
      .def_property_readonly(
          "partition",
          [](const LineReport& l) { return subsets_text(l.partition); },
          "The partition as a line, its subsets as subsets_text writes them "
          "('AGPST RHK NDQE C ILMV FWY'), as every function taking a "
          "partition takes it.")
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
          "nul=, empty, same_as=, comma-separated.")
      .def("__repr__", [](const LineReport& l) { return repr_of(l); });
  m.def(
      "inspect_partitions",
      [](const Arg<Path, "path">& path) -> Typed<"list[LineReport]"> {
        Inspection inspection;
        {
          py::gil_scoped_release release;
          inspection = inspect_alphabet_file(path.bytes);
        }
        // Comes before the lines are moved out of the inspection, and after the block, as it needs
        // the lock.
        warn_if_truncated(inspection.truncated, path.bytes);
        // The conversion from pybind11/stl.h turns the vector into a list. As the vector is passed
        // as an rvalue, its reports are moved into their Python objects; inspection.lines must not
        // be read after this.
        return {py::cast(std::move(inspection.lines))};
      },
      py::arg("path"),
      "A LineReport for each line of an alphabet file, read as "
      "read_partitions reads it; a file of another kind (an alignment, "
      "FASTA, a table or a score matrix, binary data) is a ValueError that "
      "names it, as raa-inspect refuses it.");

  // One partition.
  m.def(
      "normalize",
      [](const Arg<Partition, "row">& row) {
        return row_list(row.normalized());
      },
      py::arg("row"),
      "The row of the partition (a row, or a line of an alphabet file) "
      "relabelled 0, 1, ... in order of first appearance along AA.");
  m.def(
      "equals",
      [](const Arg<Partition, "p">& p, const Arg<Partition, "q">& q) {
        // Takes the labels as they are: neither side has to be normalized first.
        return equals(p.labels, q.labels);
      },
      py::arg("p"), py::arg("q"),
      "Whether both partitions, rows or lines, group the 20 letters alike, "
      "whatever their labels.");
  m.def(
      "max_partition",
      [](const Arg<Partition, "row">& row) {
        // The labels are not normalized first, so this is not the number of subsets less one: a
        // row that uses only the labels 0 and 7 gives 7.
        return max_partition(row.labels);
      },
      py::arg("row"),
      "The largest label of the row, or 0 when all are below 0; a line's "
      "labels are the places of its tokens, from 0, as parse_partition "
      "gives them.");
  m.def(
      "subset_matrix",
      [](const Arg<Partition, "row">& row)
          -> Typed<"numpy.typing.NDArray[numpy.bool_] | list[list[bool]]"> {
        // The matrix is a local that ends with this call, so numbers() is given no owner for it,
        // unlike ReducedMatrix.scores, where an object that holds the data is passed. The pointer
        // to the first row stands for all 400 entries, which relies on the rows lying one after
        // another.
        const SubsetMatrix matrix = subset_matching_matrix(row.labels);
        return {numbers(matrix[0].data(), AA_COUNT, AA_COUNT)};
      },
      py::arg("row"),
      "The 20 x 20 same-subset matrix of a row or a line, True where two "
      "letters share a subset: a NumPy array of bools when NumPy can be "
      "imported, else 20 lists of 20 bools.");
  m.def(
      "subsets_text",
      [](const Arg<Partition, "row">& row) { return row.line(); },
      py::arg("row"),
      "The subsets of a row or a line, by first appearance along AA, "
      "letters in AA order, separated by single spaces: 'AGPST RHK NDQE C "
      "ILMV FWY', the partition as results give it.");
  m.def(
      "eval_partition",
      [](const Arg<Partition, "row">& row, const TablesOrNone& tables) {
        const PairTables& weights = tables.chosen();
        // scored_labels comes between the row and the score because a negative label is an error
        // here, while max_partition accepts one. A subset whose pairs sum to f = 0.2 and b = 0.1
        // adds 0.2 ln 2, about 0.139.
        return eval_partition(scored_labels(row), weights.f, weights.b);
      },
      py::arg("row"), py::arg("tables") = py::none(),
      "The score of a row or a line, the score of raa-inspect: the sum over "
      "its "
      "subsets of f ln(f / b), f and b summed over the pairs inside the "
      "subset; with BLOSUM62 unless tables are given. A label below 0 is a "
      "ValueError, as it would put its letter in no subset.");
  m.def(
      "information",
      [](const Arg<Partition, "row">& row, const TablesOrNone& tables) {
        // Unlike eval_partition, this also counts the pairs of letters from different subsets, so
        // it takes both tables whole. The labels pass through the same check for negative values.
        return information(scored_labels(row), tables.chosen());
      },
      py::arg("row"), py::arg("tables") = py::none(),
      "The information of a row or a line, that of raa-inspect: the relative "
      "entropy in nats of the reduced pair table, the sum over all ordered "
      "pairs of subsets (g, h) of F ln(F / B), F and B summed over the "
      "pairs of a letter of g and a letter of h; with BLOSUM62 unless "
      "tables are given. A label below 0 is a ValueError.");
}

}  // namespace raa::python
