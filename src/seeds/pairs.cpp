// Stage 3 of observed_stages.hpp: the pairs found, a block of 64 rows A at
// a time. Per group of entries (a start column, or a start column and a
// match length), M[class] gathers the bits of the rows of A in each class,
// and every row b from the block's first on ORs in M[its class]; where not
// every entry is a source, M holds the sources of A alone, and a source b
// ORs in the bits of all the rows of A in its class too. mask[b] bit a then
// says whether a and b share a class in which one of them is a source, in
// some group of some pattern: exactly whether the pair is found. Only the
// pairs a < b are counted. This costs the entries after the block's first
// row, per block: N^2 C / 64 at worst for N rows and C columns, in place of
// N^2 C / 2 comparisons of columns. Memory: per call two arrays of N words.
#include <algorithm>
#include <bit>

#include "seeds/observed_stages.hpp"

namespace raa::detail {
namespace {

template <bool ALL_SOURCES>
void gather(const Classes& classes, std::size_t a0, std::size_t a_end,
            std::vector<std::uint64_t>& sources,
            std::vector<std::uint64_t>& all, std::vector<std::uint64_t>& mask) {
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
      const std::uint64_t bit = std::uint64_t{1} << (e->row - a0);
      if (ALL_SOURCES || e->source) sources[e->label] |= bit;
      if (!ALL_SOURCES) all[e->label] |= bit;
    }
    for (const Classes::Entry* e = from; e < end; ++e) {
      mask[e->row] |= sources[e->label];
      if (!ALL_SOURCES && e->source) mask[e->row] |= all[e->label];
    }
    for (const Classes::Entry* e = from; e < block_end; ++e) {
      sources[e->label] = 0;
      if (!ALL_SOURCES) all[e->label] = 0;
    }
  }
}

}  // namespace

BlockCounts count_block(const std::vector<Classes>& patterns, std::size_t rows,
                        std::size_t a0, const Identity* identity,
                        bool keep_masks) {
  std::size_t labels = 0;
  for (const Classes& c : patterns) labels = std::max(labels, c.labels);
  std::vector<std::uint64_t> sources(labels, 0);
  std::vector<std::uint64_t> all;
  std::vector<std::uint64_t> mask(rows, 0);
  const std::size_t a_end = std::min(rows, a0 + BLOCK);
  for (const Classes& classes : patterns) {
    if (classes.all_sources) {
      gather<true>(classes, a0, a_end, sources, all, mask);
    } else {
      all.resize(labels, 0);
      gather<false>(classes, a0, a_end, sources, all, mask);
    }
  }
  BlockCounts counts;
  for (std::size_t b = a0 + 1; b < rows; ++b) {
    const std::size_t before = b - a0;  // rows of the block before b
    const std::uint64_t below =
        before >= BLOCK ? ~std::uint64_t{0} : (std::uint64_t{1} << before) - 1;
    counts.found += static_cast<std::uint64_t>(std::popcount(mask[b] & below));
    if (keep_masks) counts.masks.push_back(mask[b] & below);
  }
  if (identity != nullptr) count_deciles(*identity, rows, a0, mask, counts);
  return counts;
}

}  // namespace raa::detail
