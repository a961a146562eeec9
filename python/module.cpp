// The Python module raa: the libraries under Python names and types. What
// it computes comes from the libraries; the binding converts arguments and
// results (convert.hpp), turns the libraries' errors into Python exceptions
// and lets go of the interpreter lock around calls that take long. Each
// library has its file, bind_<module>.cpp (bind.hpp); this one makes the
// module itself.
//
// Signatures are pybind11's, from the argument types' names; raa.pyi, the
// stub shipped beside the module, states the same, and a test holds the two
// together.
#include <pybind11/pybind11.h>

#include <exception>
#include <string>

#include <raa/data/amino_acids.hpp>
#include <raa/data/version.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/partition.hpp>

#include "bind.hpp"
#include "convert.hpp"

namespace raa::python {

PyObject* truncation_warning_type = nullptr;
PyObject* partition_warning_type = nullptr;
PyObject* nucleotide_warning_type = nullptr;
PyObject* budget_warning_type = nullptr;

void warn(PyObject* type, const std::string& message) {
  py::module_::import("warnings")
      .attr("warn")(message_of(message), py::handle(type), 1);
}

void warn_of_nucleotides(const std::vector<CountedFile>& files,
                         std::string_view what) {
  for (const CountedFile& file : files) {
    if (mostly_nucleotides(file)) {
      warn(nucleotide_warning_type, nucleotide_warning(file, what));
    }
  }
}

namespace {

void set_error(PyObject* type, const char* line) {
  PyErr_SetObject(type, message_of(line).ptr());
}

}  // namespace
}  // namespace raa::python

PYBIND11_MODULE(raa, m) {
  using namespace raa;
  using namespace raa::python;

  m.doc() =
      "Reduced amino-acid alphabets: read, compare and score partitions of "
      "the 20 amino acids, condense them into pair classes, search for "
      "the best ones, and weigh them as the seeds of a k-mer search.\n\n"
      "A partition is a line of an alphabet file, such as 'AGPST C DENQ FWY "
      "HKR ILMV', or a row of 20 integer labels, one per letter of AA; "
      "letters with equal labels share a subset. Files that cannot be "
      "read raise OSError, bad values ValueError, arguments of the wrong "
      "kind TypeError.";
  m.attr("__version__") = std::string(VERSION);
  m.attr("AA") = std::string(AA);
  m.attr("MAX_PARTITIONS") = MAX_PARTITIONS;

  truncation_warning_type = PyErr_NewExceptionWithDoc(
      "raa.TruncationWarning",
      "An alphabet file has more lines than are read (MAX_PARTITIONS); the "
      "first MAX_PARTITIONS are read.",
      PyExc_UserWarning, nullptr);
  if (truncation_warning_type == nullptr) throw py::error_already_set();
  m.attr("TruncationWarning") = py::handle(truncation_warning_type);
  partition_warning_type = PyErr_NewExceptionWithDoc(
      "raa.PartitionWarning",
      "A partition given as a line of text is not clean: a letter is not "
      "named or named twice, characters are ignored, a NUL byte cuts it, or "
      "it names no letter at all. The line is read as the alphabet files "
      "are, and the warning gives its notes, as raa-inspect reports them.",
      PyExc_UserWarning, nullptr);
  if (partition_warning_type == nullptr) throw py::error_already_set();
  m.attr("PartitionWarning") = py::handle(partition_warning_type);
  nucleotide_warning_type = PyErr_NewExceptionWithDoc(
      "raa.NucleotideWarning",
      "A file of alignments whose residues are more than 90% A, C, G, T, U "
      "or N looks like nucleotides: its tables of amino-acid pairs are "
      "counted all the same, and mean little.",
      PyExc_UserWarning, nullptr);
  if (nucleotide_warning_type == nullptr) throw py::error_already_set();
  m.attr("NucleotideWarning") = py::handle(nucleotide_warning_type);
  budget_warning_type = PyErr_NewExceptionWithDoc(
      "raa.BudgetWarning",
      "No partition meets a seed budget of weight and chance: the warning "
      "says the least chance hits any partition reaches at that weight and "
      "the weight or chance that would be met, as the tools do.",
      PyExc_UserWarning, nullptr);
  if (budget_warning_type == nullptr) throw py::error_already_set();
  m.attr("BudgetWarning") = py::handle(budget_warning_type);

  // Files that cannot be opened or read are OSError, bad tables ValueError,
  // with the tools' message without its " ERROR : ".
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const OpenError& e) {
      set_error(PyExc_OSError, e.what());
    } catch (const ReadError& e) {
      set_error(PyExc_OSError, e.what());
    } catch (const Error& e) {
      set_error(PyExc_ValueError, e.what());
    }
  });

  bind_partitions(m);
  bind_tables(m);
  bind_alignments(m);
  bind_condense(m);
  bind_search(m);
  bind_reduce(m);
  bind_seeds(m);
  bind_kmers(m);
}
