/*
 * Tells what kind of data a text holds from its first lines, which the caller passes to
 * FileKind::line one at a time until it returns true. A line is tested for control bytes first,
 * then against the openings of known formats, then for the shape of a letter table or a letter
 * with its number. Blank lines, and '#' lines that open no known format, leave the question open.
 * A row of letters leaves it open too, since the next row decides between two kinds of table. An
 * empty kind once line has returned true means that a line with content matched nothing.
 */
#include <algorithm>
#include <charconv>
#include <vector>

#include <raa/io/file_kind.hpp>
#include <raa/io/text.hpp>

namespace raa {
namespace {

// The letters that head the rows and columns of tables and score matrices.
constexpr std::string_view TABLE_LETTERS = "ARNDCQEGHILKMFPSTWYVBJZX*";
constexpr std::size_t TABLE_HEADER_LETTERS = 20;

bool binary(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would compare as negative and so as below 0x20; the
    // cast keeps UTF-8 text from counting as binary.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && !is_blank(c)) || byte == 0x7F;
  });
}

bool table_letter(std::string_view word) {
  return word.size() == 1 &&
         TABLE_LETTERS.find(word.front()) != std::string_view::npos;
}

bool whole_number(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

bool number(std::string_view word) {
  double value = 0;
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, value);
  // The whole word must be used up: "1.5x" stops at the x and fails. An empty word fails by its
  // error code.
  return result.ptr == end && result.ec == std::errc();
}

// Only `text` is folded, so `prefix` must be given in lower case.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    if (lower != prefix[i]) return false;
  }
  return true;
}

bool clustal_header(std::string_view text) {
  return text.starts_with("CLUSTAL") || text.starts_with("MUSCLE (") ||
         text.starts_with("PROBCONS version") ||
         text.starts_with("MSAPROBS version") ||
         (text.starts_with("Kalign") &&
          text.find("ClustalW format") != std::string_view::npos);
}

// The kind of a line that opens a text, or empty.
std::string_view opening_kind(std::string_view text,
                              const std::vector<std::string_view>& words) {
  if (text.starts_with("# STOCKHOLM")) return "a Stockholm alignment";
  if (starts_with_nocase(text, "#nexus")) return "a NEXUS file";
  if (text.starts_with('>')) return "FASTA";
  if (text.starts_with('@')) return "FASTQ";
  if (clustal_header(text)) return "a Clustal alignment";
  if (words.size() == 2 && whole_number(words[0]) && whole_number(words[1])) {
    return "a PHYLIP alignment";
  }
  if (text.starts_with("!!AA_MULTIPLE_ALIGNMENT") ||
      text.starts_with("!!NA_MULTIPLE_ALIGNMENT") ||
      text.starts_with("PileUp") ||
      (text.find("MSF:") != std::string_view::npos &&
       text.find("..") != std::string_view::npos)) {
    return "an MSF alignment";
  }
  if (text.starts_with("HMMER")) return "a HMMER profile";
  if (!words.empty() && words[0] == "LOCUS") return "a GenBank record";
  // The size test guards text[2], as a line of just "ID" has no third byte.
  if (!words.empty() && words[0] == "ID" && text.size() > 2 &&
      is_blank(text[2])) {
    return "an EMBL or UniProt record";
  }
  return {};
}

}  // namespace

bool FileKind::line(std::string_view text) {
  if (state_ == State::done) return true;
  ++lines_;
  const auto decide = [this](std::string_view kind) {
    kind_ = kind;
    state_ = State::done;
    return true;
  };
  if (binary(text)) {
    // After a table header where_ is already set, and the header's line number is kept.
    if (where_ == 0) where_ = lines_;
    return decide("binary data");
  }
  const std::vector<std::string_view> words = split_words(text);
  if (words.empty()) return false;
  if (state_ == State::after_header) {
    if (words.front().front() == '#') return false;
    // A matrix row repeats its letter in front, as in "A 4 -1"; a row that starts with a number
    // belongs to a pair table.
    return decide(table_letter(words.front())
                      ? "a score matrix"
                      : "a table of pair frequencies or counts");
  }
  // This must run before '#' lines are skipped, because Stockholm and NEXUS files open with '#'.
  const std::string_view opening = opening_kind(text, words);
  if (!opening.empty()) {
    where_ = lines_;
    return decide(opening);
  }
  if (words.front().front() == '#') return false;
  where_ = lines_;
  if (words.size() >= TABLE_HEADER_LETTERS &&
      std::all_of(words.begin(), words.end(), table_letter)) {
    state_ = State::after_header;
    // A provisional answer, which stands if the text ends right after the header.
    kind_ = "a table of pair frequencies or counts";
    return false;
  }
  if (words.size() == 2 && table_letter(words[0]) && number(words[1])) {
    return decide("a background file");
  }
  return decide({});
}

std::string_view FileKind::kind() const { return kind_; }

}  // namespace raa
