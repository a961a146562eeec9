// Reads arbitrary bytes as small tables and checks the exact search under
// the information against every partition of their letters, one by one.
// Entries are sixteenths, so that every sum of them is exact: the cells of a
// partition are then the same bits here and in the search, and so are the
// values when their terms are added from the smallest, as information adds
// them. That pins the best values, the tie rule (the subsets in normalized
// order, read as numbers, the smallest first) and where letters of no
// weight go; tables the search cannot take must be refused, and only those,
// and so must numbers of subsets out of range; numbers repeated or out of
// order are a set.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <raa/search/information_search.hpp>

#include "check.hpp"
#include "search/information_search_detail.hpp"

namespace raa::fuzz {
namespace {

// Six letters reach every line of the search that eight do, at four times
// the executions a second.
constexpr std::size_t MOST_LETTERS = 6;

struct Input {
  std::size_t letters = 1;
  unsigned threads = 1;
  // The numbers of subsets asked for, none for all of them; any number from
  // 0 to letters + 1, in any order and repeated, so that numbers the choice
  // or the search must refuse come up too.
  std::vector<std::size_t> subsets;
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
  // The high bit: a background of products of the margins, as most tables
  // have it, else a background of its own, byte by byte.
  const bool margins = (head & 0x80) != 0;
  for (unsigned count = next() % 4; count > 0; --count) {
    input.subsets.push_back(next() % (input.letters + 2));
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

// The enumeration below visits every partition of up to eight letters, 4,140
// of them; it takes what it needs of each from tables made once per input.
// phi[S][T] is the term f ln(f / b) of the cell of letter sets S and T, for
// S and T equal or apart, and counted[S][T] whether it has one (f > 0 and
// b > 0). The cell sums are sixteenths, exact in any order.
struct Terms {
  static constexpr std::size_t SETS = std::size_t{1} << MOST_LETTERS;
  std::array<std::array<double, SETS>, SETS> phi;
  std::array<std::array<bool, SETS>, SETS> counted;
};

FUZZ_MODEL void fill_terms(const Input& input, Terms& terms) {
  const std::size_t n = input.letters;
  const std::size_t all = (std::size_t{1} << n) - 1;
  // f and b of letter i with the set T, built up from the lowest bit.
  std::array<std::array<double, Terms::SETS>, MOST_LETTERS> row_f{};
  std::array<std::array<double, Terms::SETS>, MOST_LETTERS> row_b{};
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t t = 1; t <= all; ++t) {
      const std::size_t j = static_cast<std::size_t>(std::countr_zero(t));
      row_f[i][t] = row_f[i][t & (t - 1)] + input.f[pair_index(i, j)];
      row_b[i][t] = row_b[i][t & (t - 1)] + input.b[pair_index(i, j)];
    }
  }
  const auto cell = [&](std::size_t s, std::size_t t) {
    double f = 0.0;
    double b = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      if ((s >> i & 1) != 0) {
        f += row_f[i][t];
        b += row_b[i][t];
      }
    }
    terms.counted[s][t] = f > 0 && b > 0;
    terms.phi[s][t] = terms.counted[s][t] ? f * std::log(f / b) : 0.0;
  };
  for (std::size_t s = 1; s <= all; ++s) {
    cell(s, s);
    const std::size_t rest = all & ~s;
    for (std::size_t t = rest; t != 0; t = (t - 1) & rest) cell(s, t);
  }
}

// For every k, the best value and the first partition by the tie rule among
// those that reach it.
struct Best {
  std::array<double, MOST_LETTERS + 1> value;
  std::array<std::array<std::uint32_t, MOST_LETTERS>, MOST_LETTERS + 1> chosen;
};

// The information of the partition into `used` subsets, its terms added from
// the smallest, as information adds them.
FUZZ_MODEL double value(const Terms& terms,
                        const std::array<std::uint32_t, MOST_LETTERS>& subsets,
                        std::size_t used) {
  std::array<double, MOST_LETTERS * MOST_LETTERS> sorted;
  std::size_t count = 0;
  for (std::size_t a = 0; a < used; ++a) {
    for (std::size_t c = 0; c < used; ++c) {
      if (!terms.counted[subsets[a]][subsets[c]]) continue;
      // Insertion, so that the terms stay sorted.
      const double t = terms.phi[subsets[a]][subsets[c]];
      std::size_t at = count++;
      for (; at > 0 && sorted[at - 1] > t; --at) sorted[at] = sorted[at - 1];
      sorted[at] = t;
    }
  }
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) sum += sorted[i];
  return sum;
}

