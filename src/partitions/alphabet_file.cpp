#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/file_kind.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/alphabet_file.hpp>

#include "io/replay.hpp"

namespace raa {
namespace {

constexpr std::string_view PAIR_TABLE = "a table of pair frequencies or counts";
constexpr std::string_view SCORE_MATRIX = "a score matrix";
constexpr std::string_view EMBL = "an EMBL or UniProt record";
constexpr std::string_view BINARY = "binary data";
// The letters that head a table's rows, as FileKind has them.
constexpr std::string_view ROW_LETTERS = "ARNDCQEGHILKMFPSTWYVBJZX*";

bool number(std::string_view word) {
  double value = 0;
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, value);
  return result.ptr == end && result.ec == std::errc();
}

// A row of a table or a score matrix: numbers, after a letter or not.
bool table_row(std::string_view text) {
  std::vector<std::string_view> words = split_words(text);
  if (words.size() > 1 && words.front().size() == 1 &&
      ROW_LETTERS.find(words.front().front()) != std::string_view::npos) {
    words.erase(words.begin());
  }
  return !words.empty() && std::all_of(words.begin(), words.end(), number);
}

// A byte no text holds: not white space, not the NUL of the format.
bool control_byte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != 0 && !is_blank(c)) || byte == 0x7F;
  });
}

bool clean_partition(const std::string& text) {
  std::istringstream line(text);
  const Inspection inspection = inspect_partitions(line);
  return inspection.lines.size() == 1 && inspection.lines.front().clean();
}

// The first lines of a text, taken until FileKind tells their kind.
class KindOfLines {
 public:
  // Returns true once no more lines are needed.
  bool line(const std::string& text) {
    ++lines_;
    const bool told = kind_.line(text);
    if (kind_.where() == lines_) telling_ = text;
    if (told) {
      last_ = text;
      told_ = true;
    }
    return told || lines_ >= MAX_PARTITIONS;
  }

  // The kind of another file the lines show, or empty.
  std::string_view other_kind() const {
    const std::string_view kind = kind_.kind();
    if (!told_ || kind.empty()) return {};
    if (kind == PAIR_TABLE || kind == SCORE_MATRIX) {
      return table_row(last_) ? kind : std::string_view{};
    }
    if (kind == EMBL) return telling_.starts_with("ID   ") ? kind : "";
    if (kind == BINARY) return control_byte(telling_) ? kind : "";
    return clean_partition(telling_) ? std::string_view{} : kind;
  }

  std::size_t where() const { return kind_.where(); }

 private:
  FileKind kind_;
  std::size_t lines_ = 0;
  bool told_ = false;
  std::string telling_;  // the line that tells the kind
  std::string last_;     // the line that made it told
};

}  // namespace

AlphabetFileError::AlphabetFileError(std::string_view name, std::size_t line,
                                     std::string_view kind)
    : Error(std::string(name) + ":" + std::to_string(line) +
            ": this looks like " + std::string(kind) +
            "; an alphabet file holds a partition a line, as 'AST RQEK ND C "
            "G H ILMV FY P W'"),
      line_(line),
      kind_(kind) {}

Inspection inspect_alphabet_file(std::istream& in, std::string_view name) {
  KindOfLines kind;
  detail::LookAhead look(
      in, [&kind](const std::string& text) { return kind.line(text); });
  const std::string_view other = kind.other_kind();
  if (!other.empty()) throw AlphabetFileError(name, kind.where(), other);
  return inspect_partitions(look.stream(), name);
}

Inspection inspect_alphabet_file(const std::string& path) {
  InputFile file(path);
  return inspect_alphabet_file(file.stream(), file.name());
}

}  // namespace raa
