#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>
#include <vector>

#include <raa/alignments/pair_counts.hpp>

// The module raa, one file a library: python/bind_<module>.cpp adds the
// classes and functions over the library <module>, with their docstrings
// and reprs, and python/tests/test_<module>.py tests them. module.cpp calls
// them in the libraries' order, so that each may use the classes of those
// before it; it keeps what is the module's own (its version, its warning
// types, the translation of the libraries' errors).
namespace raa::python {

namespace py = pybind11;

void bind_partitions(py::module_& m);
void bind_tables(py::module_& m);
void bind_alignments(py::module_& m);
void bind_condense(py::module_& m);
void bind_search(py::module_& m);
void bind_reduce(py::module_& m);
void bind_seeds(py::module_& m);
void bind_kmers(py::module_& m);

// raa.TruncationWarning, raa.PartitionWarning, raa.NucleotideWarning and
// raa.BudgetWarning, made by the module function before any bind_*.
extern PyObject* truncation_warning_type;
extern PyObject* partition_warning_type;
extern PyObject* nucleotide_warning_type;
extern PyObject* budget_warning_type;

// Python's warnings.warn(message, type), the message as the libraries' are
// shown (message_of), pointing at the caller's line.
void warn(PyObject* type, const std::string& message);

// A NucleotideWarning for each file of alignments that looks like
// nucleotides, in the words of the tools' warning (nucleotide_warning).
void warn_of_nucleotides(const std::vector<CountedFile>& files,
                         std::string_view what = COUNTED_TABLES);

}  // namespace raa::python
