// raa's functions over the alignments library: raa.Tables.from_alignments,
// which counts pairs in alignments as raa-tables does, and
// raa.AlignmentCounts, what the count told.
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <raa/alignments/alignment_tables.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/io/text.hpp>
#include <raa/tables/scaling.hpp>

#include "bind.hpp"
#include "convert.hpp"
#include "repr.hpp"
#include "results.hpp"

namespace raa::python {
namespace {

// Makes a new list at each call, so a caller who changes the list got from `files` leaves the
// counts as they were. It creates Python objects and so needs the GIL.
py::list file_names(const AlignmentCounts& c) {
  py::list files;
  for (const CountedFile& file : c.files) files.append(text_of(file.name));
  return files;
}

// Mixes both sources of figures: the whole numbers come from the totals, the pair weight and the
// pseudocount from the counts and their options. The file list goes through abbreviated, as it may
// be long.
std::string repr_of(const AlignmentCounts& c) {
  const CountTotals& n = c.totals;
  return "AlignmentCounts(files=" + abbreviated(file_names(c)) +
         ", alignments=" + std::to_string(n.alignments) +
         ", sequences=" + std::to_string(n.sequences) +
         ", clusters=" + std::to_string(n.clusters) +
         ", columns=" + std::to_string(n.columns) +
         ", insert_residues=" + std::to_string(n.insert_residues) +
         ", pair_weight=" + number(c.pair_weight) +
         ", pseudocount=" + number(c.options.pseudocount) + ")";
}

// The counting's own check of its options, in Python's voice: "identity is
// a percentage from 0 to 100, not 101.0", the keyword as the caller wrote
// it and the value as Python shows it.
void check_options(const CountOptions& options) {
  // The library throws CountOptionError with the option's name, its bounds and the value given.
  // Only that type is caught and worded again as a ValueError; any other exception passes through
  // unchanged.
  try {
    check_count_options(options);
  } catch (const CountOptionError& e) {
    // Only identity is worded as a percentage; another option, such as pseudocount, reads
    // "pseudocount is from LOW to HIGH, not VALUE". The name comes from the error itself, so it
    // has to match the Python keyword.
    const bool identity = e.option() == "identity";
    throw py::value_error(
        e.option() + (identity ? " is a percentage from " : " is from ") +
        shortest_text(e.low()) + " to " + shortest_text(e.high()) + ", not " +
        number(e.value()));
  }
}

}  // namespace

// The module must already hold Tables: the second half takes that class from m and adds to it, so
// bind_tables has to run before this, or the attribute lookup raises.
void bind_alignments(py::module_& m) {
  py::class_<AlignmentCounts>(m, "AlignmentCounts",
                              "What counting pairs in alignments told, as "
                              "the '#' lines of raa-tables.")
      .def_property_readonly(
          "files", [](const AlignmentCounts& c) -> Typed<"list[str]"> {
            return {file_names(c)};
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
      .def_property_readonly(
          "lowercase",
          [
          ](const AlignmentCounts& c) -> Typed<"Literal['insert', 'aligned']"> {
            // Gives the option the count was run with, as a word and not as the C++ enum, which
            // Python would have no type for here.
            return {py::str(std::string(lowercase_name(c.options.lowercase)))};
          },
          "How lower case was read: 'insert' or 'aligned'.")
      .def_property_readonly(
          "insert_residues",
          [](const AlignmentCounts& c) { return c.totals.insert_residues; },
          "The lower-case residues left out as insert residues (0 when "
          "lower case is read as aligned).")
      .def_property_readonly(
          "letters_without_weight",
          [](const AlignmentCounts& c) {
            return text_of(c.letters_without_weight);
          },
          "The letters of AA that no pair counted holds, in AA order, as "
          "raa-tables' '# letters without weight' line: '' when every letter "
          "has weight.")
      .def_readonly("pair_weight", &AlignmentCounts::pair_weight,
                    "The sum of the 400 ordered weights as counted.")
      .def_property_readonly(
          "pseudocount",
          [](const AlignmentCounts& c) { return c.options.pseudocount; },
          "The pseudocount added to each of the 400 ordered weights.")
      .def_property_readonly(
          "weights",
          [](const AlignmentCounts& c)
              -> Typed<
                  "numpy.typing.NDArray[numpy.float64] | list[list[float]]"> {
            // The pointer leads into c itself, so it is good only while c lives. That is why the
            // Python object that owns c goes along with it.
            return {numbers(c.weights.data(), AA_COUNT, AA_COUNT, owner_of(c))};
          },
          "The weights, pseudocount added, 20 x 20 in AA order, as "
          "raa-tables --counts writes them: a read-only NumPy array, or 20 "
          "lists of 20 floats without NumPy.")
      .def("__repr__", [](const AlignmentCounts& c) { return repr_of(c); });
  // Methods of raa.Tables (bind_tables.cpp) that count alignments.
  auto tables_class =
      py::reinterpret_borrow<py::class_<Tables>>(m.attr("Tables"));
  // Tables is borrowed as its existing class_ and extended. Declaring py::class_<Tables> a second
  // time would fail, since pybind11 refuses to register a type twice.
  tables_class
      .def_static(
          "from_alignments",
          [](const Arg<Paths, "paths">& paths, const Real<"identity">& identity,
             const Flag<"clustering">& clustering,
             const Real<"pseudocount">& pseudocount,
             const LowercaseReading& lowercase) {
            // An empty list of files is told before the options are looked at, so with both wrong
            // this is the message the caller sees.
            if (paths.files.empty()) {
              throw py::value_error("no alignment file given");
            }
            // Unwraps the argument types, whose template names serve the messages, into the
            // library's plain options. The designated initializers must keep the order in which
            // CountOptions declares its fields.
            const CountOptions options{
                .clustering = {.enabled = clustering.value,
                               .identity = identity.value},
                .lowercase = lowercase.lowercase,
                .pseudocount = pseudocount.value};
            // Runs before any file is opened, so a bad value such as identity=101.0 is told at
            // once and not after a long count.
            check_options(options);
            AlignmentCounts counts;
            {
              // Other Python threads may run while the files are counted, so nothing in this block
              // may touch a Python object. The paths were converted beforehand, and counts is
              // declared outside so that it outlives the block. The GIL is taken back at its end,
              // also when the count throws.
              py::gil_scoped_release release;
              counts = count_alignment_files(paths.files, options);
            }
            // Needs the GIL, so it stands after the block. Where the caller's warning filter turns
            // warnings into errors, this line throws and no Tables is returned.
            warn_of_nucleotides(counts.files);
            // The letter frequencies handed over are the row sums of f, p_i = sum_j f_ij, so they
            // belong to the very table just counted.
            Tables made = Tables::of(counts.tables, row_sums(counts.tables.f),
                                     counted_source(counts));
            made.entropy = counts.entropy;  // as raa-tables writes it
            // Must stay the last use of counts: the tables, the source and the entropy are read
            // from it above, and the move leaves it without its contents.
            made.alignments = std::move(counts);
            return made;
          },
          py::arg("paths"), py::arg("identity") = DEFAULT_IDENTITY,
          py::arg("clustering") = true, py::arg("pseudocount") = 0.0,
          py::arg("lowercase") = "insert",
          "Tables counted from alignments as raa-tables counts them, in the "
          "manner of BLOSUM: Stockholm or aligned FASTA files, gzip or not, "
          "'-' for standard input; sequences clustered by single linkage at "
          "identity percent (none without clustering), each pair of "
          "sequences of different clusters weighing 1 / (n_a n_b) in every "
          "column, pseudocount added to each of the 400 ordered weights. "
          "lowercase='insert' (the default) reads lower case as insert "
          "residues, as profile-HMM tools write them (HMMER, Pfam's full "
          "alignments, A2M): aligned to no column, they pair with nothing "
          "and count for no identity; lowercase='aligned' reads them as "
          "upper case. A file whose residues are mostly nucleotides gives a "
          "NucleotideWarning. The tables are those the output of raa-tables "
          "reads back as; alignments tells the figures of its '#' lines.")
      .def_property_readonly(
          "alignments", [](const Tables& t) -> Typed<"AlignmentCounts | None"> {
            // Tables that were not counted here have no counts to show and give None. Otherwise
            // py::cast copies the counts into a new Python object at each access, so two accesses
            // are equal in content but not the same object.
            if (!t.alignments) return {py::none()};
            return {py::cast(*t.alignments)};
          },
          "For tables counted from alignments, what the count told "
          "(AlignmentCounts); None otherwise.");
}

}  // namespace raa::python
