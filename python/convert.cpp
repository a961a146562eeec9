/*
 * Turns the Python objects a caller passes into the C++ values the library works with, and a few
 * C++ values back into Python ones. The type casters of convert.hpp call these functions while
 * pybind11 loads the arguments, so an exception thrown here ends the call before the bound
 * function runs. A converter looks first at the kind of object, for a TypeError, and then at its
 * value, for a ValueError. Text is sorted out early because Python would also iterate it or index
 * it like a list. Everything here uses the Python C API, so the caller must hold the GIL.
 */
#include "convert.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

#include <raa/data/blosum62.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/format.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/tables/tables_input.hpp>

#include "bind.hpp"
#include "results.hpp"

namespace raa::python {
namespace {

// str, bytes and bytearray pass as sequences, of characters or bytes; no
// argument takes them so.
bool is_text(py::handle object) {
  return py::isinstance<py::str>(object) || py::isinstance<py::bytes>(object) ||
         PyByteArray_Check(object.ptr()) != 0;
}

// PySequence_Check asks for item access by index and refuses dicts, so lists, tuples and NumPy
// arrays pass while sets and generators do not. It says nothing about the length, which callers
// check themselves.
bool is_sequence(py::handle object) {
  return !is_text(object) && PySequence_Check(object.ptr()) != 0;
}

// A sequence of exactly `size` items, `what` being a sequence of `items`.
py::sequence sized_sequence(py::handle object, std::size_t size,
                            const std::string& what, const std::string& items) {
  if (!is_sequence(object)) {
    throw py::type_error(what + " is a sequence of " + std::to_string(size) +
                         " " + items + ", not " + type_name(object));
  }
  auto sequence = py::reinterpret_borrow<py::sequence>(object);
  // The length is read once, so the test and the message agree: 19 rows give "weights has 20 rows
  // of 20 numbers, not 19".
  const std::size_t got = sequence.size();
  if (got != size) {
    throw py::value_error(what + " has " + std::to_string(size) + " " + items +
                          ", not " + std::to_string(got));
  }
  return sequence;
}

// The value of an int, or of an object that stands for one (NumPy's
// integers), when it fits a long long; `what` names it in the TypeError for
// any other object, floats among them.
std::optional<long long> integer_of(py::handle item, const std::string& what) {
  // bool is an int in Python, but True is no count or label.
  if (PyBool_Check(item.ptr()) || !PyIndex_Check(item.ptr())) {
    throw py::type_error(what + " is an integer, not " + type_name(item));
  }
  // PyNumber_Index returns a new reference, which `number` takes over. An exception raised by the
  // object's own __index__ is passed on unchanged.
  const auto number =
      py::reinterpret_steal<py::object>(PyNumber_Index(item.ptr()));
  if (!number) throw py::error_already_set();
  int overflow = 0;
  // A return of -1 is either the number -1 or a failure, and only PyErr_Occurred tells them apart.
  // An int that is too large, such as 2**63, sets `overflow` without raising; it becomes nullopt
  // so that each caller can word its own range error.
  const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow != 0) return std::nullopt;
  return value;
}

// "weights[A]", "weights[A][R]": an entry of Tables(weights) with letters.
std::string weights_entry(std::size_t i) {
  return "weights[" + std::string(1, AA[i]) + "]";
}

std::string weights_entry(std::size_t i, std::size_t j) {
  return weights_entry(i) + "[" + std::string(1, AA[j]) + "]";
}

}  // namespace

// Built-in types go by their bare name, "int"; others carry their module, and a nested class its
// outer class too, since __qualname__ includes it. Only the type is read, so the object's own repr
// never gets into a message.
std::string type_name(py::handle object) {
  const py::handle type = py::type::handle_of(object);
  const std::string name = py::str(type.attr("__qualname__"));
  const std::string module = py::str(type.attr("__module__"));
  return module == "builtins" ? name : module + "." + name;
}

