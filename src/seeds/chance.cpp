// Stage 5 of observed_stages.hpp: the chance, for one pattern. The windows
// of each row's ungapped sequence with a group at every position that is
// not free have their groups there packed into a key of a few bits a group,
// none across two words (exact, no hash), counted in a hash table over all
// the alignments with their count in the current one. The hits between
// alignments are (sum_k T_k^2 - sum_A sum_k n_Ak^2) / 2, T_k a key's count
// in all and n_Ak in alignment A: linear in the residues.
#include <bit>

#include "base/tasks.hpp"
#include "seeds/observed_stages.hpp"

namespace raa::detail {
namespace {

__extension__ typedef unsigned __int128 Wide;

template <std::size_t W>
using Key = std::array<std::uint64_t, W>;

// The keys are spread over SHARDS tables by the top bits of their hash, so
// that threads count them apart, each in a table small enough to stay in
// its cache.
constexpr std::size_t SHARD_BITS = 4;
constexpr std::size_t SHARDS = std::size_t{1} << SHARD_BITS;
constexpr std::size_t CHANCE_ROW_PIECE = 64;
// Below this many keys an alignment's are counted in one pass.
constexpr std::size_t PARALLEL_KEYS = std::size_t{1} << 16;

double to_double(Wide n) {
  const auto high = static_cast<std::uint64_t>(n >> 64);
  const auto low = static_cast<std::uint64_t>(n);
  return static_cast<double>(high) * 0x1p64 + static_cast<double>(low);
}

template <std::size_t W>
class KeyTable final : public KeyCounter {
 public:
  KeyTable(const PatternCodes& pattern, std::size_t bits)
      : span_(pattern.span()),
        bits_(bits),
        per_word_(bits == 0 ? MAX_SEED_SPAN : WORD_BITS / bits) {
    for (const std::size_t j : pattern.keyed) {
      keyed_.push_back({j, &pattern.positions[j]->chance});
    }
  }

  void add(const Residues& r, unsigned threads) override {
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
    run_tasks(
        pieces_.size(), threads,
        [&](std::size_t i) {
          keys_of(r, i * CHANCE_ROW_PIECE,
                  std::min(r.rows, (i + 1) * CHANCE_ROW_PIECE), pieces_[i]);
        },
        [] {});
    std::size_t keys = 0;
    for (const std::vector<Hashed>& piece : pieces_) keys += piece.size();
    if (threads > 1 && keys >= PARALLEL_KEYS) {
      run_tasks(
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

  double hits() const override {
    Wide all = 0;
    Wide within = 0;
    for (const Shard& shard : shards_) {
      within += shard.squares;
      for (const Slot& s : shard.slots) {
        all += Wide{s.total} * s.total;
        within += Wide{s.current} * s.current;
      }
    }
    return to_double((all - within) / 2);
  }

  double placements() const override {
    return to_double((placements_ * placements_ - placement_squares_) / 2);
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

  void keys_of(const Residues& r, std::size_t from, std::size_t to,
               std::vector<Hashed>& out) const {
    out.clear();
    for (std::size_t row = from; row < to; ++row) {
      const std::size_t end = r.start[row + 1];
      for (std::size_t k = r.start[row]; k + span_ <= end; ++k) {
        Key<W> key{};
        bool can_hit = true;
        for (std::size_t i = 0; i < keyed_.size(); ++i) {
          const auto& [position, codes] = keyed_[i];
          const std::uint8_t g = (*codes)[r.byte[k + position]];
          can_hit = can_hit && g != NO_GROUP;
          key[i / per_word_] |= std::uint64_t{g} << (i % per_word_ * bits_);
        }
        if (can_hit) out.push_back({key, hash_of(key)});
      }
    }
  }

  std::vector<std::pair<std::size_t, const GroupCodes*>> keyed_;
  std::size_t span_;
  std::size_t bits_;
  std::size_t per_word_;  // groups a word, none straddling two
  std::vector<std::vector<Hashed>> pieces_;
  std::array<Shard, SHARDS> shards_;
  std::uint64_t alignment_ = 0;
  Wide placements_ = 0;
  Wide placement_squares_ = 0;
};

}  // namespace

std::unique_ptr<KeyCounter> key_counter(const PatternCodes& pattern) {
  std::size_t groups = 1;
  for (const std::size_t j : pattern.keyed) {
    groups = std::max(groups, pattern.positions[j]->groups);
  }
  const auto bits = static_cast<std::size_t>(std::bit_width(groups - 1));
  const std::size_t per_word = bits == 0 ? MAX_SEED_SPAN : WORD_BITS / bits;
  switch ((pattern.keyed.size() + per_word - 1) / per_word) {
    case 0:
    case 1:
      return std::make_unique<KeyTable<1>>(pattern, bits);
    case 2:
      return std::make_unique<KeyTable<2>>(pattern, bits);
    default:  // 20 groups at most, 12 of 5 bits a word
      return std::make_unique<KeyTable<3>>(pattern, bits);
  }
}

}  // namespace raa::detail
