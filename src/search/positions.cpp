#include "search/positions.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include <raa/data/bits.hpp>
#include <raa/io/text.hpp>

namespace raa::detail {
namespace {

std::size_t size_of(LetterSet letters) {
  return static_cast<std::size_t>(std::popcount(letters));
}

// The `count` lowest letters of `letters`.
LetterSet lowest(LetterSet letters, std::size_t count) {
  LetterSet taken = 0;
  for (const std::size_t i : each_bit(letters)) {
    if (count-- == 0) break;
    taken |= LetterSet{1} << i;
  }
  return taken;
}

}  // namespace

LetterSet Positions::letters_of(Set set) const {
  LetterSet found = 0;
  for (const std::size_t b : each_bit(set)) {
    found |= LetterSet{1} << letter_at[position_of_bit(b)];
  }
  return found;
}

Set Positions::set_of(LetterSet wanted) const {
  Set set = 0;
  for (std::size_t p = 0; p < n; ++p) {
    if ((wanted >> letter_at[p] & 1) != 0) set |= bit(p);
  }
  return set;
}

bool Positions::allowed(Set set) const {
  const auto size = static_cast<std::size_t>(std::popcount(set));
  if (size > max_size || ((set & apart) != 0 && size > 1)) return false;
  return std::all_of(together.begin(), together.end(),
                     [&](Set g) { return (set & g) == 0 || (set & g) == g; });
}

Positions positions_of(std::size_t letters, LetterSet weighted,
                       const Constraints& constraints) {
  const std::vector<LetterSet> groups = joined_groups(constraints);
  LetterSet named = constraints.apart;
  for (const LetterSet g : groups) named |= g;
  const LetterSet tables = (LetterSet{1} << letters) - 1;
  const LetterSet placed = (weighted | named) & tables;
  Positions p;
  p.letters = letters;
  p.max_size = constraints.max_size;
  for (std::size_t i = 0; i < letters; ++i) {
    if ((placed >> i & 1) != 0) {
      p.letter_at[p.n++] = i;
    } else {
      p.unplaced |= LetterSet{1} << i;
    }
  }
  p.apart = p.set_of(constraints.apart);
  for (const LetterSet g : groups) {
    // A group reaching past the tables' letters holds its letters among
    // them only; a set meets what is left of it wholly or not at all.
    const Set set = p.set_of(g);
    if (std::popcount(set) > 1) p.together.push_back(set);
  }
  return p;
}

std::string entries_refused(std::size_t letters,
                            const std::array<double, PAIR_COUNT>& f_table,
                            const std::array<double, PAIR_COUNT>& b_table) {
  for (std::size_t i = 0; i < letters; ++i) {
    for (std::size_t j = 0; j < letters; ++j) {
      const double f = f_table[pair_index(i, j)];
      const double b = b_table[pair_index(i, j)];
      if (!std::isfinite(f) || f < 0 || !std::isfinite(b) || b < 0) {
        const std::string pair{AA[i], ',', AA[j]};
        return "needs finite entries, not below 0, not f(" + pair +
               ") = " + shortest_text(f) + " with b(" + pair +
               ") = " + shortest_text(b);
      }
    }
  }
  return {};
}

PartitionRow row_of(const std::vector<LetterSet>& subsets) {
  PartitionRow row;
  row.fill(-1);
  for (std::size_t s = 0; s < subsets.size(); ++s) {
    for (const std::size_t i : each_bit(subsets[s])) {
      row[i] = static_cast<std::int32_t>(s);
    }
  }
  return row;
}

std::vector<Set> finest_groups(const Positions& positions) {
  std::vector<Set> groups;
  Set placed = 0;
  for (std::size_t x = 0; x < positions.n; ++x) {
    if ((placed & positions.bit(x)) != 0) continue;
    Set with = positions.bit(x);
    for (const Set g : positions.together) {
      if ((g & with) != 0) with = g;
    }
    groups.push_back(with);
    placed |= with;
  }
  return groups;
}

bool completes(const Positions& positions, std::size_t groups, std::size_t k) {
  const std::size_t unplaced = size_of(positions.unplaced);
  if (groups > k || k - groups > unplaced) return false;
  // k subsets of max_size, less the placed letters, less the room an apart
  // letter's group does not give.
  const auto aparts = static_cast<std::size_t>(std::popcount(positions.apart));
  return unplaced + positions.n + aparts * (positions.max_size - 1) <=
         k * positions.max_size;
}

std::optional<std::vector<LetterSet>> place_unplaced(
    const Positions& positions, std::vector<LetterSet> groups, std::size_t k) {
  const std::size_t most = positions.max_size;
  const LetterSet apart = positions.letters_of(positions.apart);
  const auto room = [&](LetterSet g) {
    return (g & apart) != 0 ? 0 : most - size_of(g);
  };
  // Whether the groups left and `free` letters can make `subsets` subsets:
  // the unplaced letters only count, for they are all alike.
  const auto can_finish = [&](const std::vector<LetterSet>& left,
                              LetterSet free, std::size_t subsets) {
    if (left.size() > subsets) return false;
    const std::size_t own = subsets - left.size();
    const std::size_t z = size_of(free);
    std::size_t space = 0;
    for (const LetterSet g : left) space += room(g);
    if (own == 0) return z <= space;
    return own <= z && z <= own * most + space;
  };
  // The fewest unplaced letters a subset can take beside `base` (which
  // holds `first`), given what remains; none when no number works.
  const auto fewest = [&](const std::vector<LetterSet>& left, LetterSet base,
                          LetterSet free,
                          std::size_t subsets) -> std::optional<LetterSet> {
    const std::size_t limit =
        std::min(size_of(free), (base & apart) != 0 ? 0 : most - size_of(base));
    for (std::size_t e = 0; e <= limit; ++e) {
      const LetterSet taken = lowest(free, e);
      if (can_finish(left, free & ~taken, subsets - 1)) return taken;
    }
    return std::nullopt;
  };

  std::sort(groups.begin(), groups.end());
  LetterSet free = positions.unplaced;
  std::vector<LetterSet> subsets;
  if (!can_finish(groups, free, k)) return std::nullopt;
  while (!groups.empty() || free != 0) {
    LetterSet all = free;
    for (const LetterSet g : groups) all |= g;
    const LetterSet first = lowest_bit(all);
    const std::size_t left = k - subsets.size();
    std::optional<LetterSet> best;
    std::size_t best_group = groups.size();  // none joined
    if ((free & first) == 0) {
      // The first letter's own group, with as few unplaced letters as
      // will do: each one more makes a larger number.
      const auto g =
          std::find_if(groups.begin(), groups.end(),
                       [&](LetterSet s) { return (s & first) != 0; });
      best_group = static_cast<std::size_t>(g - groups.begin());
      std::vector<LetterSet> rest = groups;
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(best_group));
      if (const auto taken = fewest(rest, *g, free, left)) best = *g | *taken;
    } else {
      // An unplaced first letter starts a subset of its own or joins one of
      // the groups, each with the fewest unplaced letters that will do;
      // the smallest of those numbers.
      const LetterSet others = free & ~first;
      if (const auto taken = fewest(groups, first, others, left)) {
        best = first | *taken;
      }
      for (std::size_t i = 0; i < groups.size(); ++i) {
        if (room(groups[i]) == 0) continue;
        std::vector<LetterSet> rest = groups;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        const auto taken = fewest(rest, groups[i] | first, others, left);
        if (taken && (!best || (groups[i] | first | *taken) < *best)) {
          best = groups[i] | first | *taken;
          best_group = i;
        }
      }
    }
    if (!best) return std::nullopt;
    if (best_group < groups.size()) {
      groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(best_group));
    }
    free &= ~*best;
    subsets.push_back(*best);
  }
  if (subsets.size() != k) return std::nullopt;
  return subsets;
}

}  // namespace raa::detail