bool holds_partition(py::handle object) {
  if (py::isinstance<LineReport>(object)) return true;
  // The class is looked up when needed, after the cheaper LineReport test. Once raa is loaded the
  // import is only a lookup; if it fails, Python's exception goes to the caller.
  const py::object scored = py::module_::import("raa").attr("ScoredPartition");
  return py::isinstance(object, scored);
}

// Tries text, then an object that holds a partition, then a row of labels. A row leaves `report`
// empty, and reducing_labels relies on that to know there is no line to judge.
Partition to_partition(py::handle partition, const char* name) {
  if (is_text(partition)) {
    std::string text = to_text(partition, name).bytes;
    const LineReport line = inspect_line(text);
    // A line that is not clean still converts, with a warning only. Whether it can reduce
    // sequences is decided later by reducing_labels, which needs the report and the text kept
    // here.
    if (!line.clean()) warn(partition_warning_type, not_clean_text(line));
    return {line.row, line, std::move(text)};
  }
  if (holds_partition(partition)) {
    // The attribute goes through the same checks under the caller's argument name, so an error in
    // it reads as an error in the argument.
    return to_partition(partition.attr("partition"), name);
  }
  if (!is_sequence(partition)) {
    throw py::type_error(
        std::string(name) +
        " is a line of an alphabet file (str or bytes), a row of 20 integer "
        "labels or a ScoredPartition, not " +
        type_name(partition));
  }
  const auto sequence = py::reinterpret_borrow<py::sequence>(partition);
  if (sequence.size() != AA_COUNT) {
    throw py::value_error(
        std::string(name) + " has 20 integer labels, one per letter of " +
        std::string(AA) + ", not " + std::to_string(sequence.size()));
  }
  Partition row;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    const std::string what = std::string(name) + "[" + AA[k] + "]";
    const auto value = integer_of(sequence[k], what);
    // nullopt is an int beyond a long long, and it must be tested before *value is read. Negative
    // labels pass, as -1 does: only scoring forbids them, in scored_labels. 2147483648 is the
    // first value too large, and the cast below cannot change a number that got this far.
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
      throw py::value_error(what + " is beyond the range of a 32-bit label");
    }
    row.labels[k] = static_cast<std::int32_t>(*value);
  }
  return row;
}

PartitionRow Partition::normalized() const {
  // normalize works in place, so it gets a copy and `labels` stays as the caller gave it.
  PartitionRow row = labels;
  normalize(row);
  return row;
}

// Written from the labels at each call, not from the kept `text`, so a line given in another
// spelling comes back in the form subsets_text uses.
std::string Partition::line() const { return subsets_text(normalized()); }

// The result refers into `partition`, which must outlive it. The check stops at the first negative
// label in AA order, so a row with several is reported one letter at a time.
const PartitionRow& scored_labels(const Partition& partition) {
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    if (partition.labels[k] < 0) {
      throw py::value_error("row[" + std::string(1, AA[k]) + "] is " +
                            std::to_string(partition.labels[k]) +
                            ": a label to score is 0 or more");
    }
  }
  return partition.labels;
}

const PartitionRow& reducing_labels(const Partition& partition) {
  // Only a partition read from a line has a report; a row of integers is returned without this
  // check. As in scored_labels, the result refers into the argument.
  if (partition.report) {
    check_reduces(*partition.report, "the alphabet " + quote(partition.text));
  }
  return partition.labels;
}

Partition to_partition(py::handle partition) {
  return to_partition(partition, "the partition");
}

PartitionList to_partition_list(py::handle partitions, const char* name) {
  if (!is_sequence(partitions)) {
    throw py::type_error(std::string(name) +
                         " is a sequence of partitions, not " +
                         type_name(partitions));
  }
  PartitionList list;
  for (const py::handle item : partitions) {
    // The size before the push is the index of this item, so the fourth partition of `rows` is
    // named "rows[3]" in its messages.
    const std::string what =
        std::string(name) + "[" + std::to_string(list.items.size()) + "]";
    list.items.push_back(to_partition(item, what.c_str()));
  }
  return list;
}

