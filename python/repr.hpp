#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <raa/data/pair_tables.hpp>

// The pieces the classes' reprs are written with, so that every class
// prints its numbers, texts and long lists alike: a repr shows what the
// object holds, as Python would write each value.
namespace raa::python {

namespace py = pybind11;

// repr() of a float: the shortest text that reads back as it.
std::string number(double value);

// repr() of the text of `bytes` (text_of): 'name', with Python's quoting.
std::string quoted(std::string_view bytes);

// The items of a list as repr() shows them, the first `shown` of a longer
// one followed by how many it holds: "['AA', 'AN', ... 191 in all]".
std::string abbreviated(const py::list& items, std::size_t shown = 8);

// A 20 x 20 table by its corners: "[[f00, f01, ..., f0V], ..., [fV0, ...,
// fVV]]".
std::string corners(const std::array<double, PAIR_COUNT>& table);

}  // namespace raa::python
