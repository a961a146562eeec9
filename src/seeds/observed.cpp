// The counts of observed.hpp, for each alignment in five stages:
//
// 1. residues: each row's residues in column order, with their columns and
//    bytes, shared by every probe.
// 2. windows, for each probe: every run of s consecutive residues of a row
//    that can hit (no insert, a group at every 1 of the seed) is keyed by
//    its start column, the columns of its other residues and its groups at
//    the 1s. The windows of one start column are sorted by a hash of the
//    rest of their key, and each run of equal hashes is split into classes
//    by comparing keys in full, so two windows share a class exactly when
//    their keys are equal. A window alone in its class finds no pair and
//    is dropped; what is left is, per column, (row, class) in row order.
// 3. pairs, a block of 64 rows A at a time: per column, M[class] gathers
//    the bits of the rows of A in each class, and every row b from the
//    block's first on ORs in M[its class]. mask[b] bit a then says whether
//    a and b share a class in some column, which is exactly whether the
//    pair is found; only the pairs a < b are counted. This costs the
//    windows kept after the block's first row, per block: N^2 C / 64 at
//    worst for N rows and C columns, in place of N^2 C / 2 comparisons of
//    columns, and the blocks are shared among threads. Memory: the windows
//    (at most the residues) and per thread two arrays of N words.
// 4. identity deciles, when asked: each pair's identity as the clustering
//    measures it, the rows as bytes compared 32 at a time
//    (base/equal_bytes.hpp), per pair of a block.
// 5. chance, for each probe: the windows of each row's ungapped sequence
//    with a group at every 1, their groups packed into a key of a few bits
//    a group, none across two words (exact, no hash), counted in a hash table
//    over all the alignments with their count in the current one. The hits
//    between alignments are (sum_k T_k^2 - sum_A sum_k n_Ak^2) / 2, T_k a key's
//    count in all and n_Ak in alignment A: linear in the residues.
#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <stdexcept>

#include <raa/io/error.hpp>
#include <raa/reduce/letter_map.hpp>
#include <raa/seeds/observed.hpp>

#include "base/cpu.hpp"
#include "base/equal_bytes.hpp"
#include "base/tasks.hpp"

namespace raa {
namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint8_t NO_GROUP = 0xFF;
constexpr std::uint8_t INSERT = 0xFE;
constexpr std::size_t BLOCK = 64;  // rows of a block, the bits of a word
constexpr std::size_t WORD_BITS = 64;
constexpr std::uint8_t NOT_LETTER = 0xFF;  // in the identity's bytes

// Byte -> its group (0, 1, ... in the order of the groups' first letters
// in AA), NO_GROUP or INSERT.
using GroupCodes = std::array<std::uint8_t, 256>;

struct Groups {
  GroupCodes aligned{};  // for the homologs: lower case as `lowercase` says
  GroupCodes chance{};   // for the chance: case ignored
  std::size_t count = 0;
};

Groups groups_of(const PartitionRow& alphabet, Lowercase lowercase) {
  const LetterMap letters = letter_map(alphabet);
  // Dense numbers for the representatives, in AA order.
  std::array<std::uint8_t, AA_COUNT> dense{};
  dense.fill(NO_GROUP);
  Groups groups;
  for (const char letter : AA) {
    const char representative = letters[static_cast<std::size_t>(letter - 'A')];
    const auto k = static_cast<std::size_t>(letter_index(representative));
    if (dense[k] == NO_GROUP) {
      dense[k] = static_cast<std::uint8_t>(groups.count++);
    }
  }
  groups.aligned.fill(NO_GROUP);
  groups.chance.fill(NO_GROUP);
  for (std::size_t i = 0; i < LETTER_COUNT; ++i) {
    const char representative = letters[i];
    const int k = letter_index(representative);
    const std::uint8_t group =
        k == NOT_A_LETTER ? NO_GROUP : dense[static_cast<std::size_t>(k)];
    const auto upper = static_cast<unsigned char>('A' + i);
    const auto lower = static_cast<unsigned char>('a' + i);
    groups.aligned[upper] = group;
    groups.aligned[lower] = lowercase == Lowercase::insert ? INSERT : group;
    groups.chance[upper] = group;
    groups.chance[lower] = group;
  }
  return groups;
}

// Stage 1.
struct Residues {
  std::size_t rows = 0;
  std::size_t columns = 0;
  std::vector<std::size_t> start;  // row r: residues start[r] to start[r+1]
  std::vector<std::uint32_t> column;
  std::vector<unsigned char> byte;
};

Residues residues_of(const Alignment& alignment) {
  Residues r;
  r.rows = alignment.rows.size();
  r.columns = alignment.columns();
  if (r.columns > std::numeric_limits<std::uint32_t>::max() ||
      r.rows > std::numeric_limits<std::uint32_t>::max()) {
    throw std::invalid_argument("an alignment beyond 2^32 rows or columns");
  }
  r.start.reserve(r.rows + 1);
  r.start.push_back(0);
  for (const std::string& row : alignment.rows) {
    if (row.size() != r.columns) {
      throw std::invalid_argument("alignment rows of unequal length");
    }
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (is_gap(row[c])) continue;
      r.column.push_back(static_cast<std::uint32_t>(c));
      r.byte.push_back(static_cast<unsigned char>(row[c]));
    }
    r.start.push_back(r.column.size());
  }
  return r;
}