Rows to_rows(py::handle rows, const char* name) {
  if (!is_sequence(rows)) {
    throw py::type_error(std::string(name) +
                         " is a sequence of partitions, not " +
                         type_name(rows));
  }
  const auto sequence = py::reinterpret_borrow<py::sequence>(rows);
  Rows result;
  result.count = sequence.size();
  // The table has a fixed number of rows, so this test must come before the loop, which would
  // otherwise write past its end. An empty sequence is accepted and gives a count of 0.
  if (result.count > MAX_PARTITIONS) {
    throw py::value_error("at most " + std::to_string(MAX_PARTITIONS) +
                          " partitions are condensed, not " +
                          std::to_string(result.count));
  }
  // Only the labels are kept. A line that is not clean still warns inside to_partition, but its
  // report and text are dropped, so a check that needs them cannot be made on the result.
  for (std::size_t p = 0; p < result.count; ++p) {
    const std::string item = std::string(name) + "[" + std::to_string(p) + "]";
    (*result.table)[p] = to_partition(sequence[p], item.c_str()).labels;
  }
  return result;
}

Path to_path(py::handle path, const char* name) {
  // Python's own message names no argument.
  if (!is_text(path) && !py::hasattr(path, "__fspath__")) {
    throw py::type_error(std::string(name) +
                         " is a str, bytes or os.PathLike, not " +
                         type_name(path));
  }
  PyObject* native = nullptr;
  // The converter returns 0 with a Python exception set, for instance for a null character in the
  // name. Otherwise it stores a new reference to a bytes object in `native`, which must be stolen,
  // not borrowed, or it would leak.
  if (PyUnicode_FSConverter(path.ptr(), &native) == 0) {
    throw py::error_already_set();
  }
  return {py::reinterpret_steal<py::bytes>(native)};
}

Path to_path(py::handle path) { return to_path(path, "the path"); }

PathOrNone to_path_or_none(py::handle path, const char* name) {
  if (path.is_none()) return {};
  // The same test as in to_path, made here first so that the message can offer None as well.
  if (!is_text(path) && !py::hasattr(path, "__fspath__")) {
    throw py::type_error(std::string(name) +
                         " is a str, bytes, os.PathLike or None, not " +
                         type_name(path));
  }
  return {to_path(path, name).bytes};
}

Text to_text(py::handle text) { return to_text(text, "the text"); }

Text to_text(py::handle text, const char* name) {
  if (py::isinstance<py::bytes>(text)) {
    return {py::reinterpret_borrow<py::bytes>(text)};
  }
  if (PyByteArray_Check(text.ptr()) != 0) {
    // The size is passed along with the pointer, so null bytes inside the bytearray are kept
    // rather than ending the string.
    return {
        std::string(PyByteArray_AsString(text.ptr()),
                    static_cast<std::size_t>(PyByteArray_Size(text.ptr())))};
  }
  if (!py::isinstance<py::str>(text)) {
    throw py::type_error(std::string(name) + " is a str or bytes, not " +
                         type_name(text));
  }
  PyObject* bytes =
      PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (bytes == nullptr) throw py::error_already_set();
  return {py::reinterpret_steal<py::bytes>(bytes)};
}

