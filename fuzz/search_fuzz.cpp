// Reads arbitrary bytes as small tables and checks the exact search against
// every partition of their letters, one by one. Entries are sixteenths, so
// that every sum of them is exact: the terms of a subset are then the same
// bits in the search and here, and so are the scores of whole partitions
// when added as the search adds them, from the last subset to the first.
// That pins not only the best scores but the tie rule: the first subset is
// the smallest that begins a best partition, and the rest is a best
// partition of the other letters by the same rule.
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <raa/data/bits.hpp>
#include <raa/search/search.hpp>

#include "check.hpp"
#include "search/search_detail.hpp"

namespace raa::fuzz {
namespace {

constexpr std::size_t MOST_LETTERS = 8;

struct Input {
  std::size_t letters = 1;
  unsigned threads = 1;
  Kernel kernel = Kernel::automatic;
  std::array<double, PAIR_COUNT> f{};
  std::array<double, PAIR_COUNT> b{};
};

Input decode(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  const auto next = [&]() -> unsigned { return at < size ? data[at++] : 0; };
  Input input;
  const unsigned head = next();
  input.letters = 1 + head % MOST_LETTERS;
  input.threads = input_threads(data, size);
  input.kernel = (head & 0x80) != 0 ? Kernel::portable : Kernel::automatic;
  for (std::size_t i = 0; i < input.letters; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      // The joint table symmetric, the background one not always.
      input.f[pair_index(i, j)] = input.f[pair_index(j, i)] = next() / 16.0;
      input.b[pair_index(i, j)] = next() / 16.0;
      input.b[pair_index(j, i)] = next() / 16.0;
    }
  }
  return input;
}

// f ln(f / b) of a subset, summed pair by pair in any order: exact sums.
FUZZ_MODEL double term(std::uint32_t subset, const Input& input) {
  double f = 0.0;
  double b = 0.0;
  for (std::size_t i = 0; i < input.letters; ++i) {
    for (std::size_t j = 0; j < input.letters; ++j) {
      if ((subset >> i & 1) != 0 && (subset >> j & 1) != 0) {
        f += input.f[pair_index(i, j)];
        b += input.b[pair_index(i, j)];
      }
    }
  }
  return f > 0 && b > 0 ? f * std::log(f / b) : 0.0;
}

constexpr std::size_t SETS = std::size_t{1} << MOST_LETTERS;

// best[set][j] is the best score of `set` in j subsets.
struct Model {
  std::size_t n = 0;
  std::array<double, SETS> terms;
  std::array<std::array<double, MOST_LETTERS + 1>, SETS> best;
  std::array<std::uint32_t, MOST_LETTERS> subsets;
  std::size_t used = 0;
};

// Every partition of the letters, as its subsets in normalized order, by
// restricted growth strings; each tail of its subsets is a partition of the
// letters they hold, and all partitions of sets without the first letter
// come up that way.
FUZZ_MODEL void place(Model& m, std::size_t letter) {
  if (letter == m.n) {
    double value = 0.0;
    std::uint32_t set = 0;
    for (std::size_t s = m.used; s-- > 0;) {
      value = m.terms[m.subsets[s]] + value;
      set |= m.subsets[s];
      double& kept = m.best[set][m.used - s];
      if (value > kept) kept = value;
    }
    return;
  }
  const std::uint32_t bit = std::uint32_t{1} << letter;
  for (std::size_t s = 0; s < m.used; ++s) {
    m.subsets[s] |= bit;
    place(m, letter + 1);
    m.subsets[s] &= ~bit;
  }
  m.subsets[m.used++] = bit;
  place(m, letter + 1);
  m.subsets[--m.used] = 0;
}

// The best partition of `set` into k subsets by the tie rule: the smallest
// first subset that begins a best partition, then the same for the rest.
FUZZ_MODEL std::vector<std::uint32_t> tie_rule(const Model& m,
                                               std::uint32_t set,
                                               std::size_t k) {
  std::vector<std::uint32_t> expected;
  for (std::size_t parts = k; parts > 0; --parts) {
    const std::uint32_t first = set & (~set + 1);
    std::uint32_t chosen = 0;
    for (std::uint32_t x = first; x <= set && chosen == 0; ++x) {
      if ((x & set) == x && (x & first) != 0 &&
          m.terms[x] + m.best[set ^ x][parts - 1] == m.best[set][parts]) {
        chosen = x;
      }
    }
    FUZZ_CHECK(chosen != 0);
    expected.push_back(chosen);
    set ^= chosen;
  }
  return expected;
}

void check_input(const std::uint8_t* data, std::size_t size) {
  const Input input = decode(data, size);
  const std::size_t n = input.letters;
  const std::uint32_t all = (std::uint32_t{1} << n) - 1;
  static Model m;
  m.n = n;
  for (std::uint32_t set = 0; set <= all; ++set) {
    m.terms[set] = term(set, input);
    m.best[set].fill(-INFINITY);
  }
  m.best[0][0] = 0.0;
  m.subsets.fill(0);
  m.used = 0;
  place(m, 0);

  SearchOptions options;
  options.threads = input.threads;
  const auto result = detail::best_partitions_of_first(n, input.f, input.b,
                                                       options, input.kernel);
  FUZZ_CHECK(result.partitions.size() == n && result.values.size() == n);
  for (std::size_t k = 1; k <= n; ++k) {
    FUZZ_CHECK(result.partitions[k - 1] == tie_rule(m, all, k));
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(result.values[k - 1]) ==
               std::bit_cast<std::uint64_t>(m.best[all][k]));
  }
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(data, size);
  return 0;
}
