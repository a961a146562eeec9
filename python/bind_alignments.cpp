// raa's functions over the alignments library: raa.Tables.from_alignments,
// which counts pairs in alignments as raa-tables does, and
// raa.AlignmentCounts, what the count told.
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <raa/alignments/pair_counts.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/tables/scaling.hpp>

#include "bind.hpp"
#include "convert.hpp"
#include "repr.hpp"
#include "results.hpp"

namespace raa::python {
namespace {

std::string repr_of(const AlignmentCounts& c) {
  py::list files;
  for (const std::string& file : c.files) files.append(text_of(file));
  const CountTotals& n = c.totals;
  return "AlignmentCounts(files=" + abbreviated(files) +
         ", alignments=" + std::to_string(n.alignments) +
         ", sequences=" + std::to_string(n.sequences) +
         ", clusters=" + std::to_string(n.clusters) +
         ", columns=" + std::to_string(n.columns) +
         ", pair_weight=" + number(c.pair_weight) +
         ", pseudocount=" + number(c.pseudocount) + ")";
}

// Tables::source of tables counted from `files`: "alignments a.sto, b.sto
// (single linkage at 62% identity)", the first files named and the others
// counted, names as raa-tables' '#' lines show them.
std::string alignments_source(const std::vector<std::string>& files,
                              bool clustering, double identity,
                              double pseudocount) {
  constexpr std::size_t named = 3;
  std::string text = "alignments ";
  for (std::size_t k = 0; k < files.size() && k < named; ++k) {
    text += (k == 0 ? "" : ", ") + visible(files[k]);
  }
  if (files.size() > named) {
    text += " and " + std::to_string(files.size() - named) + " more";
  }
  text += clustering
              ? " (single linkage at " + shortest_text(identity) + "% identity"
              : " (no clustering";
  if (pseudocount != 0) text += ", pseudocount " + shortest_text(pseudocount);
  return text + ")";
}

}  // namespace

void bind_alignments(py::module_& m) {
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
          [](const AlignmentCounts& c)
              -> Typed<
                  "numpy.typing.NDArray[numpy.float64] | list[list[float]]"> {
            return {numbers(c.weights.data(), AA_COUNT, AA_COUNT, owner_of(c))};
          },
          "The weights, pseudocount added, 20 x 20 in AA order, as "
          "raa-tables --counts writes them: a read-only NumPy array, or 20 "
          "lists of 20 floats without NumPy.")
      .def("__repr__", [](const AlignmentCounts& c) { return repr_of(c); });
  // Methods of raa.Tables (bind_tables.cpp) that count alignments.
  auto tables_class =
      py::reinterpret_borrow<py::class_<Tables>>(m.attr("Tables"));
  tables_class
      .def_static(
          "from_alignments",
          [](const Paths& paths, const Real<"identity">& identity,
             const Flag<"clustering">& clustering,
             const Real<"pseudocount">& pseudocount) {
            if (paths.files.empty()) {
              throw py::value_error("no alignment file given");
            }
            // As raa-tables --identity and --pseudocount take them.
            if (!(identity.value >= 0 && identity.value <= 100)) {
              throw py::value_error(
                  "identity is a percentage from 0 to 100, "
                  "not " +
                  number(identity.value));
            }
            if (!(pseudocount.value >= 0 &&
                  pseudocount.value <= MAX_PSEUDOCOUNT)) {
              throw py::value_error("pseudocount is from 0 to " +
                                    number(MAX_PSEUDOCOUNT) + ", not " +
                                    number(pseudocount.value));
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
            Tables made = Tables::of(
                tables, row_sums(tables.f),
                alignments_source(counts.files, clustering.value,
                                  identity.value, pseudocount.value));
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
          "(AlignmentCounts); None otherwise.");
}

}  // namespace raa::python
