/*
 * Gets each value's text from Python's own repr(), so quoting and float digits match what Python
 * prints, and the calling thread must hold the interpreter lock.
 */
#include "repr.hpp"

#include <raa/data/amino_acids.hpp>

#include "convert.hpp"

namespace raa::python {

std::string number(double value) { return py::repr(py::float_(value)); }

std::string quoted(std::string_view bytes) { return py::repr(text_of(bytes)); }

// With `shown` 8, a list of 8 prints whole, while one of 9 prints 8 items, then "... 9 in all]".
std::string abbreviated(const py::list& items, std::size_t shown) {
  if (items.size() <= shown) return py::repr(items);
  std::string text = "[";
  for (std::size_t k = 0; k < shown; ++k) {
    text += std::string(py::repr(items[k])) + ", ";
  }
  return text + "... " + std::to_string(items.size()) + " in all]";
}

std::string corners(const std::array<double, PAIR_COUNT>& table) {
  const auto at = [&table](std::size_t i, std::size_t j) {
    return number(table[pair_index(i, j)]);
  };
  constexpr std::size_t last = AA_COUNT - 1;
  return "[[" + at(0, 0) + ", " + at(0, 1) + ", ..., " + at(0, last) +
         "], ..., [" + at(last, 0) + ", ..., " + at(last, last) + "]]";
}

}  // namespace raa::python
