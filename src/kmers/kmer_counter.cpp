// The features of a sequence, in three stages:
//   1. add(): the bytes less the blanks appended to residues_, a run
//      without blanks or gaps (a whole line, as a rule) at a time.
//   2. count_residues(): once SEGMENT new residues have come, and at the
//      end, each alphabet maps the residues to its groups, and each block's
//      loop counts the k-mers or pairs that end among the new residues.
//   3. end(): in the sparse form, the columns counted, in order: sorted
//      where they are few, read off a bitmap where they are many.
//
// Why the pieces give the whole sequence's counts: a k-mer or pair is
// counted at its last residue, which is new in exactly one segment, and the
// context kept before the new residues, reach() of them, holds every
// earlier residue it may take. The rolling code of a k-mer drops its first
// digit and adds the next, which is exact in 64 bits as G^K is at most
// MAX_FEATURES.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include <raa/kmers/kmer_counter.hpp>

namespace raa {
namespace {

// New residues counted at a time.
constexpr std::size_t SEGMENT = std::size_t{1} << 16;
constexpr std::size_t WORD_BITS = 64;
// The sorted list wins over the bitmap while the bitmap has more than this
// many words a column counted.
constexpr std::size_t WORDS_PER_COLUMN = 8;

// What add() does with a byte: keep it as a residue, skip it, or stop.
enum Kind : std::uint8_t { RESIDUE = 0, BLANK = 1, GAP = 2 };
constexpr std::array<std::uint8_t, 256> KINDS = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (const char c : {' ', '\t', '\r', '\n', '\v', '\f'}) {
    kinds[static_cast<unsigned char>(c)] = BLANK;
  }
  kinds['-'] = GAP;
  kinds['.'] = GAP;
  return kinds;
}();

// Adds one to a column, and in the sparse form notes a column's first in
// the list and the bitmap without a branch: a new k-mer comes at most
// windows, in no order a predictor could learn, and a branch on it cost
// half the loop's time. `touched` has room for one more column a call.
template <bool SPARSE>
struct Tally {
  std::uint32_t* counts;
  std::uint32_t* touched;
  std::size_t count = 0;  // columns in `touched`
  std::uint64_t* bitmap;

  void operator()(std::size_t column) {
    if (SPARSE) {
      const std::uint32_t old = counts[column];
      counts[column] = old + 1;
      const auto fresh = static_cast<std::uint64_t>(old == 0);
      touched[count] = static_cast<std::uint32_t>(column);
      count += fresh;
      bitmap[column / WORD_BITS] |= fresh << (column % WORD_BITS);
    } else {
      ++counts[column];
    }
  }
};

// The k-mers of length k of `groups` (g[i] a group or NO_GROUP) that end at
// start or after it.
template <class Count>
std::uint64_t count_kmers(const std::uint8_t* g, std::size_t n,
                          std::size_t start, unsigned k, std::size_t groups,
                          std::size_t first, Count& count) {
  std::uint64_t top = 1;  // the weight of a k-mer's first residue
  for (unsigned i = 1; i < k; ++i) top *= groups;
  std::uint64_t code = 0;
  unsigned run = 0;  // residues in groups just before i, up to k
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t c = g[i];
    if (c == NO_GROUP) {
      run = 0;
      code = 0;
      continue;
    }
    if (run == k) {
      code -= g[i - k] * top;
    } else {
      ++run;
    }
    code = code * groups + c;
    if (run == k && i >= start) {
      count(first + code);
      ++total;
    }
  }
  return total;
}

// The pairs of residues `gap` apart whose second is at start or after it.
template <class Count>
std::uint64_t count_pairs(const std::uint8_t* g, std::size_t n,
                          std::size_t start, unsigned gap, std::size_t groups,
                          std::size_t first, Count& count) {
  std::uint64_t total = 0;
  for (std::size_t j = std::max<std::size_t>(start, gap + 1); j < n; ++j) {
    const std::uint8_t a = g[j - gap - 1];
    const std::uint8_t b = g[j];
    if (a != NO_GROUP && b != NO_GROUP) {
      count(first + a * groups + b);
      ++total;
    }
  }
  return total;
}

}  // namespace

KmerCounter::KmerCounter(const FeatureLayout& layout, RowForm form)
    : layout_(layout),
      form_(form),
      counts_(layout.size()),
      totals_(layout.blocks().size()) {
  // groups_ has room for the most residues_ holds.
  groups_.resize(layout.reach() + SEGMENT);
  residues_.reserve(groups_.size());
  if (form_ == RowForm::sparse) {
    bitmap_.resize((layout.size() + WORD_BITS - 1) / WORD_BITS);
  }
}