std::vector<std::size_t> ones_of(const Seed& seed) {
  std::vector<std::size_t> ones;
  for (std::size_t j = 0; j < seed.span; ++j) {
    if (seed.is_one(j)) ones.push_back(j);
  }
  return ones;
}

// Runs task(begin, end) over [0, count) in pieces of `piece`, on `threads`
// threads.
template <class Task>
void share_pieces(std::size_t count, std::size_t piece, unsigned threads,
                  const Task& task) {
  detail::run_tasks(
      (count + piece - 1) / piece, threads,
      [&](std::size_t i) { task(i * piece, std::min(count, (i + 1) * piece)); },
      [] {});
}

// Rows and columns handed to one task at a time.
constexpr std::size_t ROW_PIECE = 16;
constexpr std::size_t COLUMN_PIECE = 8;

// Stage 2: per column, the rows whose window there shares its class with
// another row's, and that class (from 1), in row order.
struct Classes {
  struct Entry {
    std::uint32_t row;
    std::uint32_t label;
  };
  std::vector<std::size_t> begin;  // column c: entries begin[c] to end[c]
  std::vector<std::size_t> end;
  std::vector<Entry> entries;
  std::size_t labels = 0;  // the most of one column, plus one
};

// Odd multipliers, one a position of a window, so that a window's hash is
// a sum of independent products, then mixed (murmur's finalizer).
constexpr std::array<std::uint64_t, 2 * MAX_SEED_SPAN> MULTIPLIERS = [] {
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

std::uint64_t finish(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCD;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53;
  return h ^ (h >> 33);
}

Classes classes_of(const Residues& r, const GroupCodes& codes, const Seed& seed,
                   const std::vector<std::size_t>& ones, unsigned threads) {
  const std::size_t residues = r.byte.size();
  std::vector<std::uint8_t> group(residues);
  for (std::size_t i = 0; i < residues; ++i) group[i] = codes[r.byte[i]];
  // The residues that start a window that can hit, and its hash.
  std::vector<std::uint8_t> starts(residues, 0);
  std::vector<std::uint64_t> hash(residues, 0);
  share_pieces(
      r.rows, ROW_PIECE, threads, [&](std::size_t from, std::size_t to) {
        for (std::size_t row = from; row < to; ++row) {
          const std::size_t end = r.start[row + 1];
          for (std::size_t k = r.start[row]; k + seed.span <= end; ++k) {
            bool can_hit = true;
            std::uint64_t h = 0;
            for (std::size_t j = 0; j < seed.span; ++j) {
              const std::uint8_t g = group[k + j];
              can_hit =
                  can_hit && g != INSERT && (g != NO_GROUP || !seed.is_one(j));
              h += MULTIPLIERS[j] * (r.column[k + j] - r.column[k]);
            }
            if (!can_hit) continue;
            for (const std::size_t j : ones) {
              h += MULTIPLIERS[MAX_SEED_SPAN + j] * group[k + j];
            }
            starts[k] = 1;
            hash[k] = finish(h);
          }
        }
      });
  // The windows by start column, in row order within each.
  std::vector<std::size_t> offset(r.columns + 1, 0);
  for (std::size_t k = 0; k < residues; ++k) {
    offset[r.column[k] + 1] += starts[k];
  }
  std::partial_sum(offset.begin(), offset.end(), offset.begin());
  std::vector<std::size_t> window(offset.back());
  std::vector<std::uint32_t> row_of(offset.back());
  {
    std::vector<std::size_t> next(offset.begin(), offset.end() - 1);
    for (std::size_t row = 0; row < r.rows; ++row) {
      for (std::size_t k = r.start[row]; k < r.start[row + 1]; ++k) {
        if (starts[k] == 0) continue;
        const std::size_t at = next[r.column[k]]++;
        window[at] = k;
        row_of[at] = static_cast<std::uint32_t>(row);
      }
    }
  }
  const auto same_key = [&](std::size_t a, std::size_t b) {
    for (std::size_t j = 1; j < seed.span; ++j) {
      if (r.column[a + j] != r.column[b + j]) return false;
    }
    for (const std::size_t j : ones) {
      if (group[a + j] != group[b + j]) return false;
    }
    return true;
  };
  Classes classes;
  classes.begin.assign(offset.begin(), offset.end() - 1);
  classes.end.assign(offset.begin(), offset.end() - 1);
  classes.entries.resize(offset.back());
  std::vector<std::size_t> labels(r.columns, 0);
  share_pieces(
      r.columns, COLUMN_PIECE, threads, [&](std::size_t from, std::size_t to) {
        // A table of (hash, class) with room for twice the windows; a slot of
        // the same hash but another key is passed over, as an empty one ends
        // the search.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> table;
        constexpr std::uint32_t EMPTY =
            std::numeric_limits<std::uint32_t>::max();
        std::vector<std::uint32_t> label, first, size, number;
        for (std::size_t c = from; c < to; ++c) {
          const std::size_t base = offset[c];
          const std::size_t n = offset[c + 1] - base;
          if (n < 2) continue;  // no pair here
          table.assign(std::bit_ceil(2 * n), {0, EMPTY});
          const std::size_t mask = table.size() - 1;
          label.resize(n);
          first.clear();
          for (std::size_t i = 0; i < n; ++i) {
            const std::size_t w = window[base + i];
            const std::uint64_t h = hash[w];
            std::size_t at = h & mask;
            while (table[at].second != EMPTY &&
                   (table[at].first != h ||
                    !same_key(window[base + first[table[at].second]], w))) {
              at = (at + 1) & mask;
            }
            if (table[at].second == EMPTY) {
              table[at] = {h, static_cast<std::uint32_t>(first.size())};
              first.push_back(static_cast<std::uint32_t>(i));
            }
            label[i] = table[at].second;
          }
          // The classes of two windows or more, numbered from 1.
          size.assign(first.size(), 0);
          for (std::size_t i = 0; i < n; ++i) ++size[label[i]];
          number.assign(first.size(), 0);
          std::uint32_t next = 0;
          for (std::size_t k = 0; k < first.size(); ++k) {
            if (size[k] > 1) number[k] = ++next;
          }
          labels[c] = next + std::size_t{1};
          std::size_t& end = classes.end[c];
          for (std::size_t i = 0; i < n; ++i) {
            if (number[label[i]] != 0) {
              classes.entries[end++] = {row_of[base + i], number[label[i]]};
            }
          }
        }
      });
  classes.labels =
      labels.empty() ? 0 : *std::max_element(labels.begin(), labels.end());
  return classes;
}

// Stage 4's rows: one byte a column, 0-19 for the 20 letters as aligned
// residues and NOT_LETTER for every other byte, padded to a multiple of
// CHUNK; beside it a bit set of the columns that hold a letter.
struct Identity {
  std::size_t stride = 0;
  std::size_t words = 0;
  std::vector<std::uint8_t> codes;
  std::vector<std::uint64_t> letters;
};

Identity identity_of(const Alignment& alignment, Lowercase lowercase) {
  const AlignedLetters index = aligned_letters(lowercase);
  Identity e;
  const std::size_t columns = alignment.columns();
  e.stride = (columns + detail::CHUNK - 1) / detail::CHUNK * detail::CHUNK;
  e.words = (e.stride + WORD_BITS - 1) / WORD_BITS;
  e.codes.assign(alignment.rows.size() * e.stride, NOT_LETTER);
  e.letters.assign(alignment.rows.size() * e.words, 0);
  for (std::size_t r = 0; r < alignment.rows.size(); ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      const std::int8_t k =
          index[static_cast<unsigned char>(alignment.rows[r][c])];
      if (k == NOT_A_LETTER) continue;
      e.codes[r * e.stride + c] = static_cast<std::uint8_t>(k);
      e.letters[r * e.words + c / WORD_BITS] |= std::uint64_t{1}
                                                << (c % WORD_BITS);
    }
  }
  return e;
}

