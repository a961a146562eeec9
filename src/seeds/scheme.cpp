/*
 * Builds, checks, reads and writes seed schemes, which are sets of patterns over symbols that each
 * group the 20 letters. A pattern is stored as indices into the scheme's own symbol list, which
 * index_of extends as patterns use new symbols. Schemes come from command text, from a Seed or
 * from a LAST seed file, and every pattern passes check_pattern on each of these ways. A file's
 * definitions hold for the lines below them, so reading and writing both track what a name means
 * at the current line. Bad input ends in a SchemeError, which carries a name and line when it
 * comes from a file.
 */
#include <algorithm>
#include <array>
#include <string>

#include <raa/data/amino_acids.hpp>
#include <raa/io/file_kind.hpp>
#include <raa/io/text.hpp>
#include <raa/partitions/format.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/seeds/scheme.hpp>

namespace raa {
namespace {

// Takes its row by value, so check_scheme can compare a grouping with its normal form without
// changing it.
PartitionRow normalized(PartitionRow row) {
  normalize(row);
  return row;
}

std::string symbol_text(char name) { return std::string(1, name); }

// The check of one pattern, its symbols given; `what` names it in messages.
void check_pattern(const std::vector<std::uint8_t>& pattern,
                   const std::vector<SeedSymbol>& symbols,
                   const std::string& what) {
  // The order of these checks matters: front() and back() below need a pattern that is not empty,
  // and looking up their symbols needs indices already known to be in range.
  if (pattern.empty()) throw SchemeError(what + " is empty");
  if (pattern.size() > MAX_SEED_SPAN) {
    throw SchemeError(what + " spans " + std::to_string(pattern.size()) +
                      " positions, beyond the " +
                      std::to_string(MAX_SEED_SPAN) + " taken");
  }
  for (const std::uint8_t s : pattern) {
    if (s >= symbols.size()) throw SchemeError(what + " names no symbol");
  }
  const auto free_end = [](const SeedSymbol& s) { return s.free(); };
  const SeedSymbol& first = symbols[pattern.front()];
  const SeedSymbol& last = symbols[pattern.back()];
  // A free end asks nothing of the letter there: "110" would match the same letters as "11" and
  // only need one more position. With both ends free the message names the first.
  if (free_end(first) || free_end(last)) {
    throw SchemeError(
        what + " " + (free_end(first) ? "begins" : "ends") + " with " +
        symbol_text((free_end(first) ? first : last).name) +
        ", which groups every letter: a pattern begins and ends with a "
        "symbol that is not free");
  }
}

// "pattern 1T0" or "pattern 3 (1T0)" of a set.
std::string pattern_name(const std::string& text) {
  return "pattern " + visible(text);
}

// Each letter of `word` in group `group` of `row`; false with the letter
// where one is no amino-acid letter or is grouped already.
struct Grouped {
  // `ok` is false for both failures; `repeated` tells a letter grouped twice from a byte that is
  // no amino-acid letter.
  bool ok = true;
  char letter = 0;
  bool repeated = false;
};

// The row must start filled with -1, as any value from 0 up counts as grouped. Case is ignored:
// after "DE" went into group 2, a later "e" is reported as a repeated E. On failure the letters
// before the bad one stay set, so the row is not to be used.
Grouped group_letters(std::string_view word, std::int32_t group,
                      PartitionRow& row) {
  for (const char c : word) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    const int k = letter_index(upper);
    if (k == NOT_A_LETTER) return {false, c, false};
    if (row[static_cast<std::size_t>(k)] >= 0) return {false, upper, true};
    row[static_cast<std::size_t>(k)] = group;
  }
  return {};
}

// The words are views into `line` and must not outlive it. Runs of spaces and tabs give no empty
// words, and a blank line gives none at all.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The index of `symbol` in `symbols`, added if it is not there.
std::uint8_t index_of(const SeedSymbol& symbol,
                      std::vector<SeedSymbol>& symbols) {
  // Looks for an equal symbol rather than an equal name, so a name that a file defines anew
  // between two patterns gets an entry of its own, and the earlier pattern keeps its meaning.
  const auto at = std::find(symbols.begin(), symbols.end(), symbol);
  if (at != symbols.end()) {
    return static_cast<std::uint8_t>(at - symbols.begin());
  }
  // Tested only once the symbol proved new, so a full list still serves the symbols it holds.
  if (symbols.size() == MAX_SCHEME_SYMBOLS) {
    throw SchemeError("a scheme takes at most " +
                      std::to_string(MAX_SCHEME_SYMBOLS) + " symbols");
  }
  symbols.push_back(symbol);
  return static_cast<std::uint8_t>(symbols.size() - 1);
}

}  // namespace