Sequence to_sequence(py::handle sequence, const char* name) {
  if (is_text(sequence)) return {to_text(sequence, name).bytes};
  // A Seq's str() is its letters; a SeqRecord's, a list's or None's is a
  // description, which has another length or no len() to compare with.
  if (PyObject_HasAttrString(sequence.ptr(), "__len__") != 0) {
    const py::str text = py::str(sequence);
    // Comparing lengths recognizes a sequence object without importing its library. A Seq of ACGT
    // has 4 letters and a str() of 4 characters, so it passes; ['A', 'C'] has 2 items but the 10
    // characters "['A', 'C']", and an empty list has 0 against the 2 of "[]". Both lengths count
    // characters, not encoded bytes.
    if (py::len(text) == py::len(sequence)) return {to_text(text).bytes};
  }
  throw py::type_error(
      std::string(name) +
      " is a str, bytes or an object whose str() is the sequence, such as "
      "Bio.Seq.Seq (for a SeqRecord, its .seq), not " +
      type_name(sequence));
}

// None gives an empty optional, which differs from the empty str, an optional holding "". Bytes
// are refused here although to_text would take them.
StrOrNone to_str_or_none(py::handle text, const char* name) {
  if (text.is_none()) return {};
  if (!py::isinstance<py::str>(text)) {
    throw py::type_error(std::string(name) + " is a str or None, not " +
                         type_name(text));
  }
  return {to_text(text, name).bytes};
}

LetterPair to_letter_pair(py::handle pair) {
  const auto is_letter = [](py::handle item) {
    return py::isinstance<py::str>(item);
  };
  // The order matters: the tuple test and the length come before the items are indexed. Each item
  // need only be a str, so one of several characters passes here and is left to the code that
  // looks the entry up.
  if (!py::isinstance<py::tuple>(pair) || py::len(pair) != 2 ||
      !is_letter(pair[py::int_(0)]) || !is_letter(pair[py::int_(1)])) {
    throw py::type_error(
        "an entry is named by two letters, as in m['A', 'R'], not " +
        (py::isinstance<py::tuple>(pair)
             ? "a tuple of " + std::to_string(py::len(pair)) + " items"
             : type_name(pair)));
  }
  return {to_text(pair[py::int_(0)]).bytes, to_text(pair[py::int_(1)]).bytes};
}

double to_real(py::handle number, const char* name) {
  if (PyBool_Check(number.ptr()) ||
      !(PyFloat_Check(number.ptr()) || PyIndex_Check(number.ptr()))) {
    throw py::type_error(std::string(name) + " is a number, not " +
                         type_name(number));
  }
  // As with integers, -1.0 is either a value or a failure. An int too large for a double, such as
  // 10**400, raises OverflowError, which is cleared and replaced by a ValueError naming the
  // argument. Infinity and NaN pass, so a caller with a range must test it, as to_chance does.
  const double value = PyFloat_AsDouble(number.ptr());
  if (value == -1.0 && PyErr_Occurred()) {
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) {
      throw py::error_already_set();
    }
    PyErr_Clear();
    throw py::value_error(std::string(name) +
                          " is beyond the range of a double");
  }
  return value;
}

Paths to_paths(py::handle paths, const char* name) {
  Paths result;
  // A single path must be caught before the iterable test: a str is iterable, and "a.txt" would
  // become five paths of one character each.
  if (is_text(paths) || py::hasattr(paths, "__fspath__")) {
    result.files.push_back(to_path(paths, name).bytes);
    return result;
  }
  if (!py::isinstance<py::iterable>(paths)) {
    throw py::type_error(std::string(name) +
                         " is a path or an iterable of paths, not " +
                         type_name(paths));
  }
  // One pass over the iterable, so a generator works and is used up. An empty iterable gives an
  // empty list, without an error.
  for (const py::handle path : paths) {
    const std::string item =
        std::string(name) + "[" + std::to_string(result.files.size()) + "]";
    result.files.push_back(to_path(path, item.c_str()).bytes);
  }
  return result;
}

const PairTables& TablesOrNone::chosen() const {
  return tables != nullptr ? *tables : blosum62_tables();
}

const std::string& TablesOrNone::source() const {
  // Made on the first call and kept for the life of the process, because the function returns a
  // reference to it.
  static const std::string builtin = tables_source({}, {});
  return tables != nullptr ? tables->source : builtin;
}