struct BlockCounts {
  std::uint64_t found = 0;
  std::array<std::uint64_t, IDENTITY_DECILES> decile_pairs{};
  std::array<std::uint64_t, IDENTITY_DECILES> decile_found{};
};

// The pairs (a, b), a in the block from a0 and a < b, by identity decile;
// mask[b] bit a - a0 tells whether the pair is found.
[[gnu::always_inline]] inline void count_deciles(
    const Identity& e, std::size_t rows, std::size_t a0,
    const std::vector<std::uint64_t>& mask, BlockCounts& counts) {
  const std::size_t a_end = std::min(rows, a0 + BLOCK);
  for (std::size_t a = a0; a < a_end; ++a) {
    const std::uint8_t* a_codes = e.codes.data() + a * e.stride;
    const std::uint64_t* a_bits = e.letters.data() + a * e.words;
    for (std::size_t b = a + 1; b < rows; ++b) {
      const auto [both, same] = detail::shared_letters(
          a_codes, a_bits, e.codes.data() + b * e.stride,
          e.letters.data() + b * e.words, e.stride, e.words);
      const std::size_t decile =
          both == 0 ? 0 : std::min(IDENTITY_DECILES - 1, 10 * same / both);
      ++counts.decile_pairs[decile];
      counts.decile_found[decile] += mask[b] >> (a - a0) & 1U;
    }
  }
}

