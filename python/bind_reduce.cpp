// raa's functions over the reduce library: what each letter becomes under
// a partition (raa.letter_map), reduced sequences (raa.reduce_sequence) and
// the score matrix of a reduced alphabet (raa.reduced_matrix).
#include <pybind11/pybind11.h>

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <raa/data/pair_tables.hpp>
#include <raa/io/text.hpp>
#include <raa/reduce/fasta_reducer.hpp>
#include <raa/reduce/letter_map.hpp>
#include <raa/reduce/reduced_matrix.hpp>

#include "bind.hpp"
#include "convert.hpp"
#include "repr.hpp"

namespace raa::python {
namespace {

// The Python ReducedMatrix: the scores and what its header says.
struct Reduced {
  // The scores property passes a pointer into this member to Python, so the matrix must stay
  // unchanged and in place once the object has been handed out.
  ReducedMatrix matrix;
  std::string alphabet;  // the groups, as subsets_text writes them
  std::string tables;    // Tables::source of the tables it was scored with
};

// Gives the header figures only: neither the scores nor the source of the tables appears, and
// text() is the way to see both.
std::string repr_of(const Reduced& r) {
  return "ReducedMatrix(alphabet=" + quoted(r.alphabet) +
         ", scale=" + number(r.matrix.scale) +
         ", lambda_=" + number(r.matrix.lambda) +
         ", entropy_bits=" + number(r.matrix.entropy_bits) +
         ", expected_bits=" + number(r.matrix.expected_bits) +
         ", expected_score=" + number(r.matrix.expected_score) + ")";
}

// The matrix in NCBI form, its '# Tables:' line saying `source` when it is
// given.
std::string matrix_text(const Reduced& r,
                        const Arg<StrOrNone, "source">& source) {
  // A line break would end the '# Tables:' line early and leave the rest of the source on a line
  // without '#', which a reader of the format would take for part of the matrix. Either character
  // alone is refused, and no source at all skips the test.
  if (source.bytes &&
      source.bytes->find_first_of("\r\n") != std::string::npos) {
    throw py::value_error(
        "source is one line of the header, with no line break");
  }
  std::ostringstream out;
  // The header is filled by position: the alphabet first, then the source of the tables. Only None
  // falls back to r.tables; an empty string counts as given and is printed as such.
  print_reduced_matrix(r.matrix, {r.alphabet, source.bytes.value_or(r.tables)},
                       out);
  return out.str();
}

// The matrix as Biopython's substitution_matrices.read gives the file
// text() writes: an Array of floats over the letters, its header the '#'
// lines without their '#'.
Typed<"Bio.Align.substitution_matrices.Array"> biopython_array(
    const Reduced& r) {
  // Declared outside the try block because it is used after it; it holds no module until the
  // import succeeds.
  py::module_ matrices;
  try {
    matrices = py::module_::import("Bio.Align.substitution_matrices");
  } catch (py::error_already_set& e) {
    // Only an ImportError, which includes ModuleNotFoundError, is replaced by the message that
    // names the package. Any other exception raised while Biopython loads goes on to the caller
    // unchanged.
    if (!e.matches(PyExc_ImportError)) throw;
    throw py::import_error(
        "as_biopython needs Biopython (pip install biopython; Debian: "
        "python3-biopython)");
  }
  // numbers() gives an array only when NumPy can be imported, and the astype call below needs one.
  // Importing Biopython's module first ensures that, as it imports NumPy itself.
  const py::object scores =
      numbers(r.matrix.scores[0].data(), MATRIX_SIZE, MATRIX_SIZE);
  // The letters must be in the order of the rows and columns, since the Array finds a score by the
  // place of its letter in the alphabet. astype makes a new array of floats, so the result does
  // not share the integer scores of r.
  py::object array = matrices.attr("Array")(
      py::arg("alphabet") = std::string(MATRIX_LETTERS), py::arg("dims") = 2,
      py::arg("data") = scores.attr("astype")("float"));
  py::list header;
  // The header is taken from the printed text, so the two cannot drift apart. The empty argument
  // stands for no source, which makes the '# Tables:' line name r.tables.
  std::istringstream lines(matrix_text(r, {}));
  // Stops at the first line without '#', the row of column letters, so the scores themselves are
  // never parsed back.
  for (std::string line; std::getline(lines, line) && line.starts_with('#');) {
    // substr(1) drops the '#' and strip the blanks around the rest: '# Tables: x' becomes 'Tables:
    // x'.
    header.append(py::str(text_of(line.substr(1))).attr("strip")());
  }
  array.attr("header") = header;
  return {array};
}

}  // namespace

void bind_reduce(py::module_& m) {
  m.def(
      "letter_map",
      [](const Arg<Partition, "partition">& partition)
          -> Typed<"dict[str, str]"> {
        // reducing_labels refuses a partition that names none of the 20 letters, so that error
        // comes before any map is built.
        const LetterMap letters = letter_map(reducing_labels(partition));
        py::dict map;
        for (std::size_t i = 0; i < LETTER_COUNT; ++i) {
          // Entry i belongs to the letter 'A' + i: 0 is A, 8 is I, 21 is V. Under 'AGPST RHK NDQE
          // C ILMV FWY', V becomes I, the first of its group in AA order; B becomes N, as N and D
          // share a group.
          map[py::str(std::string(1, static_cast<char>('A' + i)))] =
              py::str(std::string(1, letters[i]));
        }
        return {map};
      },
      py::arg("partition"),
      "What each of the 26 letters A to Z becomes, as raa-reduce --map "
      "prints it: a letter its group's representative (the first letter of "
      "the group in AA order), B, Z and J their two letters' group's where "
      "both share one and X otherwise, U as C, O as K, X itself. Lower case "
      "maps alike. The partition is a line of an alphabet file or a row; a "
      "line that names none of the 20 letters (such as 'ilmv fwy', in lower "
      "case) is a ValueError, as it would send every residue to A.");
  m.def(
      "reduce_sequence",
      [](const Arg<Sequence, "text">& text,
         const Arg<Partition, "partition">& partition) {
        // Built once, before the lock is released: an unusable partition fails here without the
        // text being touched, and the loop over the sequence needs only a lookup for each byte.
        const ByteMap map = byte_map(letter_map(reducing_labels(partition)));
        std::string bytes;
        {
          // A long sequence does not hold up other Python threads. The block works on C++ data
          // alone, and the str is made after it, once the lock is held again.
          py::gil_scoped_release release;
          bytes = reduce_sequence(text.bytes, map);
        }
        return text_of(bytes);
      },
      py::arg("text"), py::arg("partition"),
      "The sequence with every residue replaced as letter_map says, lower "
      "case kept, and every other character as it is. Header lines are not "
      "told apart: for FASTA, reduce the sequence lines. ValueError for a "
      "line that names none of the 20 letters, as letter_map.");
  // No constructor is bound: instances come from reduced_matrix, which fills all three members of
  // Reduced before it returns one.
  py::class_<Reduced> reduced_class(
      m, "ReducedMatrix",
      "The substitution score matrix of a reduced alphabet, as raa-reduce "
      "--score-matrix writes it. Its rows and columns are the class "
      "attribute letters, 'ARNDCQEGHILKMFPSTWYVBJZX*'.");
  // The place of a letter in this string is its row and column in scores, for __getitem__ and
  // as_dict alike.
  reduced_class.attr("letters") = std::string(MATRIX_LETTERS);
  reduced_class
      .def_property_readonly(
          "scores",
          [](const Reduced& r)
              -> Typed<"numpy.typing.NDArray[numpy.int32] | list[list[int]]"> {
            // Passes the Python object that holds r as the owner, so that an array over its memory
            // keeps it alive: the scores stay usable after the caller has dropped the
            // ReducedMatrix itself.
            return {numbers(r.matrix.scores[0].data(), MATRIX_SIZE, MATRIX_SIZE,
                            owner_of(r))};
          },
          "The 25 x 25 scores in the order of letters: a read-only NumPy "
          "array of int32 when NumPy can be imported, else 25 lists of 25 "
          "ints.")
      .def(
          "__getitem__",
          [](const Reduced& r, const LetterPair& pair) {
            // Turns a letter into its index. The length is tested first, so letter[0] is not read
            // from an empty string, and a character of several UTF-8 bytes is refused as a whole.
            // The case counts: 'a' is a KeyError.
            const auto at = [](const std::string& letter) {
              const std::size_t k = letter.size() == 1
                                        ? MATRIX_LETTERS.find(letter[0])
                                        : std::string_view::npos;
              if (k == std::string_view::npos) {
                throw py::key_error("no row or column " + quote(letter) +
                                    "; the letters are " +
                                    std::string(MATRIX_LETTERS));
              }
              return k;
            };
            // The first letter picks the row and the second the column: m['A', 'R'] is
            // scores[0][1].
            return r.matrix.scores[at(pair.first)][at(pair.second)];
          },
          py::arg("pair"),
          "m['A', 'R']: the score of two letters of `letters`; KeyError for "
          "any other.")
      .def(
          "as_dict",
          [](const Reduced& r) -> Typed<"dict[tuple[str, str], int]"> {
            py::dict scores;
            // Goes over both orders of each pair, so the dict has 25 x 25 = 625 entries and ('A',
            // 'R') and ('R', 'A') can both be looked up.
            for (std::size_t i = 0; i < MATRIX_SIZE; ++i) {
              for (std::size_t j = 0; j < MATRIX_SIZE; ++j) {
                scores[py::make_tuple(std::string(1, MATRIX_LETTERS[i]),
                                      std::string(1, MATRIX_LETTERS[j]))] =
                    r.matrix.scores[i][j];
              }
            }
            return {scores};
          },
          "The scores as a mapping from pairs of letters.")
      .def_property_readonly(
          "scale", [](const Reduced& r) { return r.matrix.scale; },
          "The scale S of the scores round(S log2(F / B)): 2 for half bits.")
      .def_property_readonly(
          "lambda_", [](const Reduced& r) { return r.matrix.lambda; },
          "ln(2) / scale, in nats per unit of score.")
      .def_property_readonly(
          "entropy_bits",
          [](const Reduced& r) { return r.matrix.entropy_bits; },
          "sum F log2(F / B) over the ordered pairs of groups, before "
          "rounding.")
      .def_property_readonly(
          "expected_bits",
          [](const Reduced& r) { return r.matrix.expected_bits; },
          "sum B log2(F / B) over the ordered pairs of groups, before "
          "rounding.")
      .def_property_readonly(
          "expected_score",
          [](const Reduced& r) { return r.matrix.expected_score; },
          "sum b_ij s_ij over the 20 x 20 letters, in units of score.")
      .def("text", &matrix_text, py::arg("source") = py::none(),
           "The matrix in NCBI form, as raa-reduce --score-matrix writes it. "
           "Its '# Tables:' line says where the tables come from, their "
           "Tables.source, or `source` when given.")
      .def("as_biopython", &biopython_array,
           "The matrix as Biopython's Bio.Align.substitution_matrices.Array, "
           "as its read() gives the file text() writes: what "
           "Bio.Align.PairwiseAligner takes as its substitution_matrix. "
           "Biopython is imported when this is called; ImportError without "
           "it.")
      .def("__repr__", [](const Reduced& r) { return repr_of(r); });
  // At the scale 2, two groups with F / B = 2.5 score round(2 x 1.32) = 3, and X scores -max(1,
  // floor(1)) = -1. At the scale 5 they score round(6.61) = 7, and X scores -2.
  m.def(
      "reduced_matrix",
      [](const Arg<Partition, "partition">& partition,
         const TablesOrNone& tables, const Real<"scale">& scale) {
        Reduced reduced;
        // MatrixError is a ValueError, as every library error.
        reduced.matrix = reduced_matrix(reducing_labels(partition),
                                        tables.chosen(), scale.value);
        // The alphabet is written out from the partition as parsed, so a row and a line that group
        // the letters alike give the same header.
        reduced.alphabet = partition.line();
        // Kept as text beside the scores, so that text() can name the tables later without the
        // tables object.
        reduced.tables = tables.source();
        return reduced;
      },
      py::arg("partition"), py::arg("tables") = py::none(),
      py::arg("scale") = DEFAULT_SCALE,
      "The score matrix of the partition's groups, as raa-reduce "
      "--score-matrix computes it: round(scale log2(F / B)) over the pairs "
      "of groups, half away from zero, on BLOSUM62 unless tables are "
      "given; X scores -max(1, floor(scale / 2)) and * with itself "
      "max(1, floor(scale / 2)). ValueError for a matrix that would mean "
      "nothing, naming its cause: a scale that is not a positive number, "
      "gives scores beyond 32 bits or rounds every score to 0, an alphabet "
      "of one group or that names none of the 20 letters, a group with no "
      "frequency in the tables.");
}

}  // namespace raa::python