// The alphabet's symbol never counts as free, even when the alphabet puts all letters in one
// group, so a pattern such as "11" still passes check_pattern and keeps weight 2 there.
bool SeedSymbol::free() const {
  return name != ALPHABET_SYMBOL &&
         std::all_of(grouping.begin(), grouping.end(),
                     [&](std::int32_t g) { return g == grouping[0]; });
}

SchemeError::SchemeError(std::string_view reason)
    : Error(std::string(reason)) {}

SchemeError::SchemeError(std::string_view name, std::size_t line,
                         std::string_view reason)
    : Error(visible(name) + ':' + std::to_string(line) + ": " +
            std::string(reason)),
      line_(line) {}

// Counts the positions whose symbol is not free: "1T01" has weight 3 if T tells any letters apart.
std::size_t Scheme::weight(std::size_t pattern) const {
  const std::vector<std::uint8_t>& p = patterns.at(pattern);
  return static_cast<std::size_t>(std::count_if(
      p.begin(), p.end(), [&](std::uint8_t s) { return !symbols[s].free(); }));
}

std::string Scheme::pattern_text(std::size_t pattern) const {
  std::string text;
  for (const std::uint8_t s : patterns.at(pattern)) text += symbols[s].name;
  return text;
}

std::string Scheme::text() const {
  std::string text;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (i > 0) text += ',';
    text += pattern_text(i);
  }
  return text;
}

// A scheme is a plain seed when it has one pattern, its symbols that are not free all group
// letters alike, and its zeros stay within the limit. Groupings are compared, not names, so a T
// that groups as 1 does counts as a one. The first position sets the grouping for the others,
// which relies on check_pattern's rule that it is not free.
std::optional<Seed> Scheme::as_seed() const {
  if (patterns.size() != 1) return std::nullopt;
  const std::vector<std::uint8_t>& p = patterns[0];
  Seed seed;
  seed.span = p.size();
  seed.ones = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (symbols[p[i]].free()) continue;
    if (symbols[p[i]].grouping != symbols[p.front()].grouping) {
      return std::nullopt;
    }
    // Bit i stands for position i from the left: "1101" gives 1 + 2 + 8 = 11 with span 4.
    seed.ones |= std::uint32_t{1} << i;
  }
  if (seed.span - seed.weight() > MAX_SEED_ZEROS) return std::nullopt;
  return seed;
}

// The last readable -m wins, over all option lines in order; without one the result is empty.
std::optional<std::uint64_t> Scheme::lastal_max_matches() const {
  std::optional<std::uint64_t> m;
  for (const std::string& options : lastal_options) {
    const std::vector<std::string_view> words = words_of(options);
    for (std::size_t w = 0; w < words.size(); ++w) {
      if (words[w].substr(0, 2) != "-m") continue;
      std::string_view digits = words[w].substr(2);
      // Both "-m100" and "-m 100" are understood; in the second the number is the next word.
      if (digits.empty() && w + 1 < words.size()) digits = words[w + 1];
      // Eighteen digits stay below 2^64, so stoull cannot overflow. A value that is no plain
      // number is passed over and an earlier one stands.
      if (digits.empty() || digits.size() > 18 ||
          digits.find_first_not_of("0123456789") != std::string_view::npos) {
        continue;
      }
      m = std::stoull(std::string(digits));
    }
  }
  return m;
}

// A value-initialized row is all zeros, which puts every letter in group 0.
SeedSymbol free_symbol() { return {FREE_SYMBOL, PartitionRow{}}; }

// Every letter is alone in a group numbered by its own index, so only identical letters match.
SeedSymbol exact_symbol() {
  SeedSymbol symbol{ALPHABET_SYMBOL, {}};
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    symbol.grouping[i] = static_cast<std::int32_t>(i);
  }
  return symbol;
}

