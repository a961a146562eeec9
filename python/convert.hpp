#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <raa/alignments/residues.hpp>
#include <raa/data/amino_acids.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/search/constraints.hpp>
#include <raa/search/search.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/tables_input.hpp>

// Conversions between Python objects and the library's types, with the
// exceptions a Python caller expects: TypeError for an object of the wrong
// kind, ValueError for one of the right kind with a wrong value, each in one
// line that says what was expected and never prints the object itself.
//
// Each argument type below has a type caster (at the end of this file) that
// converts with these rules and gives pybind11 the type name that help() and
// raa.pyi show, such as "Sequence[int]"; Typed<"list[int]"> does the same
// for results. An argument names itself in its messages ("seed is a str of
// 1s and 0s, not int"): Arg<Partition, "row"> is a Partition converted with
// the name row, where a bare Partition says "the partition".
namespace raa::python {

namespace py = pybind11;

// A string literal as a template argument: the name of a Python type.
template <std::size_t N>
struct TypeName {
  constexpr TypeName(const char (&name)[N]) { std::copy_n(name, N, text); }
  char text[N];
};

// A Python object that help() and the stub call by `name`, as a result or
// as an argument.
template <TypeName name>
struct Typed {
  py::object object;
};

// A partition: a row of 20 integer labels (a list, a tuple, a NumPy array),
// one per letter of AA, each within the range of a 32-bit label; one line
// of an alphabet file (a str or bytes), read as parse_partition reads it,
// with a raa.PartitionWarning that gives the notes of a line that is not
// clean (a letter not named or named twice, ...), as raa-reduce warns of
// such an alphabet; or a result that holds one, a raa.ScoredPartition or a
// raa.LineReport, taken by its normalized partition.
struct Partition {
  PartitionRow labels{};
  // For a line: what it is, and its text, for the messages about it.
  std::optional<LineReport> report;
  std::string text;

