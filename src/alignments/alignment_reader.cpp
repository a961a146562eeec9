/*
 * Reads alignments one at a time from a stream, as Stockholm or aligned FASTA. The first line that
 * is not blank settles the format for the whole stream and is then handed back, so that the
 * format's own reader sees it again. Both readers draw their lines from read_line, which keeps the
 * line number that errors report. A Stockholm stream can hold several alignments, each closed by
 * //, while a FASTA stream is a single one. Rows of unequal length are an error in either format.
 */
#include <string>
#include <unordered_map>
#include <utility>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/io/file_kind.hpp>
#include <raa/io/text.hpp>

namespace raa {
namespace {

constexpr std::string_view STOCKHOLM_HEADER = "# STOCKHOLM 1.0";
constexpr std::string_view END_OF_ALIGNMENT = "//";

bool blank_line(std::string_view line) {
  for (const char c : line) {
    if (!is_blank(c)) return false;
  }
  return true;
}

std::string_view trimmed_end(std::string_view line) {
  while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
  return line;
}

std::string line_text(std::size_t line) {
  return "line " + std::to_string(line);
}

}  // namespace

AlignmentError::AlignmentError(std::string_view name, std::size_t line,
                               std::string_view reason)
    : Error("" + std::string(name) + ":" + std::to_string(line) + ": " +
            std::string(reason)),
      line_(line) {}

AlignmentReader::AlignmentReader(std::istream& in, std::string_view name)
    : in_(in), name_(name) {}

// Does not return: the callers rely on the throw and go on as if the condition they tested were
// false.
void AlignmentReader::fail(std::size_t line, const std::string& reason) const {
  throw AlignmentError(name_, line, reason);
}

bool AlignmentReader::read_line() {
  // A line handed back is still in text_, with its number in line_, so neither is touched.
  if (pending_) {
    pending_ = false;
    return true;
  }
  if (finished_) return false;
  if (std::getline(in_, text_)) {
    line_ = newlines_ + 1;
    // getline stops at the end of the stream as well as at a newline.
    if (!in_.eof()) ++newlines_;
    return true;
  }
  // Reaching the end also makes getline fail, so only bad() tells a read error from a normal end.
  if (in_.bad()) throw ReadError(name_);
  finished_ = true;
  line_ = newlines_ + 1;
  return false;
}

bool AlignmentReader::next(Alignment& out) {
  if (!started_) {
    do {
      if (!read_line()) fail(line_, "the file holds no alignment");
    } while (blank_line(text_));
    if (!opens_alignment(text_)) fail_other_kind();
    format_ = text_.starts_with('>') ? AlignmentFormat::fasta
                                     : AlignmentFormat::stockholm;
    started_ = true;
    // Hands the opening line back: both format readers begin with read_line and need it.
    pending_ = true;
  }
  return format_ == AlignmentFormat::stockholm ? next_stockholm(out)
                                               : next_fasta(out);
}

void AlignmentReader::fail_other_kind() {
  // The loop below reads on and overwrites text_ and line_, but the message is about the opening
  // line.
  const std::size_t first = line_;
  const std::string opening = text_;
  // Enough lines to tell a table from a score matrix, if that is what it is.
  constexpr std::size_t MOST_LINES = 100;
  FileKind kind;
  for (std::size_t n = 0; !kind.line(text_) && n < MOST_LINES; ++n) {
    if (!read_line()) break;
  }
  // A Stockholm header of another version is shown as it is.
  if (!kind.kind().empty() && kind.kind() != "a Stockholm alignment") {
    fail(first, "this looks like " + std::string(kind.kind()) +
                    "; alignments are read in Stockholm or aligned FASTA "
                    "form");
  }
  fail(first, "the text is neither Stockholm, which opens with '" +
                  std::string(STOCKHOLM_HEADER) +
                  "', nor FASTA, which opens with '>': it opens with " +
                  quote(opening));
}

bool AlignmentReader::next_stockholm(Alignment& out) {
  do {
    // Only here, between alignments, is the end of the file a normal end; inside one it is an
    // error.
    if (!read_line()) return false;
  } while (blank_line(text_));
  if (trimmed_end(text_) != STOCKHOLM_HEADER) {
    fail(line_, "after //, " + quote(text_) +
                    " opens no alignment: each opens with '" +
                    std::string(STOCKHOLM_HEADER) + "'");
  }
  out = Alignment{};
  out.first_line = line_;
  // The keys are strings of their own because the tokens are views into text_, which the next
  // read_line overwrites.
  std::unordered_map<std::string, std::size_t> index;  // name -> row
  std::vector<std::size_t> first_lines;                // row -> its line
  for (;;) {
    if (!read_line()) {
      fail(line_,
           "the file ends before the // that closes the alignment "
           "opened at " +
               line_text(out.first_line));
    }
    const std::vector<std::string_view> tokens = split_words(text_);
    // Skips blank lines, which may separate blocks, and every line whose first word begins with #,
    // markup included.
    if (tokens.empty() || tokens[0].front() == '#') continue;
    if (tokens[0] == END_OF_ALIGNMENT) {
      if (tokens.size() > 1) {
        fail(line_, "text after //: " + quote(tokens[1]));
      }
      break;
    }
    if (tokens.size() == 1) {
      fail(line_,
           "the line names " + quote(tokens[0]) + " but holds no sequence");
    }
    if (tokens.size() > 2) {
      fail(line_, "the line holds " + std::to_string(tokens.size()) +
                      " fields; a sequence line holds a name and its "
                      "sequence, with no white space inside it");
    }
    // A name seen before keeps its row, so a sequence split over blocks is joined: "s1 AC" and
    // later "s1 GT" give ACGT. A new name gets the current row count as its index, which is the
    // row appended below.
    const auto [where, added] =
        index.try_emplace(std::string(tokens[0]), out.rows.size());
    if (added) {
      out.names.emplace_back(tokens[0]);
      out.rows.emplace_back();
      first_lines.push_back(line_);
    }
    out.rows[where->second] += tokens[1];
  }
  out.last_line = line_;
  if (out.rows.empty()) {
    fail(line_, "the alignment opened at " + line_text(out.first_line) +
                    " holds no sequence");
  }
  // Lengths are compared only after //, when all blocks are joined. The error points to the line
  // where the sequence first appeared.
  for (std::size_t i = 1; i < out.rows.size(); ++i) {
    if (out.rows[i].size() != out.rows[0].size()) {
      fail(first_lines[i], "sequence " + quote(out.names[i]) + " has " +
                               std::to_string(out.rows[i].size()) +
                               " columns, where " + quote(out.names[0]) +
                               ", the first, has " +
                               std::to_string(out.rows[0].size()));
    }
  }
  return true;
}

bool AlignmentReader::next_fasta(Alignment& out) {
  // The whole file is one alignment; the line that opens it is pending.
  if (!read_line()) return false;
  out = Alignment{};
  out.first_line = line_;
  std::vector<std::size_t> header_lines;
  do {
    if (text_.starts_with('>')) {
      const std::vector<std::string_view> words =
          split_words(std::string_view(text_).substr(1));
      // A bare > gives an empty name. Names are not looked up, so a repeated one starts another
      // row, unlike in Stockholm.
      out.names.emplace_back(words.empty() ? std::string_view() : words[0]);
      out.rows.emplace_back();
      header_lines.push_back(line_);
    } else {
      // There is a row to extend, since next() chose FASTA only because the first line starts with
      // >.
      std::string& row = out.rows.back();
      for (const char c : text_) {
        if (!is_blank(c)) row += c;
      }
    }
    // Set inside the loop because read_line moves line_ on when it meets the end.
    out.last_line = line_;
  } while (read_line());
  for (std::size_t i = 1; i < out.rows.size(); ++i) {
    if (out.rows[i].size() != out.rows[0].size()) {
      fail(header_lines[i],
           "sequence " + quote(out.names[i]) + " has " +
               std::to_string(out.rows[i].size()) + " columns, where " +
               quote(out.names[0]) + ", the first, has " +
               std::to_string(out.rows[0].size()) +
               ": in aligned FASTA every sequence has the same length once "
               "white space is removed");
    }
  }
  return true;
}

// Blanks after the Stockholm header are allowed, but blanks before it or before > are not.
bool opens_alignment(std::string_view line) {
  return trimmed_end(line) == STOCKHOLM_HEADER || line.starts_with('>');
}

std::vector<Alignment> read_alignments(std::istream& in,
                                       std::string_view name) {
  AlignmentReader reader(in, name);
  std::vector<Alignment> alignments;
  // One object serves every round: next() assigns a fresh Alignment before filling it, so the
  // moved-from state does not matter.
  Alignment alignment;
  while (reader.next(alignment)) alignments.push_back(std::move(alignment));
  return alignments;
}

}  // namespace raa