// Each excluded mark has another use: # opens a comment, a comma parts patterns and = ends a name
// in parse_symbol. The bounds also keep names below 128, the size of the arrays that reading and
// writing index by name.
bool symbol_name_allowed(char name) {
  return name > ' ' && name < 0x7F && name != '#' && name != ',' && name != '=';
}

SeedSymbol parse_symbol(std::string_view text) {
  const std::size_t equals = text.find('=');
  // Requiring = at index 1 covers a missing one too, and ensures that text[0] exists before it is
  // read.
  if (equals != 1 || !symbol_name_allowed(text[0])) {
    throw SchemeError(
        "a symbol is written NAME=GROUPING, NAME one printable character "
        "other than space, #, comma and =: not '" +
        visible(text.substr(0, std::min<std::size_t>(text.size(), 40))) + "'");
  }
  const std::string_view grouping = text.substr(2);
  if (grouping.find('\n') != std::string_view::npos) {
    throw SchemeError("symbol " + symbol_text(text[0]) +
                      ": a grouping is one line");
  }
  const LineReport report = inspect_line(grouping);
  LineReport plain = report;
  // Cleared so that whatever same_as holds does not count against a single grouping in clean().
  plain.same_as = 0;
  if (report.empty) {
    throw SchemeError("symbol " + symbol_text(text[0]) +
                      " groups none of the 20 letters");
  }
  if (!plain.clean()) {
    throw SchemeError("symbol " + symbol_text(text[0]) + " is " +
                      not_clean_text(plain) +
                      ": a symbol groups each of the 20 letters once");
  }
  return {text[0], report.partition};
}

// `symbols` is only a dictionary: the scheme receives the ones its patterns use, in order of first
// use. "T1" therefore stores T at index 0 and 1 at index 1, whatever their order in the argument.
Scheme make_scheme(const std::vector<SeedSymbol>& symbols,
                   std::string_view patterns) {
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (symbols[i].name == symbols[j].name) {
        throw SchemeError("symbol " + symbol_text(symbols[i].name) +
                          " is defined twice");
      }
    }
  }
  Scheme scheme;
  std::size_t start = 0;
  while (true) {
    // Without a further comma find gives npos, which min turns into the end of the text, so the
    // last pattern is cut like the others.
    const std::size_t comma =
        std::min(patterns.find(',', start), patterns.size());
    const std::string text(patterns.substr(start, comma - start));
    const std::string what = pattern_name(text);
    // Reached for "11,,1" and also for "11,", since a comma at the end starts one more round with
    // nothing left.
    if (text.empty()) {
      throw SchemeError(patterns.size() == 0 ? "a pattern is empty"
                                             : "a set has an empty pattern");
    }
    std::vector<std::uint8_t> pattern;
    for (const char c : text) {
      const auto at =
          std::find_if(symbols.begin(), symbols.end(),
                       [c](const SeedSymbol& s) { return s.name == c; });
      if (at == symbols.end()) {
        throw SchemeError(what + " names '" + visible(std::string(1, c)) +
                          "', which is no symbol defined");
      }
      pattern.push_back(index_of(*at, scheme.symbols));
    }
    check_pattern(pattern, scheme.symbols, what);
    // Comparing indices is enough, as index_of gives equal symbols the same index.
    if (std::find(scheme.patterns.begin(), scheme.patterns.end(), pattern) !=
        scheme.patterns.end()) {
      throw SchemeError(what + " is in the set twice");
    }
    if (scheme.patterns.size() == MAX_SCHEME_PATTERNS) {
      throw SchemeError("a set has at most " +
                        std::to_string(MAX_SCHEME_PATTERNS) + " patterns");
    }
    scheme.patterns.push_back(std::move(pattern));
    if (comma == patterns.size()) break;
    start = comma + 1;
  }
  return scheme;
}

// Ones become the alphabet's symbol and zeros the free one, which is added only if the seed has a
// zero: "101" becomes the indices 0, 1, 0.
Scheme scheme_of(const PartitionRow& alphabet, const Seed& seed) {
  Scheme scheme;
  scheme.symbols.push_back({ALPHABET_SYMBOL, normalized(alphabet)});
  std::vector<std::uint8_t> pattern(seed.span, 0);
  if (seed.weight() < seed.span) {
    scheme.symbols.push_back(free_symbol());
    for (std::size_t i = 0; i < seed.span; ++i) {
      if (!seed.is_one(i)) pattern[i] = 1;
    }
  }
  scheme.patterns.push_back(std::move(pattern));
  check_scheme(scheme);
  return scheme;
}