  PartitionRow normalized() const;
  // The partition as a line, its subsets as subsets_text writes them, as
  // results give it: "AGPST RHK NDQE C ILMV FWY".
  std::string line() const;
};

// Whether `object` is a result that holds a partition, taken by its
// normalized partition, as the tools score and reduce by it: a
// ScoredPartition of a search, a LineReport of inspect_partitions.
bool holds_partition(py::handle object);

// The labels of a partition that is to be scored: a label below 0 would put
// its letter in no subset, and the score would leave it out without a word,
// so it is a ValueError naming the letter ("row[A] is -1: a label to score
// is 0 or more").
const PartitionRow& scored_labels(const Partition& partition);

// The labels of a partition that is to reduce sequences: a line that names
// none of the 20 letters would send every residue to one letter, so it is a
// ValueError (check_reduces: "the alphabet 'ilmv fwy' names none of ...").
const PartitionRow& reducing_labels(const Partition& partition);

// A sequence of partitions, each as Partition takes it.
struct PartitionList {
  std::vector<Partition> items;
};

// A sequence of at most MAX_PARTITIONS partitions, each as Partition takes
// it, in rows 0, 1, ... of `table`.
struct Rows {
  std::unique_ptr<PartitionTable> table = std::make_unique<PartitionTable>();
  std::size_t count = 0;
};

// A str, bytes or os.PathLike as the bytes of a file name, as open() takes
// it; Python's own TypeError or ValueError otherwise.
struct Path {
  std::string bytes;
};

// One path as above, or an iterable of them.
struct Paths {
  std::vector<std::string> files;
};

// A path as above, or None.
struct PathOrNone {
  std::optional<std::string> bytes;
};

// A str or None.
struct StrOrNone {
  std::optional<std::string> bytes;
};

// Two letters that name an entry of a matrix, as m['A', 'R'] gives them.
struct LetterPair {
  std::string first;
  std::string second;
};

// A str, as UTF-8 with surrogate escapes turned back into the bytes they
// stand for, or bytes (or a bytearray) as they are.
struct Text {
  std::string bytes;
};

// A sequence to reduce: a Text, or any other object whose
// str() is the sequence, such as Biopython's Seq. Such an object has as many
// characters as its len(): a SeqRecord, a list of letters or None, whose
// str() is something else, are a TypeError.
struct Sequence {
  std::string bytes;
};

struct Tables;

// A raa.Tables, or None for the built-in BLOSUM62 tables.
struct TablesOrNone {
  const Tables* tables = nullptr;
  const PairTables& chosen() const;
  // Tables::source of the chosen tables.
  const std::string& source() const;
};

// Which numbers of subsets, 1 to 20, a search result keeps: None for all,
// an int for one, or an iterable of ints.
struct Subsets {
  SubsetChoice choice{};
};

// What a search maximizes: "score", "information" or "seeds".
struct Goal {
  Objective objective = Objective::score;
};

// The seed budget of objective="seeds": weight= (None, or a whole number
// from 1 to MOST_SEED_WEIGHT) and chance= (None, or a number above 0 and
// below 1), as raa-search --weight and --chance take them.
struct Weight {
  std::optional<unsigned> value;
};
struct Chance {
  std::optional<double> value;
};

// The constraints of a search, as raa-search takes them: apart= (None, or
// a str of upper-case amino-acid letters, each alone), together= (None, a
// str of two letters or more, or an iterable of such strs, each a group in
// one subset) and max_size= (None, or a whole number from 1 to 20).
struct Apart {
  LetterSet letters = 0;
};
struct Together {
  std::vector<LetterSet> groups;
};
struct MaxSize {
  std::size_t value = AA_COUNT;
};

// How lower case in alignments is read: "insert" (residues aligned to no
// column, the default) or "aligned" (as upper case).
struct LowercaseReading {
  Lowercase lowercase = Lowercase::insert;
};

// A thread count for the search: a whole number from 1 to MAX_THREADS, as
// raa-search --threads takes it, or 0 or None for one per core.
struct Threads {
  unsigned count = 0;
};

// A 20 x 20 nested sequence or array of real numbers, rows and columns in AA
// order, flattened by pair_index.
struct Weights {
  std::array<double, PAIR_COUNT> table{};
};

// True or False (or NumPy's bools), nothing else, for the argument `name`,
// such as strict=.
template <TypeName name>
struct Flag {
  bool value = false;
};

// A real number (an int or a float, not a bool) for the argument `name`.
template <TypeName name>
struct Real {
  double value = 0;
};

// A whole number (an int or NumPy's, not a bool or a float) for the
// argument `name`; nothing when it is beyond a long long.
template <TypeName name>
struct Whole {
  std::optional<long long> value;
};

// The same, or None (given false).
template <TypeName name>
struct WholeOrNone {
  bool given = false;
  std::optional<long long> value;
};

// A real number as Real takes it, or None (given false).
template <TypeName name>
struct RealOrNone {
  bool given = false;
  double value = 0;
};

bool to_flag(py::handle flag, const char* name);
double to_real(py::handle number, const char* name);
std::optional<long long> to_whole(py::handle number, const char* name);

// Each names the argument `name` in its messages.
Partition to_partition(py::handle partition, const char* name);
Rows to_rows(py::handle rows, const char* name);
PartitionList to_partition_list(py::handle partitions, const char* name);
Path to_path(py::handle path, const char* name);
PathOrNone to_path_or_none(py::handle path, const char* name);
Text to_text(py::handle text, const char* name);
Sequence to_sequence(py::handle sequence, const char* name);
StrOrNone to_str_or_none(py::handle text, const char* name);
Paths to_paths(py::handle paths, const char* name);

// The same with a name for a value that is no argument of its own.
Partition to_partition(py::handle partition);
Path to_path(py::handle path);
Text to_text(py::handle text);
LetterPair to_letter_pair(py::handle pair);
TablesOrNone to_tables(py::handle tables);
Subsets to_subsets(py::handle subsets);
Threads to_threads(py::handle threads);
Goal to_goal(py::handle objective);
Weight to_weight(py::handle weight);
Chance to_chance(py::handle chance);
Apart to_apart(py::handle apart);
Together to_together(py::handle together);
MaxSize to_max_size(py::handle max_size);
LowercaseReading to_lowercase(py::handle lowercase);
// The name of a reading of lower case, as LowercaseReading takes it.
std::string_view lowercase_name(Lowercase lowercase);
Weights to_weights(py::handle weights);

// An argument of type T that names itself `name` in its messages, and is
// a T to the code that takes it.
template <class T, TypeName name>
struct Arg : T {};

// A partition row as a list of 20 ints.
Typed<"list[int]"> row_list(const PartitionRow& row);

// Whether NumPy can be imported: the module's matrices and vectors are NumPy
// arrays then, lists otherwise.
bool have_numpy();

// The entries of a matrix, `rows` x `cols` row by row, or with `cols` 0 of
// a vector of `rows`, as every result gives them: where NumPy can be
// imported, a NumPy array of T, a read-only view of `data` that keeps
// `owner`, the Python object holding it, alive, or with no owner a writable
// array of its own; else lists of lists, or a list for a vector.
template <class T>
py::object numbers(const T* data, std::size_t rows, std::size_t cols,
                   py::handle owner = {}) {
  if (!have_numpy()) {
    const auto list = [](const T* at, std::size_t size) {
      py::list items(size);
      for (std::size_t k = 0; k < size; ++k) items[k] = py::cast(at[k]);
      return items;
    };
    if (cols == 0) return list(data, rows);
    py::list lists(rows);
    for (std::size_t i = 0; i < rows; ++i)
      lists[i] = list(data + i * cols, cols);
    return lists;
  }
  std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(rows)};
  std::vector<py::ssize_t> strides{sizeof(T)};
  if (cols != 0) {
    shape.push_back(static_cast<py::ssize_t>(cols));
    strides.insert(strides.begin(), static_cast<py::ssize_t>(cols * sizeof(T)));
  }
  py::array_t<T> array(shape, strides, data, owner);
  if (owner) array.attr("setflags")(py::arg("write") = false);
  return array;
}