TablesOrNone to_tables(py::handle tables) {
  if (tables.is_none()) return {};
  if (!py::isinstance<Tables>(tables)) {
    throw py::type_error("tables is a raa.Tables or None, not " +
                         type_name(tables));
  }
  // A pointer into the Python object, which it does not keep alive. It holds for the duration of a
  // call, while the argument exists; code that stores it longer needs its own reference to the
  // object.
  return {&tables.cast<const Tables&>()};
}

Subsets to_subsets(py::handle subsets) {
  Subsets wanted;
  if (subsets.is_none()) {
    wanted.choice = SubsetChoice::all();
    return wanted;
  }
  // Shared by the single int and the items of an iterable, so both follow the same range and give
  // the same messages.
  const auto take = [&wanted](py::handle item) {
    const auto k = integer_of(item, "a number of subsets");
    if (!k || *k < 1 || *k > static_cast<long long>(AA_COUNT)) {
      throw py::value_error("a number of subsets is from 1 to 20, not " +
                            std::string(py::str(item)));
    }
    wanted.choice.add(static_cast<std::size_t>(*k));
  };
  if (PyIndex_Check(subsets.ptr())) {
    take(subsets);
  } else if (is_text(subsets) || !py::isinstance<py::iterable>(subsets)) {
    // Text is refused before it can be iterated: b'\x05' yields the int 5 and would otherwise pass
    // as a number of subsets.
    throw py::type_error(
        "subsets is an int or an iterable of ints from 1 to 20, not " +
        type_name(subsets));
  } else {
    for (const py::handle item : subsets) take(item);
  }
  return wanted;
}

Threads to_threads(py::handle threads) {
  if (threads.is_none()) return {0};
  const auto count = integer_of(threads, "threads");
  // The range is settled on the signed value, before the cast to unsigned below, where -1 would
  // turn into a huge count. 0 passes and means the same as None.
  if (!count || *count < 0 || *count > MAX_THREADS) {
    throw py::value_error("threads is from 1 to " +
                          std::to_string(MAX_THREADS) +
                          ", or 0 or None for one per core, not " +
                          std::string(py::str(threads)));
  }
  return {static_cast<unsigned>(*count)};
}

namespace {

// Which of `names` the str `value` is, its index: "objective is 'score',
// 'information' or 'seeds', not 'x'" otherwise, a TypeError for another
// type.
std::size_t one_of(py::handle value, std::string_view keyword,
                   const std::vector<std::string_view>& names) {
  std::string expected = std::string(keyword) + " is ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 adds ", " and i = 2, the last, adds " or ", which gives 'a', 'b' or
    // 'c'. Two names are joined by " or " alone.
    if (i > 0) expected += i + 1 == names.size() ? " or " : ", ";
    expected += '\'';
    expected += names[i];
    expected += '\'';
  }
  expected += ", not ";
  if (!py::isinstance<py::str>(value)) {
    throw py::type_error(expected + type_name(value));
  }
  const std::string name = to_text(value).bytes;
  // The match is exact, so 'Score' is a ValueError where 'score' is expected.
  const auto at = std::find(names.begin(), names.end(), name);
  if (at == names.end()) throw py::value_error(expected + quote(name));
  return static_cast<std::size_t>(at - names.begin());
}

}  // namespace

Goal to_goal(py::handle objective) {
  // The names are built in the order of this array, so the index from one_of leads back to the
  // right objective. A new objective has to be added here and in the Literal that convert.hpp
  // shows for Goal.
  constexpr std::array<Objective, 3> objectives{
      Objective::score, Objective::information, Objective::seeds};
  std::vector<std::string_view> names;
  for (const Objective o : objectives) names.push_back(objective_name(o));
  return {objectives[one_of(objective, "objective", names)]};
}