// Checks a whole scheme however it was put together, and so repeats the limits that make_scheme
// and the reader apply as they go. Symbols may share a name here, because a file can define one
// again between patterns.
void check_scheme(const Scheme& scheme) {
  if (scheme.patterns.empty()) throw SchemeError("a scheme has no pattern");
  if (scheme.patterns.size() > MAX_SCHEME_PATTERNS) {
    throw SchemeError("a set has at most " +
                      std::to_string(MAX_SCHEME_PATTERNS) + " patterns");
  }
  if (scheme.symbols.size() > MAX_SCHEME_SYMBOLS) {
    throw SchemeError("a scheme takes at most " +
                      std::to_string(MAX_SCHEME_SYMBOLS) + " symbols");
  }
  for (const SeedSymbol& s : scheme.symbols) {
    if (!symbol_name_allowed(s.name)) {
      throw SchemeError(
          "a symbol is named by one printable character other "
          "than space, #, comma and =");
    }
    for (const std::int32_t g : s.grouping) {
      if (g < 0) {
        throw SchemeError("symbol " + symbol_text(s.name) +
                          " leaves a letter in no group");
      }
    }
    // Comes after the test for negative groups, so only complete groupings are compared with their
    // normal form.
    if (s.grouping != normalized(s.grouping)) {
      throw SchemeError("symbol " + symbol_text(s.name) +
                        "'s grouping is not normalized");
    }
  }
  for (std::size_t i = 0; i < scheme.patterns.size(); ++i) {
    std::string text;
    for (const std::uint8_t s : scheme.patterns[i]) {
      // The text is made before check_pattern has looked at the indices, so one out of range shows
      // as ? in its message.
      text += s < scheme.symbols.size() ? scheme.symbols[s].name : '?';
    }
    check_pattern(scheme.patterns[i], scheme.symbols, pattern_name(text));
    for (std::size_t j = 0; j < i; ++j) {
      if (scheme.patterns[j] == scheme.patterns[i]) {
        throw SchemeError(pattern_name(text) + " is in the set twice");
      }
    }
  }
}

