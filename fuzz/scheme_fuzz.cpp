// Reads arbitrary bytes as a LAST seed file and holds read_last_scheme to a
// model of the format written here from its description (last-align's
// last-seeds.rst and lastdb's -u, as seeds/scheme.hpp takes them): the same
// files accepted, a refusal at the same line, the same patterns as
// groupings position by position, the same #lastdb and #lastal lines; and a
// scheme accepted reads back the same from what write_last_scheme writes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/seeds/scheme.hpp>

#include "check.hpp"

namespace raa::fuzz {
namespace {

constexpr std::string_view LETTERS = "ARNDCQEGHILKMFPSTWYV";
// Most patterns a file may hold, counted over all its lines: the ninth is refused.
constexpr std::size_t MOST_PATTERNS = 8;
constexpr std::size_t MOST_SPAN = 32;
// Counts distinct symbols that patterns use, over the whole file; a definition that no pattern
// uses takes no place.
constexpr std::size_t MOST_SYMBOLS = 32;

// A grouping as the letter pairs it joins: pair (i, j) of LETTERS, i < j.
using Joins = std::array<bool, 190>;

struct ModelSymbol {
  char name;
  Joins joins;
  // Name and grouping both count: two names with one grouping are two symbols, and so is one name
  // before and after a redefinition that changes its grouping.
  bool operator==(const ModelSymbol&) const = default;
};

struct Model {
  // Empty when the file is accepted. After a refusal the vectors keep whatever came before it, so
  // they mean nothing then.
  std::optional<std::size_t> refused_at;  // the line
  std::vector<std::vector<Joins>> patterns;
  std::vector<std::string> lastdb;
  std::vector<std::string> lastal;
};

// Numbers the pairs column by column without gaps: (0, 1) is 0, (0, 2) is 1, (1, 2) is 2, and the
// last, (18, 19), is 19 * 18 / 2 + 18 = 189. With i >= j the number would collide with another
// pair's.
FUZZ_MODEL std::size_t pair_number(std::size_t i, std::size_t j) {
  return j * (j - 1) / 2 + i;  // i < j
}

FUZZ_MODEL bool every_joined(const Joins& joins) {
  for (const bool joined : joins) {
    if (!joined) return false;
  }
  return true;
}

// Splits at spaces and tabs only, so any other control character stays part of a word. No word
// returned is empty.
FUZZ_MODEL std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : line) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// One pass from top to bottom that stops at the first refusal. A symbol holds from its definition
// on, and patterns store copies, so redefining a name leaves earlier patterns as they were.
FUZZ_MODEL Model model(std::string_view text) {
  Model m;
  std::array<std::optional<ModelSymbol>, 256> defined;
  std::vector<ModelSymbol> used;
  std::vector<std::vector<ModelSymbol>> seen;
  std::size_t number = 0;
  std::vector<std::string_view> lines = split_lines(text);
  for (std::string_view line : lines) {
    ++number;
    // Only one carriage return is dropped; a second one stays in the line as an ordinary
    // character.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) {
      ++first;
    }
    // Blank lines are skipped after being counted, so refusals keep true line numbers. Past this
    // point w has at least one word.
    if (first == line.size()) continue;
    const std::string_view rest = line.substr(first);
    const std::vector<std::string> w = words(rest);
    if (rest.front() == '#') {
      for (const std::string_view tool : {"#lastdb", "#lastal"}) {
        // The whole first word must match: "#lastdbx" or "# lastdb" is a plain comment.
        if (w.front() != tool) continue;
        // Both tool names are 7 characters long. The options start after the blanks that follow;
        // later blanks are kept, and the options may be empty.
        std::size_t after = 7;
        while (after < rest.size() &&
               (rest[after] == ' ' || rest[after] == '\t')) {
          ++after;
        }
        (tool == "#lastdb" ? m.lastdb : m.lastal)
            .push_back(std::string(rest.substr(after)));
      }
      continue;
    }
    const auto refuse = [&] { m.refused_at = number; };
    // A lone one-character word is a pattern; followed by another word, it is the name being
    // defined.
    if (w.front().size() == 1 && w.size() > 1) {
      const char name = w.front()[0];
      const auto code = static_cast<unsigned char>(name);
      if (code <= ' ' || code >= 0x7F || name == ',' || name == '=') {
        refuse();
        return m;
      }
      // The number of each letter's group, or -1 while the letter is in none.
      std::array<int, 20> group;
      group.fill(-1);
      for (std::size_t g = 1; g < w.size(); ++g) {
        for (char c : w[g]) {
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          const std::size_t k = LETTERS.find(c);
          // The npos test must come first, as it guards the index. A letter given twice is
          // refused, even within one group.
          if (k == std::string_view::npos || group[k] >= 0) {
            refuse();
            return m;
          }
          group[k] = static_cast<int>(g);
        }
      }
      for (const int g : group) {
        if (g < 0) {
          refuse();
          return m;
        }
      }
      ModelSymbol symbol{name, {}};
      for (std::size_t j = 1; j < 20; ++j) {
        for (std::size_t i = 0; i < j; ++i) {
          // If A (0) and G (7) share a group, entry 7 * 6 / 2 + 0 = 21 is true.
          symbol.joins[pair_number(i, j)] = group[i] == group[j];
        }
      }
      defined[code] = symbol;
      continue;
    }
    for (const std::string& word : w) {
      std::vector<ModelSymbol> pattern;
      for (const char c : word) {
        const auto code = static_cast<unsigned char>(c);
        // No symbol is built in: even '1' needs a definition on an earlier line.
        if (!defined[code]) {
          refuse();
          return m;
        }
        bool known = false;
        for (const ModelSymbol& u : used) known = known || u == *defined[code];
        if (!known) {
          // Tested only when a new symbol turns up, so a file already at 32 may go on reusing
          // them.
          if (used.size() == MOST_SYMBOLS) {
            refuse();
            return m;
          }
          used.push_back(*defined[code]);
        }
        pattern.push_back(*defined[code]);
      }
      // A symbol that joins all letters constrains nothing, so it may not begin or end a pattern;
      // the name '1' is exempt.
      const auto free = [](const ModelSymbol& s) {
        return s.name != '1' && every_joined(s.joins);
      };
      if (pattern.size() > MOST_SPAN || free(pattern.front()) ||
          free(pattern.back())) {
        refuse();
        return m;
      }
      // The same symbols, by name and grouping, make the same pattern.
      for (const std::vector<ModelSymbol>& other : seen) {
        if (other == pattern) {
          refuse();
          return m;
        }
      }
      if (seen.size() == MOST_PATTERNS) {
        refuse();
        return m;
      }
      seen.push_back(pattern);
      std::vector<Joins> joins;
      for (const ModelSymbol& s : pattern) joins.push_back(s.joins);
      m.patterns.push_back(joins);
    }
  }
  // A file without patterns is refused at the line after its last: 4 for three lines.
  if (m.patterns.empty()) m.refused_at = number + 1;
  return m;
}

