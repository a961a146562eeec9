// Reads arbitrary bytes as small tables and checks the exact search under
// the information against every partition of their letters, one by one.
// Entries are sixteenths, so that every sum of them is exact: the cells of a
// partition are then the same bits here and in the search, and so are the
// values when their terms are added from the smallest, as information adds
// them. That pins the best values, the tie rule (the subsets in normalized
// order, read as numbers, the smallest first) and where letters of no
// weight go; tables the search cannot take must be refused, and only those,
// and so must lists of numbers of subsets out of range, repeated or out of
// order.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include <raa/search/information_search.hpp>

#include "check.hpp"
#include "search/information_search_detail.hpp"

namespace raa::fuzz {
namespace {

constexpr std::size_t MOST_LETTERS = 8;

struct Input {
  std::size_t letters = 1;
  unsigned threads = 1;
  std::vector<std::size_t> subsets;  // empty: every k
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
  // The high bit: a background of products of the margins, as most tables
  // have it, else a background of its own, byte by byte.
  const bool margins = (head & 0x80) != 0;
  // Bit 5: a list of up to four numbers of subsets, from 0 to one past the
  // letters, in any order.
  if ((head & 0x20) != 0) {
    for (unsigned count = 1 + next() % 4; count > 0; --count) {
      input.subsets.push_back(next() % (input.letters + 2));
    }
  }
  for (std::size_t i = 0; i < input.letters; ++i) {
    for (std::size_t j = 0; j < input.letters; ++j) {
      input.f[pair_index(i, j)] = next() / 16.0;
      input.b[pair_index(i, j)] = next() / 16.0;
    }
  }
  if (margins) {
    std::array<double, AA_COUNT> row{};
    std::array<double, AA_COUNT> col{};
    for (std::size_t i = 0; i < input.letters; ++i) {
      for (std::size_t j = 0; j < input.letters; ++j) {
        row[i] += input.f[pair_index(i, j)];
        col[j] += input.f[pair_index(i, j)];
      }
    }
    for (std::size_t i = 0; i < input.letters; ++i) {
      for (std::size_t j = 0; j < input.letters; ++j) {
        input.b[pair_index(i, j)] = row[i] * col[j];
      }
    }
  }
  return input;
}

// What the search needs of the tables, read from its contract: a background
// above 0 wherever the joint frequency is, and none for a letter of no joint
// frequency. Entries in sixteenths are finite and not below 0.
bool acceptable(const Input& input) {
  const std::size_t n = input.letters;
  for (std::size_t i = 0; i < n; ++i) {
    bool joint = false;
    bool background = false;
    for (std::size_t j = 0; j < n; ++j) {
      for (const std::size_t pair : {pair_index(i, j), pair_index(j, i)}) {
        if (input.f[pair] > 0 && input.b[pair] == 0) return false;
        joint |= input.f[pair] > 0;
        background |= input.b[pair] > 0;
      }
    }
    if (background && !joint) return false;
  }
  return true;
}

// The information of a partition given as the subset of each letter.
double value(const Input& input, const std::vector<std::size_t>& subset_of,
             std::size_t subsets) {
  const std::size_t n = input.letters;
  std::vector<double> f(subsets * subsets, 0.0);
  std::vector<double> b(subsets * subsets, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      f[subset_of[i] * subsets + subset_of[j]] += input.f[pair_index(i, j)];
      b[subset_of[i] * subsets + subset_of[j]] += input.b[pair_index(i, j)];
    }
  }
  std::vector<double> terms;
  for (std::size_t c = 0; c < f.size(); ++c) {
    if (f[c] > 0 && b[c] > 0) terms.push_back(f[c] * std::log(f[c] / b[c]));
  }
  std::sort(terms.begin(), terms.end());
  double sum = 0.0;
  for (const double t : terms) sum += t;
  return sum;
}

// Numbers from 1 to the letters, each above the one before.
bool well_ordered(const Input& input) {
  for (std::size_t i = 0; i < input.subsets.size(); ++i) {
    const std::size_t k = input.subsets[i];
    if (k < 1 || k > input.letters) return false;
    if (i > 0 && k <= input.subsets[i - 1]) return false;
  }
  return true;
}

void check_input(const std::uint8_t* data, std::size_t size) {
  const Input input = decode(data, size);
  const std::size_t n = input.letters;
  if (acceptable(input) && !well_ordered(input)) {
    bool refused = false;
    try {
      detail::best_information_partitions_of_first(
          n, input.f, input.b, {input.threads, {}}, input.subsets);
    } catch (const std::invalid_argument&) {
      refused = true;
    }
    FUZZ_CHECK(refused);
    return;
  }
  if (!acceptable(input)) {
    bool refused = false;
    try {
      detail::best_information_partitions_of_first(n, input.f, input.b,
                                                   {input.threads, {}});
    } catch (const InformationTablesError&) {
      refused = true;
    }
    FUZZ_CHECK(refused);
    return;
  }
  // For every k, the best value and the first partition by the tie rule
  // among those that reach it, over all partitions by restricted growth.
  std::vector<double> best(n + 1, -INFINITY);
  std::vector<std::vector<std::uint32_t>> chosen(n + 1);
  std::vector<std::size_t> subset_of(n);
  std::function<void(std::size_t, std::size_t)> place = [&](std::size_t letter,
                                                            std::size_t used) {
    if (letter == n) {
      const double v = value(input, subset_of, used);
      std::vector<std::uint32_t> subsets(used, 0);
      for (std::size_t i = 0; i < n; ++i) {
        subsets[subset_of[i]] |= std::uint32_t{1} << i;
      }
      if (v > best[used] || (v == best[used] && subsets < chosen[used])) {
        best[used] = v;
        chosen[used] = subsets;
      }
      return;
    }
    for (std::size_t s = 0; s <= used; ++s) {
      subset_of[letter] = s;
      place(letter + 1, std::max(used, s + 1));
    }
  };
  place(0, 0);

  const auto result = detail::best_information_partitions_of_first(
      n, input.f, input.b, {input.threads, {}}, input.subsets);
  std::vector<std::size_t> ks = input.subsets;
  if (ks.empty()) {
    for (std::size_t k = 1; k <= n; ++k) ks.push_back(k);
  }
  FUZZ_CHECK(result.partitions.size() == ks.size() &&
             result.values.size() == ks.size());
  for (std::size_t i = 0; i < ks.size(); ++i) {
    const std::size_t k = ks[i];
    FUZZ_CHECK(result.subsets[i] == k);
    FUZZ_CHECK(result.partitions[i] == chosen[k]);
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(result.values[i]) ==
               std::bit_cast<std::uint64_t>(best[k]));
  }
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(data, size);
  return 0;
}