// Every partition of the letters from `letter` on, by restricted growth:
// the letter joins one of the `used` subsets so far or opens the next.
FUZZ_MODEL void place(const Terms& terms, std::size_t n, std::size_t letter,
                      std::size_t used,
                      std::array<std::uint32_t, MOST_LETTERS>& subsets,
                      Best& best) {
  if (letter == n) {
    const double v = value(terms, subsets, used);
    auto& chosen = best.chosen[used];
    if (v > best.value[used] ||
        (v == best.value[used] &&
         std::lexicographical_compare(subsets.begin(), subsets.begin() + used,
                                      chosen.begin(), chosen.begin() + used))) {
      best.value[used] = v;
      chosen = subsets;
    }
    return;
  }
  const std::uint32_t bit = std::uint32_t{1} << letter;
  for (std::size_t s = 0; s < used; ++s) {
    subsets[s] |= bit;
    place(terms, n, letter + 1, used, subsets, best);
    subsets[s] &= ~bit;
  }
  subsets[used] = bit;
  place(terms, n, letter + 1, used + 1, subsets, best);
  subsets[used] = 0;
}

void check_input(const std::uint8_t* data, std::size_t size) {
  const Input input = decode(data, size);
  const std::size_t n = input.letters;
  const bool tables_good = acceptable(input);
  // Numbers of subsets from 1 to the letters, as a set: 0 the choice
  // refuses, more than the letters the search.
  std::vector<std::size_t> ks = input.subsets;
  if (ks.empty()) {
    for (std::size_t k = 1; k <= n; ++k) ks.push_back(k);
  }
  std::sort(ks.begin(), ks.end());
  ks.erase(std::unique(ks.begin(), ks.end()), ks.end());
  SubsetChoice choice;
  bool subsets_good = true;
  for (const std::size_t k : ks) {
    if (k == 0) {
      bool refused = false;
      try {
        choice.add(k);
      } catch (const ArgumentError&) {
        refused = true;
      }
      FUZZ_CHECK(refused);
      return;
    }
    choice.add(k);
    subsets_good &= k <= n;
  }
  SearchOptions options;
  options.threads = input.threads;
  if (!tables_good || !subsets_good) {
    // Either refusal will do where both are wrong.
    bool refused = false;
    try {
      detail::best_information_partitions_of_first(n, input.f, input.b, choice,
                                                   options);
    } catch (const InformationTablesError&) {
      refused = !tables_good;
    } catch (const ArgumentError&) {
      refused = !subsets_good;
    }
    FUZZ_CHECK(refused);
    return;
  }
  static Terms terms;
  fill_terms(input, terms);
  Best best;
  best.value.fill(-INFINITY);
  std::array<std::uint32_t, MOST_LETTERS> subsets{};
  place(terms, n, 0, 0, subsets, best);

  const auto result = detail::best_information_partitions_of_first(
      n, input.f, input.b, choice, options);
  FUZZ_CHECK(result.subsets == ks);
  FUZZ_CHECK(result.partitions.size() == ks.size() &&
             result.values.size() == ks.size());
  for (std::size_t i = 0; i < ks.size(); ++i) {
    const std::size_t k = ks[i];
    FUZZ_CHECK(std::equal(result.partitions[i].begin(),
                          result.partitions[i].end(), best.chosen[k].begin(),
                          best.chosen[k].begin() + k) &&
               result.partitions[i].size() == k);
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(result.values[i]) ==
               std::bit_cast<std::uint64_t>(best.value[k]));
  }
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(data, size);
  return 0;
}