LowercaseReading to_lowercase(py::handle lowercase) {
  // The 0 is the place of "insert" in the list, so the two must change together.
  return {one_of(lowercase, "lowercase", {"insert", "aligned"}) == 0
              ? Lowercase::insert
              : Lowercase::aligned};
}

std::string_view lowercase_name(Lowercase lowercase) {
  // These must stay the words that to_lowercase accepts, so that a reported name can be passed
  // back as an argument.
  return lowercase == Lowercase::insert ? "insert" : "aligned";
}

Weight to_weight(py::handle weight) {
  if (weight.is_none()) return {};
  const auto value = integer_of(weight, "weight");
  // 0 is an error, not another way to say None; only None leaves the value empty.
  if (!value || *value < 1 ||
      *value > static_cast<long long>(MOST_SEED_WEIGHT)) {
    throw py::value_error("weight is from 1 to " +
                          std::to_string(MOST_SEED_WEIGHT) + ", not " +
                          std::string(py::str(weight)));
  }
  return {static_cast<unsigned>(*value)};
}

Chance to_chance(py::handle chance) {
  if (chance.is_none()) return {};
  const double value = to_real(chance, "chance");
  // Written as a negation so that NaN is refused: each comparison with NaN is false, and a test
  // for value <= 0 or value >= 1 would let it through.
  if (!(value > 0 && value < 1)) {
    throw py::value_error(
        "chance is a number between 0 and 1, both left out, not " +
        std::string(py::repr(py::float_(value))));
  }
  return {value};
}

namespace {

// What `rule` wants, as the messages name it: "a str of amino-acid letters
// in upper case, as 'CW'".
std::string letters_wanted(const LettersRule& rule) {
  return "a str of " + std::string(rule.what) + ", as '" +
         std::string(rule.example) + "'";
}

// The letters of a str for `keyword`, as `rule` takes them.
LetterSet letters_for(py::handle text, const char* keyword,
                      const LettersRule& rule) {
  const std::string expected =
      std::string(keyword) + " is " + letters_wanted(rule) + ", not ";
  if (!py::isinstance<py::str>(text)) {
    throw py::type_error(expected + type_name(text));
  }
  const std::string bytes = to_text(text).bytes;
  // Which letters are allowed, and how many, is up to `rule` alone; `apart` and `together` differ
  // only in the rule they pass.
  const std::optional<LetterSet> letters = letters_of(bytes, rule);
  if (!letters) throw py::value_error(expected + quote(bytes));
  return *letters;
}

}  // namespace

Apart to_apart(py::handle apart) {
  if (apart.is_none()) return {};
  return {letters_for(apart, "apart", APART_LETTERS)};
}

Together to_together(py::handle together) {
  if (together.is_none()) return {};
  // A str is one whole group and must be caught before the iterable branch, which would take each
  // letter as a group: 'ILV' is one group, ['ILV', 'FW'] are two.
  if (py::isinstance<py::str>(together)) {
    return {{letters_for(together, "together", GROUP_LETTERS)}};
  }
  if (is_text(together) || !py::isinstance<py::iterable>(together)) {
    throw py::type_error("together is " + letters_wanted(GROUP_LETTERS) +
                         ", or an iterable of them, not " +
                         type_name(together));
  }
  Together groups;
  // Groups are kept in the order given and are not compared with one another or with `apart` here.
  for (const py::handle item : together) {
    groups.groups.push_back(
        letters_for(item, "a group of together", GROUP_LETTERS));
  }
  return groups;
}

MaxSize to_max_size(py::handle max_size) {
  // None gives the default of AA_COUNT, which limits nothing, as no subset can hold more than all
  // 20 letters.
  if (max_size.is_none()) return {};
  const auto value = integer_of(max_size, "max_size");
  if (!value || *value < 1 || *value > static_cast<long long>(AA_COUNT)) {
    throw py::value_error("max_size is from 1 to 20, not " +
                          std::string(py::str(max_size)));
  }
  return {static_cast<std::size_t>(*value)};
}

