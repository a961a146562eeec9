/*
 * Reports what each line of an alphabet file holds beyond its row: letters missing or repeated,
 * bytes ignored, text cut by a NUL, an earlier line with the same partition. scan_lines drives the
 * LineInspector, which hands each character, token end and line end to its RowFiller first and
 * appends one LineReport per line. inspect_line does the same for a single text through a string
 * stream. The functions after it only read finished reports and turn them into messages, notes or
 * a tab-separated table.
 */
#include <array>
#include <bitset>
#include <sstream>
#include <utility>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/format.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>

#include "partitions/reader_detail.hpp"

namespace raa {
namespace {

using Letters = std::bitset<AA_COUNT>;

std::string letters_text(const Letters& letters) {
  std::string text;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    if (letters[k]) text += AA[k];
  }
  return text;
}

// Builds the rows with RowFiller, so they are those of raa-condense, and
// watches the same tokens for what the row alone cannot tell. A carriage
// return that ends a token is held back until the next event shows whether
// it ended the line; at the end of the text without a newline, a carriage
// return followed only by delimiters counts as final too.
class LineInspector {
 public:
  explicit LineInspector(std::vector<LineReport>& lines)
      : lines_(lines), filler_(table_) {}

  // A byte of a new token proves that a carriage return held from the token before did not end the
  // line, so commit_held() must close that token before take() stores anything of this one. Within
  // a token, a carriage return is taken only once another byte follows it.
  void token_char(char c) {
    filler_.token_char(c);
    commit_held();
    if (token_cr_) {
      take('\r');
      token_cr_ = false;
    }
    if (c == '\r') {
      token_cr_ = true;
    } else {
      take(c);
    }
  }

  void end_token() {
    filler_.end_token();
    // The newline can end a token that has no characters, so token_char() alone cannot settle
    // this: in "A\r \n" the carriage return becomes an ignored byte here, while in "A\r\n"
    // end_line() drops it.
    commit_held();
    if (token_cr_) {
      held_ = token_letters_.any() ? Held::ignored : Held::name;
      token_cr_ = false;
    }
    // A name stays open while its carriage return is held, as commit_held() may still append that
    // byte to it.
    if (held_ != Held::name) finish_token();
  }

  // scan_lines detects this member at compile time; under another name it would go uncalled and
  // report.nul would stay 0. The count includes the NUL, so 0 can mean none: "A\0xyz" gives 4.
  void cut_text(std::size_t bytes) { cut_ = bytes; }

  void end_line() {
    filler_.end_line();
    if (held_ == Held::name) finish_token();
    held_ = Held::nothing;

    LineReport report;
    report.line = lines_.size() + 1;
    report.name = std::move(name_);
    // The report is not yet appended, so the size of lines_ is the index of the row just filled.
    // This needs a vector that starts empty and gains one report a line.
    report.row = table_[lines_.size()];
    report.partition = report.row;
    normalize(report.partition);
    report.empty = named_.none();
    // Left blank on an empty line rather than listing all 20 letters.
    if (!report.empty) report.missing = letters_text(~named_);
    report.repeated = letters_text(repeated_);
    report.ignored = std::move(ignored_);
    report.nul = cut_;
    // The first match wins, so of three equal lines the second and third both point to the first.
    // An empty line also equals one that names all 20 letters in a single token, as both rows are
    // all 0.
    for (const LineReport& earlier : lines_) {
      if (equals(earlier.partition, report.partition)) {
        report.same_as = earlier.line;
        break;
      }
    }
    lines_.push_back(std::move(report));

    // Moving from name_ and ignored_ left their contents unspecified, so both need clearing.
    name_.clear();
    ignored_.clear();
    seen_ignored_.fill(false);
    named_.reset();
    repeated_.reset();
    cut_ = 0;
  }

 private:
  enum class Held { nothing, name, ignored };

