// raa's functions over the tables library: raa.Tables, the pair tables a
// partition is scored by, made from numbers or read from a file, and the
// built-in raa.BLOSUM62.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <utility>

#include <raa/data/blosum62.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/scaling.hpp>
#include <raa/tables/tables_input.hpp>

#include "bind.hpp"
#include "convert.hpp"
#include "repr.hpp"
#include "results.hpp"

namespace raa::python {

// Fills a Tables from pair tables and letter frequencies that the caller already has. p is passed
// separately rather than recovered from b, because b may hold rounded products. The entropy is
// worked out here from the tables alone; lambda, expected_score and background are not touched, so
// a caller that knows them sets them afterwards.
Tables Tables::of(const PairTables& tables, const Frequencies& p,
                  std::string source) {
  Tables made;
  // The cast picks out the PairTables base, so this assigns f and b together and leaves the fields
  // that Tables adds for the lines below.
  static_cast<PairTables&>(made) = tables;
  made.source = std::move(source);
  made.frequencies = p;
  made.entropy = relative_entropy(tables);
  return made;
}

// Builds on the overload above, then replaces or adds what only the loader knows.
Tables Tables::of(const LoadedTables& loaded, std::string source) {
  Tables made = of(loaded.tables, loaded.frequencies, std::move(source));
  // Must come after the call to of, which has already stored relative_entropy of the tables; the
  // loader's own figure takes precedence, since for a score matrix it is defined through lambda
  // and the scores.
  made.entropy = loaded.entropy;
  // An empty name means that no background was used. The field then stays unset, so Python sees
  // None and the repr leaves the part out.
  if (!loaded.background.empty()) made.background = loaded.background;
  // lambda and expected_score exist only for a score matrix, so they are set together or not at
  // all.
  if (loaded.matrix) {
    made.lambda = loaded.matrix->lambda;
    made.expected_score = loaded.matrix->expected_score;
  }
  return made;
}

namespace {

// Each optional part carries its own trailing comma and space, so any of them can be missing
// without spoiling the text. With none set, the result is Tables(source=..., entropy=..., f=...,
// b=...).
std::string repr_of(const Tables& t) {
  std::string text = "Tables(source=" + quoted(t.source) + ", ";
  if (t.alignments) {
    // This goes through Python's repr, so the type of alignments must be registered with pybind11
    // by the time a repr is asked for, and the GIL must be held.
    text +=
        "alignments=" + std::string(py::repr(py::cast(*t.alignments))) + ", ";
  }
  if (t.background) text += "background=" + quoted(*t.background) + ", ";
  // Spelled with the underscore like the property, because lambda is a reserved word in Python.
  if (t.lambda) text += "lambda_=" + number(*t.lambda) + ", ";
  if (t.expected_score) {
    text += "expected_score=" + number(*t.expected_score) + ", ";
  }
  return text + "entropy=" + number(t.entropy) + ", f=" + corners(t.f) +
         ", b=" + corners(t.b) + ")";
}

}  // namespace

void bind_tables(py::module_& m) {
  py::class_<Tables>(m, "Tables",
                     "The joint (f) and background (b) pair frequencies a "
                     "partition is scored by, and what reading them told.")
      .def(py::init([](const Weights& weights) {
             // The row sums of the scaled f are the letter frequencies behind b. For example, 400
             // equal weights give f = 1/400 = 0.0025 everywhere, row sums of 20 x 0.0025 = 0.05, b
             // = 0.05 x 0.05 = 0.0025, and so an entropy of 0.
             const PairTables tables = scaled_tables(weights.table);
             return Tables::of(tables, row_sums(tables.f),
                               "weights given in Python");
           }),
           py::arg("weights"),
           "Tables from a 20 x 20 nested sequence or NumPy array of pair "
           "frequencies or counts, rows and columns in AA order, symmetric, "
           "finite and not negative: f is the weights scaled to add up to 1, "
           "b the product of f's letter marginals. A ValueError names the "
           "first entry at fault, such as weights[A][R].")
      .def_static(
          "read",
          [](const Arg<Path, "path">& path,
             const Arg<PathOrNone, "background">& background) {
            std::optional<Background> chosen;
            // With None, chosen stays empty and read_tables applies its default for the kind of
            // file it finds.
            if (background.bytes) chosen = Background::named(*background.bytes);
            // Other Python threads can run while the file is read. Nothing from here to the end of
            // the lambda may touch a Python object; the GIL is taken back when release is
            // destroyed, also on an exception, before pybind11 converts the result or the error.
            py::gil_scoped_release release;
            // Both calls get the same chosen, so the source text names the background the tables
            // were read with.
            return Tables::of(read_tables(path.bytes, chosen),
                              tables_source(path.bytes, chosen));
          },
          py::arg("path"), py::arg("background") = py::none(),
          "Tables from a file as raa-inspect --tables reads it: a table of "
          "pair frequencies or counts (.qij), or a score matrix such as "
          "ncbi-data's BLOSUM62, whose tables are its target frequencies "
          "under a background. background is 'robinson', 'blosum62', "
          "'implied' (a matrix's own, its default) or the path of a file of "
          "20 lines LETTER FREQUENCY, as --background takes it; for a table "
          "of pairs it replaces the product of its own letter frequencies. "
          "Either file may be gzip. A ValueError names the file, the line "
          "and the fault, and what a file of another kind (an alignment, "
          "FASTA) looks like.")
      .def_property_readonly(
          "f",
          [](const Tables& t)
              -> Typed<
                  "numpy.typing.NDArray[numpy.float64] | list[list[float]]"> {
            // The owner goes along with the pointer because the numbers belong to t: an array that
            // reads them in place is valid only while t exists.
            return {numbers(t.f.data(), AA_COUNT, AA_COUNT, owner_of(t))};
          },
          "The joint frequencies, 20 x 20 in AA order: a read-only NumPy "
          "array of float64 when NumPy can be imported, else 20 lists of 20 "
          "floats.")
      .def_property_readonly(
          "b",
          [](const Tables& t)
              -> Typed<
                  "numpy.typing.NDArray[numpy.float64] | list[list[float]]"> {
            return {numbers(t.b.data(), AA_COUNT, AA_COUNT, owner_of(t))};
          },
          "The background frequencies, as f.")
      .def_property_readonly(
          "source", [](const Tables& t) { return text_of(t.source); },
          "Where the tables come from, as the '# Tables:' line of "
          "ReducedMatrix.text() says it: the file read ('standard input' for "
          "'-'), with '; background NAME' when one was given; 'BLOSUM62, "
          "built in'; 'alignments FILE, ... (single linkage at 62% identity)' "
          "for Tables.from_alignments; 'weights given in Python' for "
          "Tables(weights).")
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
          [](const Tables& t)
              -> Typed<"numpy.typing.NDArray[numpy.float64] | list[float]"> {
            // The 0 in place of a column count asks for one flat run of 20 numbers, not rows as
            // for f and b.
            return {numbers(t.frequencies.data(), AA_COUNT, 0, owner_of(t))};
          },
          "The 20 letter frequencies p of b_ij = p_i p_j, in AA order (for "
          "BLOSUM62, the row sums of f, whose products its published b "
          "rounds): a read-only NumPy array, or a list without NumPy.")
      .def("__repr__", [](const Tables& t) { return repr_of(t); });
  // Static, because the Python object made below refers to this very instance, which therefore has
  // to outlive the call.
  static const Tables blosum62 = Tables::of(
      blosum62_tables(), blosum62_frequencies(), tables_source({}, {}));
  // The reference policy keeps Python from taking ownership and deleting a static object. The cast
  // needs Tables to be registered, so it has to follow the class definition above.
  m.attr("BLOSUM62") = py::cast(&blosum62, py::return_value_policy::reference);
}

}  // namespace raa::python