void count_deciles_portable(const Identity& e, std::size_t rows, std::size_t a0,
                            const std::vector<std::uint64_t>& mask,
                            BlockCounts& counts) {
  count_deciles(e, rows, a0, mask, counts);
}

#ifdef RAA_X86_AVX2
// The same code, compiled for 32-byte lanes and a popcount instruction.
__attribute__((target("avx2,popcnt"))) void count_deciles_avx2(
    const Identity& e, std::size_t rows, std::size_t a0,
    const std::vector<std::uint64_t>& mask, BlockCounts& counts) {
  count_deciles(e, rows, a0, mask, counts);
}
#endif

// Stage 3 for the block of rows from a0.
BlockCounts count_block(const Classes& classes, std::size_t rows,
                        std::size_t a0, const Identity* identity) {
  std::vector<std::uint64_t> in_class(classes.labels, 0);
  std::vector<std::uint64_t> mask(rows, 0);
  const std::size_t a_end = std::min(rows, a0 + BLOCK);
  const auto row_below = [](const Classes::Entry& e, std::size_t row) {
    return e.row < row;
  };
  for (std::size_t c = 0; c < classes.begin.size(); ++c) {
    const Classes::Entry* begin = classes.entries.data() + classes.begin[c];
    const Classes::Entry* end = classes.entries.data() + classes.end[c];
    const Classes::Entry* from = std::lower_bound(begin, end, a0, row_below);
    const Classes::Entry* block_end =
        std::lower_bound(from, end, a_end, row_below);
    if (from == block_end) continue;
    for (const Classes::Entry* e = from; e < block_end; ++e) {
      in_class[e->label] |= std::uint64_t{1} << (e->row - a0);
    }
    for (const Classes::Entry* e = from; e < end; ++e) {
      mask[e->row] |= in_class[e->label];
    }
    for (const Classes::Entry* e = from; e < block_end; ++e) {
      in_class[e->label] = 0;
    }
  }
  BlockCounts counts;
  for (std::size_t b = a0 + 1; b < rows; ++b) {
    const std::size_t before = b - a0;  // rows of the block before b
    const std::uint64_t below =
        before >= BLOCK ? ~std::uint64_t{0} : (std::uint64_t{1} << before) - 1;
    counts.found += static_cast<std::uint64_t>(std::popcount(mask[b] & below));
  }
  if (identity != nullptr) {
#ifdef RAA_X86_AVX2
    if (detail::has_avx2() && detail::has_popcnt()) {
      count_deciles_avx2(*identity, rows, a0, mask, counts);
    } else {
      count_deciles_portable(*identity, rows, a0, mask, counts);
    }
#else
    count_deciles_portable(*identity, rows, a0, mask, counts);
#endif
  }
  return counts;
}

