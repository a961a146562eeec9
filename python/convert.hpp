#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "data/amino_acids.hpp"
#include "partitions/partition.hpp"
#include "search/search.hpp"

// Conversions between Python objects and the library's types, with the
// exceptions a Python caller expects: TypeError for an object of the wrong
// kind, ValueError for one of the right kind with a wrong value.
namespace raa::python {

namespace py = pybind11;

// A sequence of 20 integer labels (a list, a tuple, a NumPy array), one per
// letter of AA, each within the range of a 32-bit label.
PartitionRow to_row(py::handle labels);

// A partition row as a list of 20 ints.
py::list row_list(const PartitionRow& row);

// A sequence of at most MAX_PARTITIONS partition rows into rows 0, 1, ... of
// `table`; returns their number.
std::size_t to_rows(py::handle rows, PartitionTable& table);

// Which numbers of subsets, 1 to 20, a search result keeps: None for all,
// an int for one, or an iterable of ints.
std::array<bool, AA_COUNT + 1> to_subset_counts(py::handle subsets);

// "score" or "information"; ValueError for another str, TypeError for
// anything else.
Objective to_objective(py::handle objective);

// A thread count for the search: a whole number, 0 for one per core.
unsigned to_threads(py::handle threads);

// A 20 x 20 nested sequence or array of real numbers, rows and columns in AA
// order, flattened by pair_index.
std::array<double, PAIR_COUNT> to_table(py::handle weights);

// A 400-entry table as 20 lists of 20 floats.
py::list table_lists(const std::array<double, PAIR_COUNT>& table);

// A str, bytes or os.PathLike as the bytes of a file name, as open() takes
// it; Python's own TypeError or ValueError otherwise.
std::string to_path(py::handle path);

// A str, as UTF-8 with surrogate escapes turned back into the bytes they
// stand for, or bytes as they are; TypeError otherwise.
std::string to_bytes(py::handle text);

// Bytes from a file (names, ignored characters, messages with a path in
// them) as a str that gives the same bytes back: UTF-8, other bytes as
// surrogate escapes, as os.fsdecode does.
py::str text_of(std::string_view bytes);

}  // namespace raa::python