  // One byte of the current token, carriage returns included.
  void take(char c) {
    // In "xAy" the x waits in token_, as it might begin a name; A makes the token a subset, so x
    // goes to ignored_ and y follows it directly.
    const int k = letter_index(c);
    if (k != NOT_A_LETTER) {
      // The bytes before the first letter were ignored ones after all.
      if (token_letters_.none()) {
        for (const char before : token_) note_ignored(before);
        token_.clear();
      }
      token_letters_.set(static_cast<std::size_t>(k));
    } else if (token_letters_.any()) {
      note_ignored(c);
    } else {
      token_.push_back(c);
    }
  }

  // A carriage return held at the end of the previous token was not final.
  void commit_held() {
    if (held_ == Held::ignored) note_ignored('\r');
    if (held_ == Held::name) {
      token_.push_back('\r');
      finish_token();
    }
    held_ = Held::nothing;
  }

  void finish_token() {
    if (token_letters_.any()) {
      // Must come before the merge into named_, or every letter would count as repeated. The
      // token's letters are a set, so "AA" repeats nothing while "A A" repeats A.
      repeated_ |= named_ & token_letters_;
      named_ |= token_letters_;
    } else if (!token_.empty()) {
      if (!name_.empty()) name_ += ' ';
      name_ += token_;
    }
    token_.clear();
    token_letters_.reset();
  }

  void note_ignored(char c) {
    // The cast keeps bytes above 127 from giving a negative index where char is signed.
    auto& seen = seen_ignored_[static_cast<unsigned char>(c)];
    if (!seen) ignored_ += c;
    seen = true;
  }

  std::vector<LineReport>& lines_;
  // Zeroed because RowFiller writes only the letters it meets: those never named keep label 0,
  // that of the line's first subset.
  PartitionTable table_{};
  // Refers to table_ of this same object, so a copied inspector would still fill the original's
  // table.
  detail::RowFiller filler_;
  // The current token: its bytes until its first letter, and its letters.
  std::string token_;
  Letters token_letters_;
  bool token_cr_ = false;  // its last byte so far is a carriage return
  Held held_ = Held::nothing;
  // The current line.
  std::string name_;
  std::string ignored_;
  std::array<bool, 256> seen_ignored_{};
  Letters named_;
  Letters repeated_;
  std::size_t cut_ = 0;  // bytes a NUL cut from it
};

}  // namespace

// notes() and not_clean_text() test the same six conditions, so notes are empty exactly for a
// clean line; a new condition belongs in all three.
bool LineReport::clean() const {
  return missing.empty() && repeated.empty() && ignored.empty() && nul == 0 &&
         !empty && same_as == 0;
}

Inspection inspect_partitions(std::istream& in, std::string_view name) {
  Inspection inspection;
  inspection.lines.reserve(MAX_PARTITIONS);
  LineInspector inspector(inspection.lines);
  inspection.truncated = detail::scan_lines(in, name, inspector).truncated;
  return inspection;
}

Inspection inspect_partitions(const std::string& path) {
  InputFile file(path);
  return inspect_partitions(file.stream(), file.name());
}

LineReport inspect_line(std::string_view text) {
  // parse_partition's check, and its row, which the report's must equal.
  const PartitionRow row = parse_partition(text);
  std::istringstream in{std::string(text)};
  Inspection inspection = inspect_partitions(in);
  // Only a text of no bytes gives no line; a lone newline already gives one.
  if (inspection.lines.empty()) {
    LineReport empty;
    empty.line = 1;
    empty.row = row;
    empty.partition = row;
    normalize(empty.partition);
    empty.empty = true;
    return empty;
  }
  return std::move(inspection.lines.front());
}

void check_reduces(const LineReport& line, std::string_view what) {
  if (!line.empty) return;
  std::string reason = std::string(what) + " names none of the 20 letters " +
                       std::string(AA) + ", so it would reduce nothing";
  // Words of lower-case amino-acid letters alone were meant as upper case.
  std::string upper;
  // One character other than a space or a lower-case amino-acid letter drops the hint for the
  // whole name; what upper then holds is not used.
  bool lower_letters = !line.name.empty();
  for (const char c : line.name) {
    if (c == ' ') {
      upper += c;
      continue;
    }
    const bool letter =
        c >= 'a' && c <= 'z' &&
        letter_index(static_cast<char>(c - 'a' + 'A')) != NOT_A_LETTER;
    lower_letters = lower_letters && letter;
    upper += static_cast<char>(c - 'a' + 'A');
  }
  if (lower_letters) reason += "; letters are upper case: " + quote(upper);
  throw EmptyAlphabetError(reason);
}