// Stage 5: the windows' keys, W words of `bits` bits a group.
template <std::size_t W>
using Key = std::array<std::uint64_t, W>;

class KeyCounter {
 public:
  virtual ~KeyCounter() = default;
  // The windows of one alignment's sequences.
  virtual void add(const Residues& r, const GroupCodes& codes,
                   unsigned threads) = 0;
  virtual Wide hits() const = 0;
  virtual Wide placements() const = 0;
};

// The keys are spread over SHARDS tables by the top bits of their hash, so
// that threads count them apart, each in a table small enough to stay in
// its cache.
constexpr std::size_t SHARD_BITS = 4;
constexpr std::size_t SHARDS = std::size_t{1} << SHARD_BITS;
constexpr std::size_t CHANCE_ROW_PIECE = 64;
// Below this many keys an alignment's are counted in one pass.
constexpr std::size_t PARALLEL_KEYS = std::size_t{1} << 16;

template <std::size_t W>
class KeyTable final : public KeyCounter {
 public:
  KeyTable(const Seed& seed, std::size_t bits)
      : ones_(ones_of(seed)),
        span_(seed.span),
        bits_(bits),
        per_word_(bits == 0 ? MAX_SEED_SPAN : WORD_BITS / bits) {}

  void add(const Residues& r, const GroupCodes& codes,
           unsigned threads) override {
    ++alignment_;
    Wide placements = 0;
    for (std::size_t row = 0; row < r.rows; ++row) {
      const std::size_t length = r.start[row + 1] - r.start[row];
      if (length >= span_) placements += length - span_ + 1;
    }
    placements_ += placements;
    placement_squares_ += placements * placements;
    // The keys of every piece of rows, then each shard's counted.
    pieces_.resize((r.rows + CHANCE_ROW_PIECE - 1) / CHANCE_ROW_PIECE);
    share_pieces(r.rows, CHANCE_ROW_PIECE, threads,
                 [&](std::size_t from, std::size_t to) {
                   keys_of(r, codes, from, to,
                           pieces_[from / CHANCE_ROW_PIECE]);
                 });
    std::size_t keys = 0;
    for (const std::vector<Hashed>& piece : pieces_) keys += piece.size();
    if (threads > 1 && keys >= PARALLEL_KEYS) {
      detail::run_tasks(
          SHARDS, threads,
          [&](std::size_t shard) {
            for (const std::vector<Hashed>& piece : pieces_) {
              for (const Hashed& k : piece) {
                if (shard_of(k) == shard) shards_[shard].count(k, alignment_);
              }
            }
          },
          [] {});
      return;
    }
    // One pass, the slot of a key a few ahead fetched: the tables are read
    // at random, so the wait for memory is what a key costs.
    constexpr std::size_t AHEAD = 8;
    for (const std::vector<Hashed>& piece : pieces_) {
      for (std::size_t i = 0; i < piece.size(); ++i) {
        if (i + AHEAD < piece.size()) {
          const Hashed& next = piece[i + AHEAD];
          const std::vector<Slot>& slots = shards_[shard_of(next)].slots;
          __builtin_prefetch(&slots[next.hash & (slots.size() - 1)]);
        }
        shards_[shard_of(piece[i])].count(piece[i], alignment_);
      }
    }
  }

  Wide hits() const override {
    Wide all = 0;
    Wide within = 0;
    for (const Shard& shard : shards_) {
      within += shard.squares;
      for (const Slot& s : shard.slots) {
        all += Wide{s.total} * s.total;
        within += Wide{s.current} * s.current;
      }
    }
    return (all - within) / 2;
  }

  Wide placements() const override {
    return (placements_ * placements_ - placement_squares_) / 2;
  }

 private:
  struct Hashed {
    Key<W> key;
    std::uint64_t hash;
  };

  struct Slot {
    Key<W> key{};
    std::uint64_t total = 0;  // 0: an empty slot
    std::uint64_t current = 0;
    std::uint64_t alignment = 0;  // the one `current` counts in
  };

  static bool same(const Key<W>& a, const Key<W>& b) {
    bool equal = true;
    for (std::size_t i = 0; i < W; ++i) equal = equal && a[i] == b[i];
    return equal;
  }