Weights to_weights(py::handle weights) {
  if (!is_sequence(weights)) {
    throw py::type_error(
        "weights is a 20 x 20 sequence or array of numbers, not " +
        type_name(weights));
  }
  // Rows are checked one at a time as the loop reaches them, so in a ragged table the first row of
  // the wrong length is the one named.
  const py::sequence rows =
      sized_sequence(weights, AA_COUNT, "weights", "rows of 20 numbers");
  Weights result;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    const py::sequence row =
        sized_sequence(rows[i], AA_COUNT, weights_entry(i), "numbers");
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      const py::object item = row[j];
      const auto not_a_number = [&] {
        return py::type_error(weights_entry(i, j) + " is a number, not " +
                              type_name(item));
      };
      if (is_text(item)) throw not_a_number();
      // More lenient than to_real: whatever Python can turn into a float is taken, so a NumPy
      // float32 passes and True counts as 1.0.
      const double value = PyFloat_AsDouble(item.ptr());
      if (value == -1.0 && PyErr_Occurred()) {
        if (PyErr_ExceptionMatches(PyExc_OverflowError)) {
          // The pending Python error is cleared before a new exception replaces it, here and in
          // the TypeError case below. Any other error, such as one raised by the item's own
          // __float__, is passed on as it is.
          PyErr_Clear();
          throw py::value_error(weights_entry(i, j) +
                                " is beyond the range of a double");
        }
        if (PyErr_ExceptionMatches(PyExc_TypeError)) {
          PyErr_Clear();
          throw not_a_number();
        }
        throw py::error_already_set();
      }
      result.table[pair_index(i, j)] = value;
    }
  }
  return result;
}

std::optional<long long> to_whole(py::handle number, const char* name) {
  // nullopt stands for a number beyond a long long, not for a missing one; None is a TypeError
  // here, and WholeOrNone deals with it before calling.
  return integer_of(number, name);
}

bool to_flag(py::handle flag, const char* name) {
  // NumPy's bool_ is no subclass of bool, but stands for one.
  if (PyBool_Check(flag.ptr()) || type_name(flag) == "numpy.bool_") {
    return flag.cast<bool>();
  }
  // Values that are merely true or false in Python, such as 0, 1 or "no", end up here rather than
  // being read as a flag.
  throw py::type_error(std::string(name) + " is True or False, not " +
                       type_name(flag));
}

Typed<"list[int]"> row_list(const PartitionRow& row) {
  // Made at full length with empty slots, so each one must be filled before the list reaches
  // Python code.
  py::list list(AA_COUNT);
  for (std::size_t k = 0; k < AA_COUNT; ++k) list[k] = py::int_(row[k]);
  return {std::move(list)};
}

bool have_numpy() {
  try {
    py::module_::import("numpy");
  } catch (py::error_already_set& e) {
    // Only a failed import means there is no NumPy; another error raised while it loads is passed
    // on instead of being hidden behind plain lists.
    if (!e.matches(PyExc_ImportError)) throw;
    return false;
  }
  return true;
}

Typed<"float | None"> float_or_none(const std::optional<double>& value) {
  // Tests whether there is a value, not whether it is zero: 0.0 comes out as 0.0, not None.
  if (!value) return {py::none()};
  return {py::float_(*value)};
}

py::str text_of(std::string_view bytes) {
  PyObject* text = PyUnicode_DecodeUTF8(
      bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

py::str message_of(std::string_view line) {
  for (const std::string_view prefix : {" ERROR : ", " WARNING : "}) {
    if (line.starts_with(prefix)) {
      line.remove_prefix(prefix.size());
      // At most one prefix is removed, so a message whose own text goes on with " WARNING : "
      // after " ERROR : " keeps it.
      break;
    }
  }
  return text_of(line);
}

}  // namespace raa::python