// A word counts only if each of its letters, upper-cased, is missing from the line: with C and D
// missing, "dc" is mentioned and "dcx" is not. An empty line has a blank missing, so it gets no
// text here.
std::string lowercase_name_text(const LineReport& line) {
  std::vector<std::string> words;
  std::string upper;
  for (const std::string_view word : split_words(line.name)) {
    // Each letter of the word upper-cased, and each one the line misses.
    std::string letters;
    for (const char c : word) {
      const char u =
          c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : 0;
      if (u == 0 || letter_index(u) == NOT_A_LETTER ||
          line.missing.find(u) == std::string::npos) {
        letters.clear();
        break;
      }
      letters += u;
    }
    if (letters.empty()) continue;
    words.push_back(quote(word));
    upper += (upper.empty() ? "" : " ") + letters;
  }
  if (words.empty()) return "";
  std::string text = "; ";
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Gives "a and b" for two words and "a, b and c" for three.
    if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
    text += words[i];
  }
  return text + (words.size() == 1 ? " is" : " are") +
         " amino-acid letters in lower case, read as the name: letters are "
         "upper case, as " +
         quote(upper);
}

std::string notes(const LineReport& line) {
  std::string text;
  const auto add = [&text](std::string_view note) {
    if (!text.empty()) text += ',';
    text += note;
  };
  if (!line.missing.empty()) add("missing=" + line.missing);
  if (!line.repeated.empty()) add("repeated=" + line.repeated);
  if (!line.ignored.empty()) add("ignored=" + visible(line.ignored));
  if (line.nul != 0) add("nul=" + std::to_string(line.nul));
  if (line.empty) add("empty");
  if (line.same_as != 0) add("same_as=" + std::to_string(line.same_as));
  return text;
}

std::string not_clean_text(const LineReport& line) {
  if (line.clean()) return "";
  std::vector<std::string> faults;
  if (!line.missing.empty()) faults.push_back(line.missing + " never named");
  if (!line.repeated.empty()) {
    faults.push_back(line.repeated + " named more than once");
  }
  if (!line.ignored.empty()) {
    faults.push_back("characters " + quote(line.ignored) + " ignored");
  }
  if (line.nul != 0) {
    faults.push_back("a NUL byte cuts off " + std::to_string(line.nul) +
                     " bytes");
  }
  if (line.empty) {
    faults.push_back("no amino-acid letter named (letters are upper case)");
  }
  if (line.same_as != 0) {
    faults.push_back("the same partition as line " +
                     std::to_string(line.same_as));
  }
  std::string text = "not a clean partition line: ";
  for (std::size_t k = 0; k < faults.size(); ++k) {
    text += (k == 0 ? "" : "; ") + faults[k];
  }
  // The last part is either empty or begins with its own "; ", so it needs no separator.
  return text + " (notes " + notes(line) + ")" + lowercase_name_text(line);
}

void print_table(const Inspection& inspection, const PairTables& tables,
                 std::ostream& out) {
  out << "line\tname\tsubsets\tscore\tinformation\tpartition\tnotes\n";
  for (const LineReport& line : inspection.lines) {
    // A clean line has empty notes, so its row ends in a tab.
    out << line.line << '\t' << visible(line.name) << '\t'
        << subset_count(line.partition) << '\t'
        << score_text(eval_partition(line.partition, tables.f, tables.b))
        << '\t' << score_text(information(line.partition, tables.f, tables.b))
        << '\t' << subsets_text(line.partition) << '\t' << notes(line) << '\n';
  }
}

void print_table(const Inspection& inspection, std::ostream& out) {
  print_table(inspection, blosum62_tables(), out);
}

}  // namespace raa
