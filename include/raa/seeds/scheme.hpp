#pragma once

// Seeding schemes as search tools use them: a seed alphabet of symbols,
// each a grouping of the 20 letters, and one or more patterns over the
// symbols (Kucherov, Noe and Roytberg's subset seeds; LAST's seed files).
//
// The seeds library in one map:
// - scheme.hpp (this file): the scheme as plain data, its checks, and
//   LAST's seed files read and written.
// - seed.hpp, model.hpp: the patterns of 1 and 0 of one alphabet, and the
//   model of one such seed (a fast automaton of its own).
// - scheme_model.hpp: the model of any scheme: p and s per symbol, the
//   products per pattern, and the exact sensitivity of a set of patterns
//   by an automaton over the column types the symbols define.
// - observed.hpp: what a scheme finds on alignments, at fixed placements
//   or with the adaptive matches of database.hpp.
// - database.hpp: a FASTA database and its index in a pattern's order,
//   which gives each query position its adaptive match as LAST does.
// - plan.hpp: what a run asks for, checked once for the tool and Python.
// - design.hpp: the best pattern, or set of patterns, within limits.
//
// A symbol is named by one character. Its grouping puts every one of the
// 20 letters in exactly one group; two letters match at a position of the
// symbol when they fall in one group. A symbol whose one group holds all
// 20 letters is free (the 0 of a spaced seed), but the one named 1, which
// is the alphabet of a seed of 1 and 0 however coarse; one with 20 groups is
// exact (the 1 of the 20 letters apart). At fixed placements a free
// position takes any residue, X too (observed.hpp), where a position of
// any other symbol takes only the letters it groups.
//
// A pattern is a word over the symbols, from 1 to MAX_SEED_SPAN long, whose
// first and last symbols are not free: a free end would add a column that
// any two residues match. A placement of a pattern of span S on two
// sequences hits when at each of its S positions the two residues match
// under the symbol there; a set of patterns hits when any of them does.
//
// A seed of 1 and 0 is the scheme of one alphabet: the symbol 1 is the
// alphabet, 0 is free (scheme_of).
//
// LAST's seed files (lastdb -u FILE, as last-align documents them in
// last-seeds.rst and ships in examples/ublast.seed), line by line:
// - a line whose first byte that is not blank is '#' is a comment;
//   "#lastdb ..." and "#lastal ..." give those programs' options, kept;
// - a blank line is skipped;
// - a line whose first word is one character, with more words after it,
//   defines that symbol: each later word is a group of letters (case
//   ignored); a later definition of the same name holds for the patterns
//   after it;
// - any other line holds patterns, one a word, each over the symbols
//   defined above it.
// What LAST refuses for proteins is refused, with the line named: a letter
// in two groups of a symbol, a letter left out of one (LAST's "restricted"
// symbols are for DNA), a pattern naming a symbol not defined, a file
// without a pattern. raa's symbols group the 20 letters alone: LAST seeds
// on no other letter (B, Z, J, X, U, O, *) unless a symbol names it, which
// raa refuses rather than guess what it would mean on the alignments.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/io/error.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/seeds/seed.hpp>

namespace raa {

// The patterns of one scheme: enough for LAST's largest protein schemes
// and for the designs of two or three, few enough for the model's
// automaton.
inline constexpr std::size_t MAX_SCHEME_PATTERNS = 8;
// The symbols of one scheme's table, redefinitions of a name counted apart.
inline constexpr std::size_t MAX_SCHEME_SYMBOLS = 32;

// The names of the two symbols of a seed of 1 and 0.
inline constexpr char ALPHABET_SYMBOL = '1';
inline constexpr char FREE_SYMBOL = '0';

struct SeedSymbol {
  char name = ALPHABET_SYMBOL;
  PartitionRow grouping{};  // normalized; every letter labelled

  // All 20 letters in one group, and not named 1.
  bool free() const;
  // Two letters, by their index in AA, fall in one group.
  bool matches(std::size_t a, std::size_t b) const {
    return grouping[a] == grouping[b];
  }
  friend bool operator==(const SeedSymbol&, const SeedSymbol&) = default;
};

// A scheme refused, or a seed file that is not one: "NAME:LINE: reason"
// when it comes from a file, the reason alone otherwise.
class SchemeError : public Error {
 public:
  explicit SchemeError(std::string_view reason);
  SchemeError(std::string_view name, std::size_t line, std::string_view reason);
  std::size_t line() const { return line_; }  // 0 without a file