// Reads line by line: a comment may carry options, a definition changes `defined` for the lines
// below it, and any other line holds patterns that are resolved at once against the definitions in
// force.
Scheme read_last_scheme(std::istream& in, std::string_view name) {
  Scheme scheme;
  // The definitions in force, by name.
  std::array<std::optional<SeedSymbol>, 128> defined;
  std::string line;
  std::size_t number = 0;
  // What the file looks like, for the message of one that is no seed file.
  FileKind kind;
  while (std::getline(in, line)) {
    ++number;
    kind.line(line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    const std::string_view text = std::string_view(line).substr(first);
    if (text.front() == '#') {
      const std::vector<std::string_view> words = words_of(text);
      const auto rest = [&] {
        // 7 is the length of both "#lastdb" and "#lastal", so "#lastal -m 100" keeps "-m 100". A
        // line "# lastal" has # as its first word and is a plain comment.
        const std::size_t after = text.find_first_not_of(" \t", 7);
        return after == std::string_view::npos
                   ? std::string()
                   : std::string(text.substr(after));
      };
      if (words.front() == "#lastdb") scheme.lastdb_options.push_back(rest());
      if (words.front() == "#lastal") scheme.lastal_options.push_back(rest());
      continue;
    }
    const std::vector<std::string_view> words = words_of(text);
    // Always throws, so the code after a call to it may rely on the condition it tested.
    const auto fail = [&](const std::string& reason) {
      const std::string_view looks = kind.kind();
      throw SchemeError(name, number,
                        looks.empty()
                            ? reason
                            : reason + "; this looks like " +
                                  std::string(looks) + ", not a seed file");
    };
    // A single character counts as a symbol's name only if groups follow it; alone on its line it
    // is a pattern of one position.
    if (words.front().size() == 1 && words.size() > 1) {
      const char symbol = words.front()[0];
      if (!symbol_name_allowed(symbol)) {
        fail("a symbol named " + visible(std::string(1, symbol)) +
             ", which raa takes for no symbol");
      }
      PartitionRow row;
      // -1 marks a letter in no group yet, both for group_letters and for the search for missing
      // letters below.
      row.fill(-1);
      for (std::size_t w = 1; w < words.size(); ++w) {
        const Grouped grouped =
            group_letters(words[w], static_cast<std::int32_t>(w - 1), row);
        // Tested before `ok`, which is false for a repeated letter too and would give the wrong
        // message.
        if (grouped.repeated) {
          fail(std::string("symbol ") + symbol + " has " + grouped.letter +
               " in two groups");
        }
        if (!grouped.ok) {
          fail(std::string("symbol ") + symbol + " groups " +
               visible(std::string(1, grouped.letter)) +
               ", which is none of the 20 amino-acid letters " +
               std::string(AA) + " (raa's symbols group those alone)");
        }
      }
      std::string missing;
      for (std::size_t k = 0; k < AA_COUNT; ++k) {
        if (row[k] < 0) missing += AA[k];
      }
      if (!missing.empty()) {
        fail(std::string("symbol ") + symbol + " leaves out " + missing +
             ": a protein symbol groups every one of the 20 letters (LAST "
             "takes symbols that leave letters out for DNA alone)");
      }
      // Replaces any earlier definition of the name. Patterns already read are not affected, since
      // scheme.symbols holds copies.
      defined[static_cast<unsigned char>(symbol)] =
          SeedSymbol{symbol, normalized(row)};
      continue;
    }
    for (const std::string_view word : words) {
      const std::string what = pattern_name(std::string(word));
      std::vector<std::uint8_t> pattern;
      for (const char c : word) {
        const auto code = static_cast<unsigned char>(c);
        // The size is tested first: a byte from 128 up would index past the array.
        if (code >= defined.size() || !defined[code]) {
          fail(what + " names '" + visible(std::string(1, c)) +
               "', which no line above defines as a symbol");
        }
        try {
          pattern.push_back(index_of(*defined[code], scheme.symbols));
        } catch (const SchemeError& e) {
          // Thrown again through fail, which adds the file's name and the line.
          fail(e.what());
        }
      }
      try {
        check_pattern(pattern, scheme.symbols, what);
      } catch (const SchemeError& e) {
        fail(e.what());
      }
      if (std::find(scheme.patterns.begin(), scheme.patterns.end(), pattern) !=
          scheme.patterns.end()) {
        fail(what + " is in the file twice");
      }
      if (scheme.patterns.size() == MAX_SCHEME_PATTERNS) {
        fail("more than " + std::to_string(MAX_SCHEME_PATTERNS) +
             " patterns, the most a scheme takes");
      }
      scheme.patterns.push_back(std::move(pattern));
    }
  }
  // getline stops at a read error as it does at the end of the file. This has to come before the
  // next check, or a failed read could be reported as a file without patterns.
  if (in.bad()) throw ReadError(name);
  if (scheme.patterns.empty()) {
    throw SchemeError(name, number + 1, "no seed pattern in the file");
  }
  return scheme;
}

void write_last_scheme(const Scheme& scheme, std::ostream& out,
                       const std::vector<std::string>& comments) {
  // Runs before the first output, so a refused scheme leaves the stream untouched.
  check_scheme(scheme);
  for (const std::string& comment : comments) out << "# " << comment << '\n';
  out << "#lastdb -p\n";
  for (const std::string& options : scheme.lastdb_options) {
    // "-p" was written above in any case; leaving it out here keeps it from doubling when a scheme
    // read from such a file is written again.
    if (options != "-p") out << "#lastdb " << options << '\n';
  }
  for (const std::string& options : scheme.lastal_options) {
    out << "#lastal " << options << '\n';
  }
  // The definition each name holds in the file so far.
  std::array<const SeedSymbol*, 128> written{};
  for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
    for (const std::uint8_t s : scheme.patterns[p]) {
      const SeedSymbol& symbol = scheme.symbols[s];
      const SeedSymbol*& current =
          written[static_cast<unsigned char>(symbol.name)];
      // A definition is written just before the first pattern that needs it, and again only when
      // the name has changed its meaning: for "1T1,11" both 1 and T come before the first pattern
      // and nothing before the second.
      if (current != nullptr && *current == symbol) continue;
      current = &symbol;
      out << symbol.name << "  " << subsets_text(symbol.grouping) << '\n';
    }
    out << scheme.pattern_text(p) << '\n';
  }
}

}  // namespace raa