  struct Shard {
    std::vector<Slot> slots = std::vector<Slot>(std::size_t{1} << 8);
    std::size_t used = 0;
    Wide squares = 0;  // over alignments done, their counts squared

    static Slot& find(const Key<W>& key, std::uint64_t hash,
                      std::vector<Slot>& slots) {
      const std::size_t mask = slots.size() - 1;
      for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (slots[i].total == 0 || same(slots[i].key, key)) return slots[i];
      }
    }

    void count(const Hashed& k, std::uint64_t alignment) {
      if (2 * (used + 1) > slots.size()) grow();
      Slot& s = find(k.key, k.hash, slots);
      if (s.total == 0) {
        s.key = k.key;
        ++used;
      }
      if (s.alignment != alignment) {
        squares += Wide{s.current} * s.current;
        s.current = 0;
        s.alignment = alignment;
      }
      ++s.total;
      ++s.current;
    }

    void grow() {
      std::vector<Slot> larger(slots.size() * 2);
      for (const Slot& s : slots) {
        if (s.total != 0) find(s.key, hash_of(s.key), larger) = s;
      }
      slots.swap(larger);
    }
  };

  static std::size_t shard_of(const Hashed& k) {
    return static_cast<std::size_t>(k.hash >> (WORD_BITS - SHARD_BITS));
  }

  static std::uint64_t hash_of(const Key<W>& key) {
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < W; ++i) h += MULTIPLIERS[i] * key[i];
    return finish(h);
  }

  void keys_of(const Residues& r, const GroupCodes& codes, std::size_t from,
               std::size_t to, std::vector<Hashed>& out) const {
    out.clear();
    for (std::size_t row = from; row < to; ++row) {
      const std::size_t end = r.start[row + 1];
      for (std::size_t k = r.start[row]; k + span_ <= end; ++k) {
        Key<W> key{};
        bool can_hit = true;
        for (std::size_t i = 0; i < ones_.size(); ++i) {
          const std::uint8_t g = codes[r.byte[k + ones_[i]]];
          can_hit = can_hit && g != NO_GROUP;
          key[i / per_word_] |= std::uint64_t{g} << (i % per_word_ * bits_);
        }
        if (can_hit) out.push_back({key, hash_of(key)});
      }
    }
  }

  std::vector<std::size_t> ones_;
  std::size_t span_;
  std::size_t bits_;
  std::size_t per_word_;  // groups a word, none straddling two
  std::vector<std::vector<Hashed>> pieces_;
  std::array<Shard, SHARDS> shards_;
  std::uint64_t alignment_ = 0;
  Wide placements_ = 0;
  Wide placement_squares_ = 0;
};

std::unique_ptr<KeyCounter> key_counter(const Seed& seed, std::size_t groups) {
  const auto bits =
      static_cast<std::size_t>(std::bit_width(groups > 1 ? groups - 1 : 0));
  const std::size_t per_word = bits == 0 ? MAX_SEED_SPAN : WORD_BITS / bits;
  switch ((seed.weight() + per_word - 1) / per_word) {
    case 1:
      return std::make_unique<KeyTable<1>>(seed, bits);
    case 2:
      return std::make_unique<KeyTable<2>>(seed, bits);
    default:  // 32 groups at most, 12 of 5 bits a word
      return std::make_unique<KeyTable<3>>(seed, bits);
  }
}

double to_double(Wide n) {
  const auto high = static_cast<std::uint64_t>(n >> 64);
  const auto low = static_cast<std::uint64_t>(n);
  return static_cast<double>(high) * 0x1p64 + static_cast<double>(low);
}

}  // namespace

std::optional<double> ObservedCounts::observed() const {
  if (pairs == 0) return std::nullopt;
  return static_cast<double>(found) / static_cast<double>(pairs);
}

std::optional<double> ObservedCounts::observed(std::size_t decile) const {
  if (decile_pairs.at(decile) == 0) return std::nullopt;
  return static_cast<double>(decile_found[decile]) /
         static_cast<double>(decile_pairs[decile]);
}

std::optional<double> ObservedCounts::observed_chance() const {
  if (chance_placements == 0) return std::nullopt;
  return chance_hits / chance_placements;
}