// The Python object that holds `value`, a C++ object the module handed to
// Python, as the owner of the arrays that view it.
template <class T>
py::object owner_of(const T& value) {
  return py::cast(&value, py::return_value_policy::reference);
}

// A number that may be missing as a float or None.
Typed<"float | None"> float_or_none(const std::optional<double>& value);

// Bytes from a file (names, ignored characters, messages with a path in
// them) as a str that gives the same bytes back: UTF-8, other bytes as
// surrogate escapes, as os.fsdecode does.
py::str text_of(std::string_view bytes);

// A message of the libraries as Python shows it: without the leading
// " ERROR : " or " WARNING : " of the tools' lines on standard error.
py::str message_of(std::string_view line);

// The name of an object's type for messages: "str", "numpy.ndarray".
std::string type_name(py::handle object);

}  // namespace raa::python

namespace pybind11::detail {

// One caster for every argument type above: `convert` makes the value or
// throws, and `name` is its type in signatures.
template <class Value, Value (*convert)(handle),
          raa::python::TypeName type_name>
struct argument_caster {
  static constexpr auto name = const_name(type_name.text);
  bool load(handle source, bool) {
    value = convert(source);
    return true;
  }
  operator Value&() { return value; }
  template <class>
  using cast_op_type = Value&;

 private:
  Value value;
};

#define RAA_ARGUMENT(Type, convert, type_name) \
  template <>                                  \
  struct type_caster<raa::python::Type>        \
      : argument_caster<raa::python::Type, raa::python::convert, type_name> {}

RAA_ARGUMENT(LetterPair, to_letter_pair, "tuple[str, str]");

RAA_ARGUMENT(TablesOrNone, to_tables, "Tables | None");
RAA_ARGUMENT(Subsets, to_subsets, "int | Iterable[int] | None");
RAA_ARGUMENT(Threads, to_threads, "int | None");
RAA_ARGUMENT(Goal, to_goal, "Literal['score', 'information', 'seeds']");
RAA_ARGUMENT(Weight, to_weight, "int | None");
RAA_ARGUMENT(Chance, to_chance, "float | None");
RAA_ARGUMENT(Apart, to_apart, "str | None");
RAA_ARGUMENT(Together, to_together, "str | Iterable[str] | None");
RAA_ARGUMENT(MaxSize, to_max_size, "int | None");
RAA_ARGUMENT(LowercaseReading, to_lowercase, "Literal['insert', 'aligned']");
RAA_ARGUMENT(Weights, to_weights, "Sequence[Sequence[float]]");

#undef RAA_ARGUMENT

// The arguments that name themselves, bare (with `bare`, a name of their
// kind: "the partition") or as Arg<T, name>.
template <class Value, Value (*convert)(handle, const char*),
          raa::python::TypeName type_name, raa::python::TypeName bare>
struct self_naming_caster {
  static constexpr auto name = const_name(type_name.text);
  static Value named(handle source, const char* argument) {
    return convert(source, argument);
  }
  bool load(handle source, bool) {
    value = convert(source, bare.text);
    return true;
  }
  operator Value&() { return value; }
  template <class>
  using cast_op_type = Value&;

