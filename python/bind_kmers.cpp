// raa's functions over the kmers library: the reduced k-mer features of
// sequences (raa.kmer_features, raa.KmerFeatures), as raa-kmers counts
// them, to the bit.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/kmers/fasta_features.hpp>
#include <raa/kmers/feature_output.hpp>
#include <raa/kmers/features.hpp>
#include <raa/partitions/line_report.hpp>

#include "bind.hpp"
#include "convert.hpp"
#include "repr.hpp"

namespace raa::python {

// The sequences of kmer_features: a FASTA path, or an iterable of
// sequences (str, bytes, a Seq) and SeqRecords, whose ids they keep.
struct Sequences {
  // Set when the argument is a path, and then texts and ids stay empty. kmer_features picks its
  // way of counting by this field alone.
  std::optional<std::string> path;
  // Runs in parallel with ids: to_sequences adds one entry to each per item, so texts[i] belongs
  // to ids[i].
  std::vector<std::string> texts;
  std::vector<std::string> ids;
};
// Declared here, ahead of its definition, because the type_caster below names it as a template
// argument.
Sequences to_sequences(py::handle sequences);

// One alphabet (a line or a row) or a sequence of them, with the prefixes
// raa-kmers gives the lines of a file.
struct Alphabets {
  // Holds at least one entry, since to_alphabets refuses an empty sequence.
  std::vector<FeatureAlphabet> alphabets;
};
Alphabets to_alphabets(py::handle alphabet);

// An int or an iterable of ints, or None for none: k= and gaps=.
struct Sizes {
  // Kept as the caller gave it, because the range and the name for messages differ: k starts at 1,
  // gaps at 0. kmer_features has to_sizes convert it once it knows which of the two it is.
  py::object given;
};
// Accepts any object without a check; a wrong type is refused later by to_sizes, which can name
// the argument.
inline Sizes to_sizes_object(py::handle sizes) {
  return {py::reinterpret_borrow<py::object>(sizes)};
}

}  // namespace raa::python

namespace pybind11::detail {
// These specializations have to come before bind_kmers, where pybind11 needs them for the
// arguments of kmer_features. The text is the type shown in the Python signature.
template <>
struct type_caster<raa::python::Sequences>
    : argument_caster<raa::python::Sequences, raa::python::to_sequences,
                      "str | bytes | os.PathLike[str] | os.PathLike[bytes] | "
                      "Iterable[str | bytes | object]"> {};
template <>
struct type_caster<raa::python::Alphabets>
    : argument_caster<raa::python::Alphabets, raa::python::to_alphabets,
                      "str | bytes | Sequence[int] | Sequence[str | bytes | "
                      "Sequence[int]]"> {};
template <>
struct type_caster<raa::python::Sizes>
    : argument_caster<raa::python::Sizes, raa::python::to_sizes_object,
                      "int | Iterable[int] | None"> {};
}  // namespace pybind11::detail

