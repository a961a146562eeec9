// Reads arbitrary bytes as small tables, constraints and limits, and checks
// the exact search for seeds against every partition of their letters.
// Entries are sixteenths, so that every sum of them is exact in any order:
// the match and chance of a partition are then the same bits here and in
// the search, which pins the best match within each limit, the tie rule
// (the subsets in normalized order, read as numbers, the smallest first),
// where letters of no weight go, and that no partition over a limit or
// against the constraints is returned.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <raa/search/constraints.hpp>
#include <raa/search/seeds_search.hpp>

#include "check.hpp"
#include "search/seeds_search_detail.hpp"

namespace raa::fuzz {
namespace {

constexpr std::size_t MOST_LETTERS = 7;
constexpr std::size_t MOST_QUERIES = 4;

struct Input {
  std::size_t letters = 1;
  unsigned threads = 1;
  std::array<double, PAIR_COUNT> f{};
  std::array<double, PAIR_COUNT> b{};
  std::uint32_t apart = 0;
  std::vector<std::uint32_t> together;
  std::size_t max_size = AA_COUNT;
  std::vector<detail::SeedQuery> queries;
};

Input decode(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  const auto next = [&]() -> unsigned { return at < size ? data[at++] : 0; };
  Input input;
  const unsigned head = next();
  input.letters = 1 + head % MOST_LETTERS;
  input.threads = input_threads(data, size);
  const std::uint32_t all = (std::uint32_t{1} << input.letters) - 1;
  // Rules only from a byte with its top bit set: most inputs have none.
  const unsigned rules = next();
  if ((rules & 0x80) != 0) {
    input.apart = next() & all & (next() & all);  // few letters apart
    for (unsigned g = rules & 3; g > 0; --g)
      input.together.push_back(next() & all);
    if ((rules & 4) != 0) input.max_size = 1 + next() % input.letters;
  }
  for (std::size_t i = 0; i < input.letters; ++i) {
    for (std::size_t j = 0; j < input.letters; ++j) {
      input.f[pair_index(i, j)] = next() % 32 / 16.0;
      input.b[pair_index(i, j)] = next() % 32 / 16.0;
    }
  }
  for (std::size_t q = 1 + next() % MOST_QUERIES; q > 0; --q) {
    // Limits in sixteenths as well, up to the sum of a table of twos.
    input.queries.push_back(
        {1 + next() % input.letters, (next() + 256 * (next() % 4)) / 16.0});
  }
  return input;
}

// Whether every subset keeps the rules, read from their words alone.
bool keeps(const Input& input, const std::vector<std::uint32_t>& subsets) {
  for (const std::uint32_t s : subsets) {
    const auto size = static_cast<std::size_t>(std::popcount(s));
    if (size > input.max_size) return false;
    if ((s & input.apart) != 0 && size > 1) return false;
    for (const std::uint32_t g : input.together) {
      if ((s & g) != 0 && (s & g) != g) return false;
    }
  }
  return true;
}

// A letter both apart and together with another, or a group (with those
// it shares letters with) above the largest subset: refused.
bool contradictory(const Input& input) {
  std::vector<std::uint32_t> groups;
  for (std::uint32_t g : input.together) {
    for (auto it = groups.begin(); it != groups.end();) {
      if ((*it & g) != 0) {
        g |= *it;
        it = groups.erase(it);
      } else {
        ++it;
      }
    }
    groups.push_back(g);
  }
  for (const std::uint32_t g : groups) {
    if (std::popcount(g) < 2) continue;
    if ((g & input.apart) != 0) return true;
    if (static_cast<std::size_t>(std::popcount(g)) > input.max_size)
      return true;
  }
  return false;
}

struct Best {
  bool found = false;
  double match = 0;
  double chance = 0;
  std::vector<std::uint32_t> subsets;
};

void check_input(const std::uint8_t* data, std::size_t size) {
  const Input input = decode(data, size);
  const std::size_t n = input.letters;
  SearchOptions options;
  options.constraints = {input.apart, input.together, input.max_size};
  options.threads = input.threads;
  if (contradictory(input)) {
    bool refused = false;
    try {
      detail::best_seed_partitions_of_first(n, input.f, input.b, input.queries,
                                            options);
    } catch (const ConstraintsError&) {
      refused = true;
    }
    FUZZ_CHECK(refused);
    return;
  }
  // Every partition by restricted growth, for every query.
  std::vector<Best> best(input.queries.size());
  std::vector<std::size_t> subset_of(n);
  std::function<void(std::size_t, std::size_t)> place = [&](std::size_t letter,
                                                            std::size_t used) {
    if (letter == n) {
      std::vector<std::uint32_t> subsets(used, 0);
      for (std::size_t i = 0; i < n; ++i) {
        subsets[subset_of[i]] |= std::uint32_t{1} << i;
      }
      if (!keeps(input, subsets)) return;
      double match = 0;
      double chance = 0;
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
          if (subset_of[i] == subset_of[j]) {
            match += input.f[pair_index(i, j)];
            chance += input.b[pair_index(i, j)];
          }
        }
      }
      for (std::size_t q = 0; q < best.size(); ++q) {
        const detail::SeedQuery& query = input.queries[q];
        if (query.subsets != used || chance > query.limit) continue;
        Best& b = best[q];
        if (!b.found || match > b.match ||
            (match == b.match && subsets < b.subsets)) {
          b = {true, match, chance, subsets};
        }
      }
      return;
    }
    for (std::size_t s = 0; s <= used; ++s) {
      subset_of[letter] = s;
      place(letter + 1, std::max(used, s + 1));
    }
  };
  place(0, 0);

  const auto result = detail::best_seed_partitions_of_first(
      n, input.f, input.b, input.queries, options);
  std::size_t at = 0;
  for (std::size_t q = 0; q < best.size(); ++q) {
    if (!best[q].found) continue;
    FUZZ_CHECK(at < result.queries.size());
    FUZZ_CHECK(result.queries[at] == q);
    FUZZ_CHECK(result.subsets[at] == input.queries[q].subsets);
    FUZZ_CHECK(result.partitions[at] == best[q].subsets);
    FUZZ_CHECK(result.values[at] == best[q].match);
    FUZZ_CHECK(result.chances[at] == best[q].chance);
    ++at;
  }
  FUZZ_CHECK(at == result.queries.size());
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(data, size);
  return 0;
}
