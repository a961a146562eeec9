#pragma once

// A database of protein sequences as LAST's lastdb -p reads it for its
// initial matches, and its index in a pattern's order, which gives each
// query position its adaptive match as lastal does with -m M (and its
// defaults -l1, one query position after another, -k1), as last-align's
// lastal.rst and last-seeds.rst define them:
//
// - Letters: the 20 amino-acid letters, case ignored (lower case masks
//   nothing without lastdb -c). Every other byte (B, Z, J, X, U, O, '*',
//   ...) is a residue in no group at any position, the free one too, so no
//   match spans it, and none spans the end of a sequence.
// - A match of length k of a pattern of span S between a query position
//   and a database position: for every t < k, the residues at offset t fall
//   in one group of the symbol at position t mod S: the pattern repeated,
//   a prefix of it for a shorter match. (LAST makes restricted symbols
//   unrestricted after the first cycle; a protein symbol has none.)
// - The adaptive match at a query position: the shortest k >= 1 whose match
//   holds at M database positions or fewer; those are LAST's initial
//   matches there. None when that count is 0, or when the query's letters
//   run out before the count falls to M. Each pattern of a set has its own
//   index and its own matches, and M applies to each.
//
// The index of one pattern is the database's positions sorted by the
// groups they read, a suffix array in the pattern's order (the symbol of
// each offset taken as it cycles), with a table of buckets for the first
// few offsets. It is built by sorting on a packed key of the first offsets
// and refining the ties: by the next offsets, packed the same way, until
// the depth reached is a multiple of S, then by doubling (the rank of
// position p + h, for h a multiple of S, orders what follows p's first h
// offsets, as the pattern starts again there). The count of a match is the
// range of the positions that begin with it: the buckets give it for the
// first offsets, two binary searches for each offset after.
//
// Memory: the database's text, one byte a residue and one a sequence; the
// array, 4 bytes a letter, for each pattern; the buckets, at most half a
// byte a letter (and 64 MiB). Building takes 8 bytes a residue more (the
// ranks and the runs), a bit a letter, and a sort's room of 16 bytes a
// letter of the group being sorted, on each thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/io/error.hpp>
#include <raa/seeds/scheme.hpp>

namespace raa {

// A database byte that no match spans: a residue that is none of the 20
// letters, and the end of each sequence.
inline constexpr std::uint8_t NOT_SEEDED = 0xFF;

// Byte -> 0 to 19 for the 20 letters in AA order, either case; NOT_SEEDED
// for every other byte.
inline constexpr std::array<std::uint8_t, 256> SEEDED_LETTERS = [] {
  std::array<std::uint8_t, 256> codes{};
  codes.fill(NOT_SEEDED);
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    codes[static_cast<unsigned char>(AA[k])] = static_cast<std::uint8_t>(k);
    codes[static_cast<unsigned char>(AA[k] - 'A' + 'a')] =
        static_cast<std::uint8_t>(k);
  }
  return codes;
}();

// The most bytes of text a database takes, its sequences' ends among
// them, so that a position is 4 bytes (lastdb's volumes hold some 4
// billion letters each, lastdb5's more).
inline constexpr std::uint64_t MAX_DATABASE_TEXT = 0xFFFFFFF0;

// A file that is no FASTA database: "NAME:LINE: reason".
class DatabaseError : public Error {
 public:
  DatabaseError(std::string_view name, std::size_t line,
                std::string_view reason);
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

// The sequences of FASTA files: a line that begins with '>' names the
// sequence the lines after it hold (empty ones too); spaces, tabs and
// carriage returns in those lines are no residues, every other byte is one.
// Before the first header only blank lines may come.
class SeedDatabase {
 public:
  // Reads the FASTA text of `in`; `name` stands for it in messages. Throws
  // DatabaseError for text that is no FASTA, naming the kind it looks like
  // (io/file_kind.hpp), ReadError when the stream fails, and SeedError past
  // MAX_DATABASE_TEXT.
  void add_file(std::istream& in, std::string_view name);
  // One sequence, from no file.
  void add_sequence(std::string_view residues);

  // Every residue's code (SEEDED_LETTERS), each sequence followed by
  // NOT_SEEDED.
  const std::vector<std::uint8_t>& text() const { return text_; }
  std::uint64_t sequences() const { return sequences_; }
  std::uint64_t residues() const { return residues_; }
  // Residues that are one of the 20 letters: the positions a match may
  // start at.
  std::uint64_t letters() const { return letters_; }
  // Of the letters, how many are each of AA.
  const std::array<std::uint64_t, AA_COUNT>& composition() const {
    return composition_;
  }
  // The files read, as named, and how many of each one's residues are A,
  // C, G, T, U or N.
  struct File {
    std::string name;
    std::uint64_t residues = 0;
    std::uint64_t nucleotides = 0;
  };
  const std::vector<File>& files() const { return files_; }

 private:
  void append(std::string_view residues, File& file);
  std::vector<std::uint8_t> text_;
  std::uint64_t sequences_ = 0;
  std::uint64_t residues_ = 0;
  std::uint64_t letters_ = 0;
  std::array<std::uint64_t, AA_COUNT> composition_{};
  std::vector<File> files_;
};

// "NAME: 87% of its residues are A, C, G, T, U or N; it looks like
// nucleotides, ..." for a file of the database that looks like nucleotides
// (the share alignments/pair_counts.hpp takes), nothing otherwise.
std::optional<std::string> database_nucleotide_warning(
    const SeedDatabase::File& file);

// LAST's initial matches at one query position: the length of its
// adaptive match and the database positions it occurs at; count 0 for
// none.
struct AdaptiveMatch {
  std::uint32_t length = 0;
  std::uint64_t count = 0;
};

// The index of every pattern of a scheme on a database (which it keeps).
class SchemeIndex {
 public:
  // Builds one array a pattern, on up to `threads` threads (0 for one per
  // core). Throws
  // SchemeError for a scheme check_scheme refuses.
  SchemeIndex(std::shared_ptr<const SeedDatabase> database,
              const Scheme& scheme, unsigned threads = 1);
  ~SchemeIndex();
  SchemeIndex(SchemeIndex&&) noexcept;
  SchemeIndex& operator=(SchemeIndex&&) noexcept;

  const Scheme& scheme() const;
  const SeedDatabase& database() const;

  // The database positions at which the match of `length` offsets of
  // pattern `pattern` holds with the query's codes (SEEDED_LETTERS) from
  // `query`; 0 where a query code in them is NOT_SEEDED.
  std::uint64_t occurrences(std::size_t pattern, const std::uint8_t* query,
                            std::size_t length) const;

  // The adaptive match at `query`, whose codes run `available` long (a
  // NOT_SEEDED among them ends the letters there), for `max_matches` >= 1.
  AdaptiveMatch adaptive(std::size_t pattern, const std::uint8_t* query,
                         std::size_t available,
                         std::uint64_t max_matches) const;

  // The bytes the index holds beside the database's text.
  std::size_t memory() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace raa