namespace raa::python {
namespace {

// The Python KmerFeatures: the layout, and what was counted under it as
// Python objects, each made once: the matrix, the ids, the lengths and the
// totals by kmer_features, which frees the rows in C++ as it makes them;
// the names, which may be millions, at their first access.
struct Features {
  // Outlives the counting because names and total_names are made from it at their first access. As
  // a unique_ptr it also makes Features movable but not copyable.
  std::unique_ptr<FeatureLayout> layout;
  bool frequencies = false;
  bool sparse = false;
  std::size_t rows = 0;
  py::object matrix;
  py::object ids;
  py::object lengths;
  py::object totals;
  // Null until its first access, as is total_names; once() tells by that whether the list has
  // still to be made.
  py::object names;
  py::object total_names;
};

}  // namespace

// Copies every text and id out of Python, so that the counting can later run without the GIL.
Sequences to_sequences(py::handle sequences) {
  Sequences result;
  // Comes before the test for an iterable, because str and bytes are iterable too and would be
  // taken apart letter by letter. As a result a bare string such as "MKV" names a file and is not
  // a sequence; a single sequence has to be given as ["MKV"].
  if (py::isinstance<py::str>(sequences) ||
      py::isinstance<py::bytes>(sequences) ||
      py::hasattr(sequences, "__fspath__")) {
    result.path = to_path(sequences).bytes;
    return result;
  }
  if (!py::isinstance<py::iterable>(sequences)) {
    throw py::type_error(
        "sequences is a FASTA path or an iterable of sequences (str, bytes, "
        "Bio.Seq.Seq or Bio.SeqRecord.SeqRecord), not " +
        type_name(sequences));
  }
  // Goes through the items once, so a generator works as well as a list.
  for (const py::handle item : sequences) {
    // The number of texts so far is the position of this item: the third one is called
    // sequences[2] in messages.
    const std::string name =
        "sequences[" + std::to_string(result.texts.size()) + "]";
    // A SeqRecord: its .seq and its .id.
    if (py::hasattr(item, "seq") && py::hasattr(item, "id")) {
      // Both attributes are required for this branch; an object with only one of them is tried as
      // a plain sequence below.
      result.texts.push_back(to_sequence(item.attr("seq"), name.c_str()).bytes);
      result.ids.push_back(to_text(item.attr("id")).bytes);
    } else {
      result.texts.push_back(to_sequence(item, name.c_str()).bytes);
      // The size is read before the id is added, so it is the item's position counted from 0,
      // SeqRecords included: a text after one record gets the id "1".
      result.ids.push_back(std::to_string(result.ids.size()));
    }
  }
  return result;
}

Alphabets to_alphabets(py::handle alphabet) {
  // Decides between one alphabet and several. A sequence whose first item works as an integer is a
  // single row, so [0, 0, 1, ...] is one alphabet, while a list of two lines or of two rows is
  // two. The length is tested before item 0 is read, since reading it from an empty sequence would
  // raise.
  const bool one =
      py::isinstance<py::str>(alphabet) ||
      py::isinstance<py::bytes>(alphabet) ||
      (PySequence_Check(alphabet.ptr()) != 0 && py::len(alphabet) > 0 &&
       PyIndex_Check(py::reinterpret_borrow<py::sequence>(alphabet)[0].ptr()) !=
           0) ||
      holds_partition(alphabet);
  std::vector<Partition> partitions;
  if (one) {
    partitions.push_back(to_partition(alphabet, "alphabet"));
  } else if (PySequence_Check(alphabet.ptr()) != 0) {
    for (const py::handle item :
         py::reinterpret_borrow<py::sequence>(alphabet)) {
      const std::string name =
          "alphabet[" + std::to_string(partitions.size()) + "]";
      partitions.push_back(to_partition(item, name.c_str()));
    }
  }
  // Reached in two ways, by an empty sequence and by an object that is no sequence at all; the
  // message tells which.
  if (partitions.empty()) {
    throw py::type_error(
        "alphabet is a partition (a line or a row of 20 labels) or a "
        "sequence of them, not " +
        (PySequence_Check(alphabet.ptr()) != 0 ? std::string("an empty one")
                                               : type_name(alphabet)));
  }
  std::vector<LineReport> lines;
  for (std::size_t i = 0; i < partitions.size(); ++i) {
    reducing_labels(partitions[i]);
    // A partition without a report, such as one that came with no line to report on, takes part
    // with a blank one, so that lines keeps one entry per partition.
    LineReport line = partitions[i].report.value_or(LineReport{});
    line.line = i + 1;
    lines.push_back(line);
  }
  // The prefixes are worked out for all alphabets together, as they have to tell one from another;
  // prefixes[i] then goes with partitions[i].
  const std::vector<std::string> prefixes = alphabet_prefixes(lines);
  Alphabets result;
  for (std::size_t i = 0; i < partitions.size(); ++i) {
    result.alphabets.push_back({partitions[i].normalized(), prefixes[i]});
  }
  return result;
}

namespace {

// An int or an iterable of ints from `low` to `high`, or None for none.
std::vector<unsigned> to_sizes(py::handle sizes, const char* name, unsigned low,
                               unsigned high) {
  // Keeps the values in the order given, duplicates included.
  std::vector<unsigned> values;
  // None and an empty iterable both give an empty list; kmer_features raises when k and gaps are
  // both empty.
  if (sizes.is_none()) return values;
  const auto take = [&](py::handle item) {
    const std::optional<long long> value = to_whole(item, name);
    // The bounds are widened to long long for the comparison, so -1 stays below low and does not
    // wrap to a large unsigned number. A missing value is refused like one out of range.
    if (!value || *value < low || *value > high) {
      throw py::value_error(
          std::string(name) + " is from " + std::to_string(low) + " to " +
          std::to_string(high) + ", not " + std::string(py::str(item)));
    }
    values.push_back(static_cast<unsigned>(*value));
  };
  // An object with __index__, such as a NumPy integer, counts as a single size, so k=np.int64(3)
  // works like k=3.
  if (PyIndex_Check(sizes.ptr()) != 0) {
    take(sizes);
  } else if (py::isinstance<py::iterable>(sizes) &&
             !py::isinstance<py::str>(sizes)) {
    // Strings are kept out by the condition above: k="23" is a TypeError and is not read as the
    // sizes 2 and 3.
    for (const py::handle item : sizes) take(item);
  } else {
    throw py::type_error(std::string(name) +
                         " is an int, an iterable of ints or None, not " +
                         type_name(sizes));
  }
  return values;
}

// Imports SciPy when called and not when the module loads, so that dense results do without it.
py::module_ scipy_sparse() {
  try {
    return py::module_::import("scipy.sparse");
  } catch (py::error_already_set& e) {
    // Only a failed import, ModuleNotFoundError included, gets the advice to install SciPy; any
    // other error raised while SciPy loads is passed on as it is.
    if (!e.matches(PyExc_ImportError)) throw;
    throw py::import_error(
        "sparse=True needs SciPy (pip install scipy; Debian: python3-scipy)");
  }
}

template <class T>
py::array_t<T> array_of(const std::vector<T>& values) {
  // The NumPy array owns a copy of the values, so the vector may be changed or destroyed
  // afterwards.
  py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

// The matrix of `m` as SciPy's CSR, of the values `values` (counts, or
// their frequencies).
template <class T>
py::object sparse_of(const FeatureMatrix& m, std::size_t columns,
                     const std::vector<T>& values) {
  // SciPy takes 32-bit indices where they fit, as they always do here.
  const std::vector<std::int32_t> indices(m.columns.begin(), m.columns.end());
  // Builds from values, column indices and row starts: with row_starts 0, 2, 3, row 0 has entries
  // 0 and 1 and row 1 has entry 2. The shape has to be given, as SciPy would otherwise take the
  // width from the largest index and lose trailing columns that no sequence fills.
  return scipy_sparse().attr("csr_matrix")(
      py::make_tuple(array_of(values), array_of(indices),
                     array_of(m.row_starts)),
      py::arg("shape") = py::make_tuple(m.rows(), columns));
}

// The matrix of `m` as a NumPy array, rows x features, of T: uint32 counts
// or float32 frequencies.
template <class T>
py::object dense_of(const FeatureMatrix& m, const FeatureLayout& layout) {
  // The new array's memory is not set to zero, so fill_dense has to write every cell, those of
  // absent features too.
  py::array_t<T> dense({m.rows(), layout.size()});
  const std::span<T> out(dense.mutable_data(),
                         static_cast<std::size_t>(dense.size()));
  {
    // The span is taken before the GIL is released, because asking the array for its data and size
    // is work on a Python object; the filling itself touches plain memory.
    py::gil_scoped_release release;
    m.fill_dense(layout, out);
  }
  return dense;
}

// The Python objects of what was counted, `m` freed as they are made.
void take_rows(Features& f, FeatureMatrix& m) {
  // The row count is saved first, since the vectors of m are emptied further down, while f.rows is
  // still needed to shape the totals.
  f.rows = m.rows();
  const std::size_t columns = f.layout->size();
  if (f.sparse) {
    // The frequencies are computed from m's counts and the layout, so the matrix must be made
    // before m is emptied below.
    f.matrix = f.frequencies ? sparse_of(m, columns, m.frequencies(*f.layout))
                             : sparse_of(m, columns, m.counts);
  } else {
    f.matrix = f.frequencies ? dense_of<float>(m, *f.layout)
                             : dense_of<std::uint32_t>(m, *f.layout);
  }
  m.columns = {};
  m.counts = {};
  m.row_starts = {};
  py::list ids;
  for (const std::string& id : m.ids) ids.append(text_of(id));
  f.ids = ids;
  m.ids = {};
  f.lengths = array_of(m.lengths);
  py::array_t<std::uint64_t> totals = array_of(m.totals);
  // The totals arrive as one flat run, row after row, and only get their shape here: with 2 rows
  // and 3 blocks, element 4 becomes row 1, block 1. Their number has to be rows times blocks.
  totals.resize({f.rows, f.layout->blocks().size()});
  f.totals = totals;
}

// A list made at the first access, then the same one.
template <class Make>
const py::object& once(py::object& list, const Make& make) {
  // If make throws, list stays null and the next access tries again. The reference returned is to
  // the stored object, so every access gives the same list.
  if (!list) list = make();
  return list;
}

std::string repr_of(const Features& f) {
  return "KmerFeatures(rows=" + std::to_string(f.rows) +
         ", features=" + std::to_string(f.layout->size()) +
         ", frequencies=" + (f.frequencies ? "True" : "False") +
         ", sparse=" + (f.sparse ? "True" : "False") + ")";
}

}  // namespace

void bind_kmers(py::module_& m) {
  m.attr("MAX_FEATURES") = MAX_FEATURES;
  m.attr("MAX_KMER_LENGTH") = MAX_KMER_LENGTH;
  m.attr("MAX_GAP") = MAX_GAP;
  py::class_<Features>(
      m, "KmerFeatures",
      "The reduced k-mer features of sequences, as raa-kmers counts them: "
      "a row per sequence, a column per feature, with the names of both. "
      "Each attribute is made once and is the same object at every access.")
      .def_property_readonly(
          "matrix",
          [](const Features& f)
              -> Typed<"numpy.typing.NDArray[numpy.uint32] | "
                       "numpy.typing.NDArray[numpy.float32] | "
                       "scipy.sparse.csr_matrix"> { return {f.matrix}; },
          "The features, rows x columns: uint32 counts or float32 "
          "frequencies, a NumPy array, or with sparse=True a SciPy CSR "
          "matrix; made once by kmer_features, the same object at every "
          "access (a change to it stays).")
      .def_property_readonly(
          "names", [](Features & f) -> Typed<"list[str]"> {
            // Takes f as non-const, unlike most properties here, because the first access stores
            // the list in it. The inner function runs at once, so capturing f by reference is
            // enough.
            return {once(f.names, [&f] {
              py::list names;
              for (std::size_t c = 0; c < f.layout->size(); ++c) {
                names.append(text_of(f.layout->name(c)));
              }
              return names;
            })};
          },
          "The name of each column, as raa-kmers writes it: 'IF', 'I.{2}F', "
          "'murphy10:IF' with several alphabets; made at the first access.")
      .def_property_readonly(
          "ids",
          [](const Features& f) -> Typed<"list[str]"> { return {f.ids}; },
          "The id of each row: the FASTA header's first word, a SeqRecord's "
          "id, or the position of a sequence given as text, from '0'.")
      .def_property_readonly(
          "lengths",
          [](const Features& f) -> Typed<"numpy.typing.NDArray[numpy.uint64]"> {
            return {f.lengths};
          },
          "The residues of each sequence, blanks not counted.")
      .def_property_readonly(
          "totals",
          [](const Features& f) -> Typed<"numpy.typing.NDArray[numpy.uint64]"> {
            return {f.totals};
          },
          "The k-mers or pairs each row counted in each block of columns, "
          "rows x blocks: what the frequencies divide by.")
      .def_property_readonly(
          "total_names", [](Features & f) -> Typed<"list[str]"> {
            // Lists the blocks in the layout's order, so that total_names[b] names column b of
            // totals.
            return {once(f.total_names, [&f] {
              py::list names;
              for (std::size_t b = 0; b < f.layout->blocks().size(); ++b) {
                names.append(text_of(f.layout->total_name(b)));
              }
              return names;
            })};
          },
          "The name of each block's total, as raa-kmers' columns: 'kmers', "
          "or 'kmers_k2', 'kmers_g1', ... for several blocks.")
      .def("__len__", [](const Features& f) { return f.rows; })
      .def("__repr__", &repr_of);
  m.def(
      "kmer_features",
      [](const Sequences& given, const Alphabets& alphabets, const Sizes& k,
         const Sizes& gaps, const Flag<"frequencies">& frequencies,
         const Flag<"sparse">& sparse, const Threads& threads) {
        FeatureRequest request;
        request.alphabets = alphabets.alphabets;
        request.lengths = to_sizes(k.given, "k", 1, MAX_KMER_LENGTH);
        request.gaps = to_sizes(gaps.given, "gaps", 0, MAX_GAP);
        // Tests the converted lists, not the arguments, so k=[] without gaps is refused just as
        // k=None is.
        if (request.lengths.empty() && request.gaps.empty()) {
          throw py::value_error("nothing to count: give k, gaps or both");
        }
        Features f;
        // Built before any input is opened, so a request the layout refuses fails without counting
        // first. The request is moved in and must not be used after this.
        f.layout = std::make_unique<FeatureLayout>(std::move(request));
        f.frequencies = frequencies.value;
        f.sparse = sparse.value;
        // The result is dropped: the call makes a missing SciPy fail now and not after a long
        // count. sparse_of imports it again, which Python answers from its loaded modules.
        if (f.sparse) scipy_sparse();
        FeatureMatrix rows;
        // Both branches below collect into rows through this one object, so take_rows works the
        // same for a file and for sequences in memory.
        MatrixCollector collector(rows);
        if (given.path) {
          CountedFile counted;
          {
            // The file is opened, read and closed within this block without the GIL. Only counted
            // is carried out of it, for the warning, which needs the GIL again.
            py::gil_scoped_release release;
            InputFile input(*given.path);
            counted = count_fasta(input, *f.layout, collector, threads.count);
          }
          // Only a FASTA path is looked at for nucleotides; sequences given in memory take the
          // other branch and raise no such warning.
          warn_of_nucleotides({counted}, COUNTED_KMERS);
        } else {
          // These are views, not copies: the strings belong to given, which lives until the call
          // ends.
          const std::vector<std::string_view> texts(given.texts.begin(),
                                                    given.texts.end());
          const std::vector<std::string_view> ids(given.ids.begin(),
                                                  given.ids.end());
          // Declared after the views and inside the branch, so the GIL is back before take_rows
          // makes its Python objects.
          py::gil_scoped_release release;
          count_sequences(texts, ids, *f.layout, collector, threads.count);
        }
        // Reads f.layout, f.frequencies and f.sparse, which therefore have to be set before it.
        take_rows(f, rows);
        return f;
      },
      py::arg("sequences"), py::arg("alphabet"), py::kw_only(),
      py::arg("k") = py::none(), py::arg("gaps") = py::none(),
      py::arg("frequencies") = false, py::arg("sparse") = false,
      py::arg("threads") = py::none(),
      "The reduced k-mer features of `sequences` under `alphabet`, as "
      "raa-kmers counts them, to the bit: `sequences` is a FASTA path (gzip "
      "or not) or an iterable of sequences (str, bytes, Bio.Seq.Seq) and "
      "Bio.SeqRecord.SeqRecords; `alphabet` a line of an alphabet file or a "
      "row of 20 labels, or a sequence of them side by side, named apart "
      "by the lines' names or 'lineN'. k (1 to MAX_KMER_LENGTH) and gaps (0 "
      "to MAX_GAP) are an int or ints each, at least one given, within "
      "MAX_FEATURES columns in all. With frequencies=True each count is "
      "divided by its block's total, as a float32; with sparse=True the "
      "matrix is a SciPy CSR matrix. threads: None or 0 for one per core up "
      "to 8. ValueError for a gap '-' or '.' in a sequence, a FASTA that is "
      "not one, or a request past the limit; a FASTA of nucleotides warns "
      "(raa.NucleotideWarning).");
}

}  // namespace raa::python
