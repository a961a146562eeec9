// raa's functions over the condense library: raa.condense, the pair classes
// of a set of partitions as raa-condense finds them.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <sstream>
#include <string>

#include <raa/condense/class_report.hpp>
#include <raa/condense/condense.hpp>
#include <raa/data/pair_tables.hpp>

#include "bind.hpp"
#include "convert.hpp"
#include "repr.hpp"

namespace raa::python {
namespace {

// The pair classes of a set of partitions, with the option line they make.
struct Condensation {
  // Serves two views of one result: listing.classes has the class index of each pair and the
  // number of classes, listing.listed the entries that Python sees as PairClass.
  ClassListing listing;
  std::string option_line;
};

// Does all the work at the call: it lists the classes, then writes the option line from them. The
// properties of Condensation only hand out what is stored here.
Condensation condense_rows(const Arg<Rows, "rows">& rows,
                           const TablesOrNone& tables) {
  // With None for tables this is the built-in BLOSUM62. The same weights go to list_classes and to
  // write_option_line, so the sums of each PairClass and those in the line come from one table.
  const PairTables& weights = tables.chosen();
  // The empty braces leave option_line blank for now, as it can be written only once the classes
  // are known.
  Condensation result{list_classes(rows.count, *rows.table, weights), {}};
  std::ostringstream line;
  // The library's own writer makes the text, newline included, so that it is not formatted a
  // second time here.
  write_option_line(result.listing.classes, weights.f, weights.b, line);
  result.option_line = line.str();
  return result;
}

// Shows f and b with five decimals, so 0.0123456 appears as f=0.01235. This rounding is for
// display; the attributes f and b give the full doubles.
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

}  // namespace

void bind_condense(py::module_& m) {
  py::class_<ListedClass>(m, "PairClass",
                          "One pair class of the option line of "
                          "raa-condense.")
      .def_property_readonly(
          "flags", [](const ListedClass& c) -> Typed<"list[bool]"> {
            // The cast makes a new list at each access, so changing it leaves the class unchanged;
            // pairs below works alike.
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
            // Copies the entries into a new list of new PairClass objects at each access. Code
            // that reads many classes in a loop does better to keep the list.
            return {py::cast(c.listing.listed)};
          },
          "The classes in the order of the option line.")
      .def_property_readonly(
          "class_of",
          [](const Condensation& c)
              -> Typed<"numpy.typing.NDArray[numpy.uint8] | list[list[int]]"> {
            // Like the weights of AlignmentCounts, this passes a pointer into c along with the
            // object that owns it, since the pointer is good only while c lives.
            return {numbers(c.listing.classes.of_pair.data(), AA_COUNT,
                            AA_COUNT, owner_of(c))};
          },
          "class_of[i][j]: the index in classes of the pair (AA[i], AA[j]), "
          "20 x 20: a read-only NumPy array of uint8, or 20 lists of 20 ints "
          "without NumPy.")
      .def_readonly("option_line", &Condensation::option_line,
                    "The option line exactly as raa-condense prints it, "
                    "its newline included.")
      .def("__repr__", [](const Condensation& c) { return repr_of(c); });
  // The work runs with the GIL held, unlike the counting of alignments, so condense_rows may use
  // Python objects throughout.
  m.def("condense", &condense_rows, py::arg("rows"),
        py::arg("tables") = py::none(),
        "The pair classes of at most MAX_PARTITIONS partition rows, as "
        "raa-condense finds them, with the sums of the tables (BLOSUM62 "
        "unless given).");
}

}  // namespace raa::python