 private:
  std::size_t line_ = 0;
};

struct Scheme {
  // Every symbol a pattern uses, in the order defined; two entries may share
  // a name where a file redefines it.
  std::vector<SeedSymbol> symbols;
  // Each pattern as indices into `symbols`.
  std::vector<std::vector<std::uint8_t>> patterns;
  // The words after "#lastdb" and "#lastal" on the lines of a seed file
  // (several lines each, in order), kept to be written back.
  std::vector<std::string> lastdb_options;
  std::vector<std::string> lastal_options;

  std::size_t span(std::size_t pattern) const {
    return patterns.at(pattern).size();
  }
  // The positions of a pattern whose symbol is not free.
  std::size_t weight(std::size_t pattern) const;
  // The pattern as its symbols' names: "1T1T0T11".
  std::string pattern_text(std::size_t pattern) const;
  // Every pattern, comma-separated as raa-seeds --seed takes a set:
  // "1T1T0T11,11T0T1".
  std::string text() const;
  // The seed of 1 and 0 this scheme is, when it is one pattern over one
  // symbol that is not free and perhaps the free one: the fast model of
  // model.hpp applies to it with that symbol's grouping.
  std::optional<Seed> as_seed() const;
  // The M of the last "-m M" (or "-mM") on the #lastal lines: lastal's
  // default for this scheme; nothing when they give none.
  std::optional<std::uint64_t> lastal_max_matches() const;
  const SeedSymbol& symbol(std::size_t pattern, std::size_t position) const {
    return symbols[patterns[pattern][position]];
  }

  friend bool operator==(const Scheme&, const Scheme&) = default;
};

// 0: all 20 letters in one group.
SeedSymbol free_symbol();
// 1 for the 20 letters apart.
SeedSymbol exact_symbol();

// A symbol from NAME=GROUPING, the grouping read as a line of an alphabet
// file ("T=A RK NDQE C G H ILMV FWY P ST"): tokens without an amino-acid
// letter are a name and left out. Throws SchemeError for a name that is
// not one printable character other than space, '#', ',' and '=', and for
// a grouping that is not a clean partition of the 20 letters (a letter left
// out or named twice, another byte among the letters).
SeedSymbol parse_symbol(std::string_view text);

// Whether `name` may name a symbol: a printable character other than space,
// '#' (a comment in a seed file), ',' (between the patterns of a set) and
// '='.
bool symbol_name_allowed(char name);

// A scheme of `symbols` (names distinct) and `patterns` written with their
// names, comma-separated within each text for a set. Throws SchemeError
// for a pattern that is empty, longer than MAX_SEED_SPAN, begins or ends
// with a free symbol or names a symbol not among them, for a set given
// twice in one text, and beyond MAX_SCHEME_PATTERNS. Only the symbols the
// patterns use are kept, in the order given.
Scheme make_scheme(const std::vector<SeedSymbol>& symbols,
                   std::string_view patterns);

// A seed of 1 and 0 with one alphabet: 1 is `alphabet` (normalized here), 0
// free where the seed has a 0.
Scheme scheme_of(const PartitionRow& alphabet, const Seed& seed);

// Checks what make_scheme checks, for a scheme made by hand. Throws
// SchemeError.
void check_scheme(const Scheme& scheme);

// Reads a seed file of LAST's (see above); `name` stands for it in
// messages. Throws SchemeError, and ReadError when the stream fails.
Scheme read_last_scheme(std::istream& in, std::string_view name);

// Writes `scheme` as a seed file that lastdb -p -u FILE and read_last_scheme
// take: the comment lines given (each after "# "), "#lastdb -p" and the
// scheme's own option lines, then each symbol a pattern uses before the
// first pattern that needs it (the free one too), the groups as raa writes
// partitions, then the patterns, one a line.
void write_last_scheme(const Scheme& scheme, std::ostream& out,
                       const std::vector<std::string>& comments = {});

}  // namespace raa