 private:
  Value value;
};

#define RAA_SELF_NAMING(Type, convert, type_name, bare)                        \
  template <>                                                                  \
  struct type_caster<raa::python::Type>                                        \
      : self_naming_caster<raa::python::Type, raa::python::convert, type_name, \
                           bare> {}

RAA_SELF_NAMING(Partition, to_partition,
                "str | bytes | Sequence[int] | ScoredPartition | LineReport",
                "the partition");
RAA_SELF_NAMING(
    PartitionList, to_partition_list,
    "Sequence[str | bytes | Sequence[int] | ScoredPartition | LineReport]",
    "the partitions");
RAA_SELF_NAMING(
    Rows, to_rows,
    "Sequence[str | bytes | Sequence[int] | ScoredPartition | LineReport]",
    "the partitions");
RAA_SELF_NAMING(Path, to_path,
                "str | bytes | os.PathLike[str] | os.PathLike[bytes]",
                "the path");
RAA_SELF_NAMING(PathOrNone, to_path_or_none,
                "str | bytes | os.PathLike[str] | os.PathLike[bytes] | None",
                "the path");
RAA_SELF_NAMING(Text, to_text, "str | bytes", "the text");
RAA_SELF_NAMING(Sequence, to_sequence, "str | bytes | object", "the sequence");
RAA_SELF_NAMING(StrOrNone, to_str_or_none, "str | None", "the text");
RAA_SELF_NAMING(Paths, to_paths,
                "str | bytes | os.PathLike[str] | os.PathLike[bytes] | "
                "Iterable[str | bytes | os.PathLike[str] | os.PathLike[bytes]]",
                "the paths");

#undef RAA_SELF_NAMING

template <class T, raa::python::TypeName argument>
struct type_caster<raa::python::Arg<T, argument>> {
  static constexpr auto name = type_caster<T>::name;
  bool load(handle source, bool) {
    static_cast<T&>(value) = type_caster<T>::named(source, argument.text);
    return true;
  }
  operator raa::python::Arg<T, argument>&() { return value; }
  template <class>
  using cast_op_type = raa::python::Arg<T, argument>&;

 private:
  raa::python::Arg<T, argument> value;
};

// Flags and numbers, which name their argument in their messages; with
// `or_none`, None as well (given false).
template <template <raa::python::TypeName> class Value,
          raa::python::TypeName argument, auto convert,
          raa::python::TypeName type_name, bool or_none = false>
struct named_caster {
  static constexpr auto name = const_name(type_name.text);
  bool load(handle source, bool) {
    if constexpr (or_none) {
      value.given = !source.is_none();
      if (!value.given) return true;
    }
    value.value = convert(source, argument.text);
    return true;
  }
  operator Value<argument>&() { return value; }
  template <class>
  using cast_op_type = Value<argument>&;

 private:
  Value<argument> value;
};

template <raa::python::TypeName argument>
struct type_caster<raa::python::Flag<argument>>
    : named_caster<raa::python::Flag, argument, raa::python::to_flag, "bool"> {
};

template <raa::python::TypeName argument>
struct type_caster<raa::python::Real<argument>>
    : named_caster<raa::python::Real, argument, raa::python::to_real, "float"> {
};

template <raa::python::TypeName argument>
struct type_caster<raa::python::Whole<argument>>
    : named_caster<raa::python::Whole, argument, raa::python::to_whole, "int"> {
};

template <raa::python::TypeName argument>
struct type_caster<raa::python::WholeOrNone<argument>>
    : named_caster<raa::python::WholeOrNone, argument, raa::python::to_whole,
                   "int | None", true> {};

template <raa::python::TypeName argument>
struct type_caster<raa::python::RealOrNone<argument>>
    : named_caster<raa::python::RealOrNone, argument, raa::python::to_real,
                   "float | None", true> {};

// As a result, and as an argument taken as it comes (the function checks
// it), shown as `type_name`.
template <raa::python::TypeName type_name>
struct type_caster<raa::python::Typed<type_name>> {
  PYBIND11_TYPE_CASTER(raa::python::Typed<type_name>,
                       const_name(type_name.text));
  bool load(handle source, bool) {
    value.object = reinterpret_borrow<object>(source);
    return true;
  }
  static handle cast(const raa::python::Typed<type_name>& typed,
                     return_value_policy, handle) {
    return typed.object.inc_ref();
  }
};

}  // namespace pybind11::detail
