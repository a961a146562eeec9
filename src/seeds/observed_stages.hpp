#pragma once

// The stages of the counts of observed.hpp, each in a file of its own; the
// driver (observed.cpp) runs them for each alignment:
//
// 1. residues (observed.cpp): each row's residues in column order, with
//    their columns and bytes, shared by every probe.
// 2. windows (windows.cpp): per pattern, the windows that can hit, grouped
//    per start column into classes of equal keys, so that two rows share a
//    class exactly when the pattern hits on them there. A fixed placement's
//    window is span residues; an adaptive one's as long as the row's match
//    at that residue, and its class then holds the rows whose residues
//    agree with it that far.
// 3. pairs (pairs.cpp): the pairs found, 64 rows at a time, with bit
//    operations over the classes of every pattern.
// 4. identity deciles (identity.cpp): each pair's identity, the rows
//    compared 32 bytes at a time, for the pairs of a block.
// 5. chance (chance.cpp): the placements that hit between alignments,
//    counted from each window key's count in each alignment.
// Not installed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/alignments/residues.hpp>
#include <raa/seeds/observed.hpp>
#include <raa/seeds/scheme.hpp>

namespace raa::detail {

inline constexpr std::uint8_t NO_GROUP = 0xFF;
inline constexpr std::uint8_t INSERT = 0xFE;
inline constexpr std::size_t BLOCK = 64;  // rows of a block, the bits of a word
inline constexpr std::size_t WORD_BITS = 64;

// Byte -> its group under a symbol (the symbol's label), NO_GROUP or INSERT.
using GroupCodes = std::array<std::uint8_t, 256>;

// A symbol's groups as each count reads residues.
struct SymbolCodes {
  // At fixed placements, on homologs: residues as raa-reduce maps letters
  // (B, Z and J by their two letters, U as C, O as K), X and other bytes in
  // no group, lower case as `lowercase` says; every residue but an insert
  // in the one group of a free symbol.
  GroupCodes aligned{};
  // The same for the chance, case ignored.
  GroupCodes chance{};
  // As LAST seeds: the 20 letters alone, case ignored, at every symbol.
  GroupCodes seeded{};
  std::size_t groups = 0;
};

SymbolCodes symbol_codes(const SeedSymbol& symbol, Lowercase lowercase);

// A pattern as the stages read it: the codes of its symbol at each
// position, and the positions whose symbol is not free, which make its key.
struct PatternCodes {
  std::vector<const SymbolCodes*> positions;
  std::vector<std::size_t> keyed;
  std::size_t span() const { return positions.size(); }
};

// Odd multipliers, one a position of a window, so that a window's hash is
// a sum of independent products, then mixed (murmur's finalizer).
inline constexpr std::array<std::uint64_t, 2 * MAX_SEED_SPAN> MULTIPLIERS = [] {
  std::array<std::uint64_t, 2 * MAX_SEED_SPAN> m{};
  std::uint64_t x = 0x9E3779B97F4A7C15;
  for (std::uint64_t& v : m) {
    x += 0x9E3779B97F4A7C15;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    v = (z ^ (z >> 31)) | 1;
  }
  return m;
}();

inline std::uint64_t finish(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCD;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53;
  return h ^ (h >> 33);
}

// Stage 1.
struct Residues {
  std::size_t rows = 0;
  std::size_t columns = 0;
  std::vector<std::size_t> start;  // row r: residues start[r] to start[r+1]
  std::vector<std::uint32_t> column;
  std::vector<unsigned char> byte;
};

// Throws SeedError for rows of unequal length or beyond 2^32 rows or
// columns.
Residues residues_of(const Alignment& alignment);

// Stage 2: per start column, the entries of the rows whose window there
// shares its class with another row's, and that class (from 1), in row
// order; a source is a row whose own match the class is (every row at a
// fixed placement), and a pair of one class is found when either is one.
// Several groups of entries may share a start column (an adaptive match of
// each length there); each is a `group`.
struct Classes {
  struct Entry {
    std::uint32_t row;
    std::uint32_t label;
    bool source;
  };
  std::vector<std::size_t> begin;  // group g: entries begin[g] to end[g]
  std::vector<std::size_t> end;
  std::vector<Entry> entries;
  std::size_t labels = 0;  // the most of one group, plus one
  bool all_sources = true;
};

Classes fixed_classes(const Residues& residues, const PatternCodes& pattern,
                      unsigned threads);

// The adaptive match of each residue of each row under one pattern: its
// length, 0 for none.
// A window of an adaptive match runs over residues that are one of the 20
// letters and no insert, the pattern repeated; `lengths` has the match of
// every residue (0 for none), in the order of Residues.
Classes adaptive_classes(const Residues& residues, const PatternCodes& pattern,
                         const std::vector<std::uint32_t>& lengths,
                         unsigned threads);

// Stage 4's rows: one byte a column, 0-19 for the 20 letters as aligned
// residues and 0xFF for every other byte, padded to a multiple of 32 bytes;
// beside it a bit set of the columns that hold a letter.
struct Identity {
  std::size_t stride = 0;
  std::size_t words = 0;
  std::vector<std::uint8_t> codes;
  std::vector<std::uint64_t> letters;
};

Identity identity_of(const Alignment& alignment, Lowercase lowercase);

struct BlockCounts {
  std::uint64_t found = 0;
  // When kept: for each row b after the block's first, the bits of the
  // block's rows a < b found with it.
  std::vector<std::uint64_t> masks;
  std::array<std::uint64_t, IDENTITY_DECILES> decile_pairs{};
  std::array<std::uint64_t, IDENTITY_DECILES> decile_found{};
};

// The pairs (a, b), a in the block from a0 and a < b, by identity decile;
// mask[b] bit a - a0 tells whether the pair is found.
void count_deciles(const Identity& identity, std::size_t rows, std::size_t a0,
                   const std::vector<std::uint64_t>& mask, BlockCounts& counts);

// Stage 3 for the block of rows from a0: found by any of the patterns'
// classes.
BlockCounts count_block(const std::vector<Classes>& patterns, std::size_t rows,
                        std::size_t a0, const Identity* identity,
                        bool keep_masks);

// Stage 5: the placements between sequences of different alignments, and
// those that hit, for one pattern; exact below 2^128.
class KeyCounter {
 public:
  virtual ~KeyCounter() = default;
  // The windows of one alignment's sequences.
  virtual void add(const Residues& residues, unsigned threads) = 0;
  virtual double hits() const = 0;
  virtual double placements() const = 0;
};

std::unique_ptr<KeyCounter> key_counter(const PatternCodes& pattern);

}  // namespace raa::detail
