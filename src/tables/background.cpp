/*
 * Turns a choice of background into 20 letter frequencies that add up to 1. Background::named
 * sorts a text into one of three fixed names or a path, and background_frequencies acts on the
 * result: a constant table, row sums of the BLOSUM62 pair frequencies, or a parsed file. The
 * implied kind throws, since its frequencies have to be worked out from scores. Summed and parsed
 * values both go through scaled_to_one, so a file may hold counts as well as frequencies.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/file_kind.hpp>
#include <raa/io/text.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/table_reader.hpp>

#include "io/replay.hpp"
#include "tables/tokens.hpp"

namespace raa {
namespace {

// Frequencies or counts, finite and above 0, over their sum.
Frequencies scaled_to_one(Frequencies p) {
  // Captures p by reference, so the second call sees the values after they were shifted down.
  const auto sum = [&p] {
    double total = 0;
    for (const double v : p) total += v;
    return total;
  };
  double total = sum();
  if (std::isinf(total)) {
    // 20 numbers of at most DBL_MAX add up to less than 2^1029; a power of
    // two leaves their ratios as they were.
    for (double& v : p) v = std::ldexp(v, -8);
    total = sum();
  }
  for (double& v : p) v /= total;
  return p;
}

}  // namespace

// The match is exact and case-sensitive, and whatever fails it becomes a path: "Robinson" is
// looked for as a file, and a file really called robinson needs a path such as ./robinson.
Background Background::named(std::string_view text) {
  if (text == "robinson") return {Kind::robinson, {}};
  if (text == "blosum62") return {Kind::blosum62, {}};
  if (text == "implied") return {Kind::implied, {}};
  return {Kind::file, std::string(text)};
}

std::string Background::name() const {
  switch (kind) {
    case Kind::robinson:
      return "robinson";
    case Kind::blosum62:
      return "blosum62";
    case Kind::implied:
      return "implied";
    case Kind::file:
      break;
  }
  return file;
}

Frequencies robinson_frequencies() {
  // Robinson & Robinson (1991), per thousand as published and in AA order;
  // they add up to 1000, so they are used as they are.
  return {0.07805, 0.05129, 0.04487, 0.05364, 0.01925, 0.04264, 0.06295,
          0.07377, 0.02199, 0.05142, 0.09019, 0.05744, 0.02243, 0.03856,
          0.05203, 0.07120, 0.05841, 0.01330, 0.03216, 0.06441};
}

Frequencies blosum62_frequencies() {
  Frequencies p{};
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      // Summing f over j gives letter i's share of the ordered pairs, its marginal frequency.
      p[i] += blosum62_tables().f[pair_index(i, j)];
    }
  }
  return scaled_to_one(p);
}

Frequencies read_background(std::istream& source, std::string_view name) {
  FileKind kind;
  // The callback fills kind, which is why kind is declared first and asked only once look exists.
  // From here on the text is taken from look.stream(), not from source.
  detail::LookAhead look(
      source, [&kind](const std::string& text) { return kind.line(text); });
  if (!kind.kind().empty() && kind.kind() != "a background file") {
    throw TableError(name, kind.where(),
                     "this looks like " + std::string(kind.kind()) + "; " +
                         std::string(BACKGROUND_FILE));
  }
  std::istream& in = look.stream();
  Frequencies p{};
  // Lines count from 1, so 0 marks a letter not read yet.
  std::array<std::size_t, AA_COUNT> lines{};  // letter -> its line
  std::size_t line = 0;
  std::size_t newlines = 0;
  const auto fail = [&](std::size_t at, const std::string& reason) {
    throw TableError(name, at, reason);
  };
  std::string text;
  while (std::getline(in, text)) {
    if (!in.eof()) ++newlines;
    ++line;
    const std::vector<std::string_view> words = split_words(text);
    if (tokens::skipped(words)) continue;
    if (words.size() != 2) {
      fail(line, std::string(BACKGROUND_FILE) + "; this line holds " +
                     std::to_string(words.size()) +
                     (words.size() == 1 ? " word" : " words"));
    }
    const std::string_view letter = words[0];
    // The size test comes first, so a longer word such as "Ala" is refused instead of being read
    // as A.
    const int k = letter.size() == 1 ? letter_index(letter[0]) : NOT_A_LETTER;
    if (k == NOT_A_LETTER) {
      fail(line,
           quote(letter) + " is not one of the 20 letters " + std::string(AA));
    }
    const auto i = static_cast<std::size_t>(k);
    if (lines[i] != 0) {
      fail(line, std::string(letter) + " is given twice (first on line " +
                     std::to_string(lines[i]) + ")");
    }
    const tokens::Number frequency = tokens::finite_number(words[1]);
    const std::string what =
        quote(words[1]) + ", the frequency of " + std::string(letter) + ",";
    if (frequency.fault) fail(line, what + *frequency.fault);
    if (frequency.value <= 0) fail(line, what + " is not above 0");
    p[i] = frequency.value;
    lines[i] = line;
  }
  // A failed read also ends the loop; testing for it before the missing letters keeps it from
  // being reported as an incomplete file.
  if (in.bad()) throw ReadError(name);
  std::string missing;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    if (lines[k] != 0) continue;
    if (!missing.empty()) missing += ", ";
    missing += AA[k];
  }
  if (!missing.empty()) {
    fail(newlines + 1, "the file ends with no frequency for " + missing);
  }
  // Scaling comes before the range test because the products are taken of the scaled values.
  // Testing each square is enough, as a product of two frequencies is no smaller than the smaller
  // one's square. For example, 1e-160 squares to 1e-320, below the smallest normal double of about
  // 2.2e-308, and is refused.
  p = scaled_to_one(p);
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    // b holds products of two frequencies.
    if (!(p[k] * p[k] >= std::numeric_limits<double>::min())) {
      fail(lines[k], "the frequency of " + std::string(1, AA[k]) +
                         " is too small beside the others: its products "
                         "fall below the range of a double");
    }
  }
  return p;
}

Frequencies read_background(const std::string& path) {
  // A name misspelt is taken for a file; say what the names are.
  const auto file = [&] {
    try {
      return std::make_unique<InputFile>(path);
    } catch (const OpenError& error) {
      // A directory keeps its own error, since the list of names would not help there.
      if (error.is_directory()) throw;
      throw OpenError(path,
                      "a background is robinson, blosum62, implied or a file");
    }
  }();
  return read_background(file->stream(), file->name());
}

Frequencies background_frequencies(const Background& background) {
  switch (background.kind) {
    case Background::Kind::robinson:
      return robinson_frequencies();
    case Background::Kind::blosum62:
      return blosum62_frequencies();
    case Background::Kind::file:
      return read_background(background.file);
    case Background::Kind::implied:
      break;
  }
  throw ArgumentError(
      "background_frequencies: the implied background depends on the tables");
}

}  // namespace raa
