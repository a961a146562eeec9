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
#include <functional>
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
  input.threads = 1 + (head >> 3) % 4;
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
double term(std::uint32_t subset, const Input& input) {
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

// Every partition of the letters, as its subsets in normalized order, by
// restricted growth strings; each tail of its subsets is a partition of the
// letters they hold, and all partitions of sets without the first letter
// come up that way. best[set][j] is the best score of `set` in j subsets.
void check_input(const std::uint8_t* data, std::size_t size) {
  const Input input = decode(data, size);
  const std::size_t n = input.letters;
  const std::uint32_t all = (std::uint32_t{1} << n) - 1;
  std::vector<double> terms(all + 1);
  for (std::uint32_t set = 0; set <= all; ++set) terms[set] = term(set, input);
  std::vector<std::vector<double>> best(all + 1,
                                        std::vector<double>(n + 1, -INFINITY));
  best[0][0] = 0.0;
  std::vector<std::uint32_t> subsets;
  std::function<void(std::size_t)> place = [&](std::size_t letter) {
    if (letter == n) {
      double value = 0.0;
      std::uint32_t set = 0;
      for (std::size_t s = subsets.size(); s-- > 0;) {
        value = terms[subsets[s]] + value;
        set |= subsets[s];
        double& kept = best[set][subsets.size() - s];
        if (value > kept) kept = value;
      }
      return;
    }
    const std::uint32_t bit = std::uint32_t{1} << letter;
    for (std::size_t s = 0; s < subsets.size(); ++s) {
      subsets[s] |= bit;
      place(letter + 1);
      subsets[s] &= ~bit;
    }
    subsets.push_back(bit);
    place(letter + 1);
    subsets.pop_back();
  };
  place(0);

  const auto result = detail::best_partitions_of_first(
      n, input.f, input.b, {input.threads, {}}, input.kernel);
  FUZZ_CHECK(result.partitions.size() == n && result.values.size() == n);
  for (std::size_t k = 1; k <= n; ++k) {
    std::vector<std::uint32_t> expected;
    std::uint32_t set = all;
    for (std::size_t parts = k; parts > 0; --parts) {
      const std::uint32_t first = lowest_bit(set);
      std::uint32_t chosen = 0;
      for (std::uint32_t x = first; x <= set && chosen == 0; ++x) {
        if ((x & set) == x && (x & first) != 0 &&
            terms[x] + best[set ^ x][parts - 1] == best[set][parts]) {
          chosen = x;
        }
      }
      FUZZ_CHECK(chosen != 0);
      expected.push_back(chosen);
      set ^= chosen;
    }
    FUZZ_CHECK(result.partitions[k - 1] == expected);
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(result.values[k - 1]) ==
               std::bit_cast<std::uint64_t>(best[all][k]));
  }
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(data, size);
  return 0;
}