void KmerCounter::begin() {
  if (form_ == RowForm::sparse) {
    for (const std::uint32_t c : touched_) counts_[c] = 0;
    touched_.clear();
  } else {
    std::fill(counts_.begin(), counts_.end(), 0);
  }
  std::fill(totals_.begin(), totals_.end(), 0);
  residues_.clear();
  context_ = 0;
  length_ = 0;
}

void KmerCounter::add_residue_bytes(const char* p, std::size_t n) {
  while (n > 0) {
    const std::size_t room = groups_.size() - residues_.size();
    const std::size_t take = std::min(room, n);
    residues_.insert(residues_.end(), p, p + take);
    p += take;
    n -= take;
    if (residues_.size() == groups_.size()) count_residues(false);
  }
}

Added KmerCounter::add(std::string_view bytes) {
  const char* const p = bytes.data();
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j < n && KINDS[static_cast<unsigned char>(p[j])] == RESIDUE) ++j;
    if (length_ + (j - i) > MAX_SEQUENCE) {
      const auto fits = static_cast<std::size_t>(MAX_SEQUENCE - length_);
      add_residue_bytes(p + i, fits);
      length_ = MAX_SEQUENCE;
      return {Stop::too_long, i + fits};
    }
    add_residue_bytes(p + i, j - i);
    length_ += j - i;
    if (j == n) break;
    if (KINDS[static_cast<unsigned char>(p[j])] == GAP) return {Stop::gap, j};
    i = j + 1;
  }
  return {Stop::none, n};
}

void KmerCounter::count_residues(bool last) {
  const std::size_t n = residues_.size();
  if (n > context_) {
    const std::vector<FeatureBlock>& blocks = layout_.blocks();
    std::size_t b = 0;
    for (std::size_t a = 0; a < layout_.request().alphabets.size(); ++a) {
      const GroupMap& map = layout_.group_map(a);
      for (std::size_t i = 0; i < n; ++i) {
        groups_[i] = map[static_cast<unsigned char>(residues_[i])];
      }
      const std::size_t groups = layout_.groups(a);
      for (; b < blocks.size() && blocks[b].alphabet == a; ++b) {
        const FeatureBlock& block = blocks[b];
        const auto run = [&](auto& tally) {
          return block.pair
                     ? count_pairs(groups_.data(), n, context_, block.size,
                                   groups, block.first, tally)
                     : count_kmers(groups_.data(), n, context_, block.size,
                                   groups, block.first, tally);
        };
        if (form_ == RowForm::sparse) {
          // Room for a new column at each window that ends here.
          const std::size_t listed = touched_.size();
          touched_.resize(listed + (n - context_));
          Tally<true> tally{counts_.data(), touched_.data(), listed,
                            bitmap_.data()};
          totals_[b] += run(tally);
          touched_.resize(tally.count);
        } else {
          Tally<false> tally{counts_.data(), nullptr, 0, nullptr};
          totals_[b] += run(tally);
        }
      }
    }
  }
  if (last) return;
  const std::size_t keep = std::min(layout_.reach(), n);
  std::memmove(residues_.data(), residues_.data() + (n - keep), keep);
  residues_.resize(keep);
  context_ = keep;
}

const FeatureRow& KmerCounter::end() {
  count_residues(true);
  row_.length = length_;
  row_.totals = totals_;
  row_.counts = counts_;
  row_.columns = {};
  if (form_ == RowForm::sparse) {
    if (bitmap_.size() <= WORDS_PER_COLUMN * touched_.size()) {
      // The bitmap in order, cleared as it is read.
      std::size_t next = 0;
      for (std::size_t w = 0; w < bitmap_.size(); ++w) {
        for (std::uint64_t bits = bitmap_[w]; bits != 0; bits &= bits - 1) {
          touched_[next++] = static_cast<std::uint32_t>(
              w * WORD_BITS + static_cast<std::size_t>(std::countr_zero(bits)));
        }
        bitmap_[w] = 0;
      }
    } else {
      std::sort(touched_.begin(), touched_.end());
      for (const std::uint32_t c : touched_) {
        bitmap_[c / WORD_BITS] = 0;
      }
    }
    row_.columns = touched_;
  }
  return row_;
}

}  // namespace raa