struct SeedObserver::State {
  struct Probe {
    SeedProbe probe;
    std::vector<std::size_t> ones;
    Groups groups;
    ObservedCounts counts;
    std::unique_ptr<KeyCounter> keys;
  };
  ObservedOptions options;
  std::vector<Probe> probes;
  std::size_t alignments = 0;
  std::vector<LoneAlignment> lone;
};

SeedObserver::SeedObserver(std::vector<SeedProbe> probes,
                           const ObservedOptions& options)
    : state_(std::make_unique<State>()) {
  state_->options = options;
  for (const SeedProbe& probe : probes) {
    State::Probe p;
    p.probe = probe;
    p.ones = ones_of(probe.seed);
    p.groups = groups_of(probe.alphabet, options.lowercase);
    p.keys = key_counter(probe.seed, p.groups.count);
    state_->probes.push_back(std::move(p));
  }
}

SeedObserver::~SeedObserver() = default;
SeedObserver::SeedObserver(SeedObserver&&) noexcept = default;
SeedObserver& SeedObserver::operator=(SeedObserver&&) noexcept = default;

void SeedObserver::add_file(std::istream& in, std::string_view name) {
  AlignmentReader reader(in, name);
  Alignment alignment;
  while (reader.next(alignment)) add(alignment, name);
}

void SeedObserver::add(const Alignment& alignment) { add(alignment, ""); }

void SeedObserver::add(const Alignment& alignment, std::string_view file) {
  const Residues residues = residues_of(alignment);
  const std::size_t rows = residues.rows;
  const unsigned threads = std::max(1U, state_->options.threads);
  for (State::Probe& p : state_->probes) {
    p.keys->add(residues, p.groups.chance, threads);
  }
  std::optional<Identity> identity;
  if (state_->options.by_identity && rows > 1) {
    identity = identity_of(alignment, state_->options.lowercase);
  }
  const std::size_t blocks = (rows + BLOCK - 1) / BLOCK;
  for (State::Probe& p : state_->probes) {
    if (rows < 2) break;
    ObservedCounts& counts = p.counts;
    counts.pairs += std::uint64_t{rows} * (rows - 1) / 2;
    const Classes classes =
        classes_of(residues, p.groups.aligned, p.probe.seed, p.ones, threads);
    std::vector<BlockCounts> block_counts(blocks);
    detail::run_tasks(
        blocks, threads,
        [&](std::size_t i) {
          block_counts[i] = count_block(classes, rows, i * BLOCK,
                                        identity ? &*identity : nullptr);
        },
        [] {});
    for (const BlockCounts& b : block_counts) {
      counts.found += b.found;
      for (std::size_t d = 0; d < IDENTITY_DECILES; ++d) {
        counts.decile_pairs[d] += b.decile_pairs[d];
        counts.decile_found[d] += b.decile_found[d];
      }
    }
  }
  ++state_->alignments;
  if (rows < 2) {
    state_->lone.push_back({std::string(file), alignment.first_line});
  }
}

std::size_t SeedObserver::probes() const { return state_->probes.size(); }

ObservedCounts SeedObserver::counts(std::size_t probe) const {
  const State::Probe& p = state_->probes.at(probe);
  ObservedCounts counts = p.counts;
  counts.chance_hits = to_double(p.keys->hits());
  counts.chance_placements = to_double(p.keys->placements());
  return counts;
}

std::size_t SeedObserver::alignments() const { return state_->alignments; }

std::string lone_alignment_warning(const LoneAlignment& lone) {
  return (lone.file.empty()
              ? ""
              : lone.file + ':' + std::to_string(lone.line) + ": ") +
         std::string(
             "an alignment of one sequence has no pair; its sequence "
             "counts for observed_chance alone");
}

void SeedObserver::require_pairs() const {
  const std::vector<LoneAlignment>& lone = state_->lone;
  if (lone.size() < state_->alignments) return;
  if (lone.size() == 1 && !lone[0].file.empty()) {
    throw AlignmentError(lone[0].file, lone[0].line,
                         "an alignment of one sequence has no pair of "
                         "sequences to find");
  }
  throw Error("no pair of sequences in " +
              std::string(state_->alignments == 0
                              ? "no alignment"
                              : std::to_string(state_->alignments) +
                                    (state_->alignments == 1
                                         ? " alignment, of one sequence"
                                         : " alignments, each of one "
                                           "sequence")));
}

const std::vector<LoneAlignment>& SeedObserver::lone_alignments() const {
  return state_->lone;
}

}  // namespace raa