// Turns a pattern of the scheme into the model's form, asking about each pair through
// letter_index, so the library's own letter order does not matter.
std::vector<Joins> joins_of(const Scheme& scheme, std::size_t p) {
  std::vector<Joins> joins;
  for (std::size_t i = 0; i < scheme.span(p); ++i) {
    const SeedSymbol& s = scheme.symbol(p, i);
    Joins j{};
    for (std::size_t b = 1; b < 20; ++b) {
      for (std::size_t a = 0; a < b; ++a) {
        const auto x = static_cast<std::size_t>(letter_index(LETTERS[a]));
        const auto y = static_cast<std::size_t>(letter_index(LETTERS[b]));
        j[pair_number(a, b)] = s.matches(x, y);
      }
    }
    joins.push_back(j);
  }
  return joins;
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace raa;
  using namespace raa::fuzz;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Model expected = model(text);
  std::optional<Scheme> scheme;
  std::size_t refused_at = 0;
  try {
    std::istringstream in(text);
    scheme = read_last_scheme(in, "fuzz.seed");
  } catch (const SchemeError& e) {
    refused_at = e.line();
  }
  // Both must agree on acceptance; past the return below, scheme is known to hold a value.
  FUZZ_CHECK(scheme.has_value() == !expected.refused_at);
  if (expected.refused_at) {
    FUZZ_CHECK(refused_at == *expected.refused_at);
    return 0;
  }
  FUZZ_CHECK(scheme->patterns.size() == expected.patterns.size());
  for (std::size_t p = 0; p < expected.patterns.size(); ++p) {
    FUZZ_CHECK(joins_of(*scheme, p) == expected.patterns[p]);
  }
  FUZZ_CHECK(scheme->lastdb_options == expected.lastdb);
  FUZZ_CHECK(scheme->lastal_options == expected.lastal);
  // What is written reads back the same.
  std::ostringstream out;
  write_last_scheme(*scheme, out);
  std::istringstream back(out.str());
  // Outside any try block: a refusal of the written text is itself a finding.
  const Scheme again = read_last_scheme(back, "written");
  FUZZ_CHECK(again.patterns.size() == scheme->patterns.size());
  for (std::size_t p = 0; p < scheme->patterns.size(); ++p) {
    // Compares the text as well, since joins_of drops the symbols' names.
    FUZZ_CHECK(again.pattern_text(p) == scheme->pattern_text(p));
    FUZZ_CHECK(joins_of(again, p) == joins_of(*scheme, p));
  }
  return 0;
}
