#pragma once

#include <pybind11/pybind11.h>

#include <string>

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

// raa.TruncationWarning, raa.PartitionWarning and raa.NucleotideWarning,
// made by the module function before any bind_*.
extern PyObject* truncation_warning_type;
extern PyObject* partition_warning_type;
extern PyObject* nucleotide_warning_type;

// Python's warnings.warn(message, type), the message as the libraries' are
// shown (message_of), pointing at the caller's line.
void warn(PyObject* type, const std::string& message);

}  // namespace raa::python
