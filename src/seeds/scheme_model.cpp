// The model of scheme_model.hpp.
//
// A state is, for each pattern of span S, a mask of S - 1 bits: bit t set
// when the last t + 1 columns match the pattern's first t + 1 positions.
// Reading a column of type T, a pattern's prefixes that T extends are
// those whose next position's symbol is in T, and the empty prefix is
// always there to extend: with M(T) the positions whose symbol is in T,
//   next = ((mask << 1 | 1) & M(T)) << 1,
// whose bit S says a placement hits. The states
// are numbered as a breadth-first walk from the empty one reaches them, in
// a table of open addressing over their masks; a hit leaves the automaton
// (the region is found), so it is no state.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>

#include <raa/seeds/model.hpp>
#include <raa/seeds/scheme_model.hpp>

namespace raa {
namespace {

constexpr std::uint32_t HIT = 0xFFFFFFFF;

class SchemeAutomaton {
 public:
  SchemeAutomaton(const Scheme& scheme, const ColumnTypes& types)
      : patterns_(scheme.patterns.size()), types_(types.masks.size()) {
    check_scheme(scheme);
    // M(T) for each pattern and type.
    match_.resize(patterns_ * types_);
    spans_.resize(patterns_);
    for (std::size_t p = 0; p < patterns_; ++p) {
      spans_[p] = scheme.span(p);
      for (std::size_t t = 0; t < types_; ++t) {
        std::uint64_t m = 0;
        for (std::size_t i = 0; i < spans_[p]; ++i) {
          if ((types.masks[t] >> scheme.patterns[p][i] & 1U) != 0) {
            m |= std::uint64_t{1} << i;
          }
        }
        match_[p * types_ + t] = m;
      }
    }
    build();
  }

  std::size_t states() const { return states_; }

  double sensitivity(const std::vector<double>& probability,
                     std::size_t length) const {
    std::vector<double> now(states_, 0.0);
    std::vector<double> next(states_, 0.0);
    now[0] = 1;
    double hits = 0;
    for (std::size_t column = 0; column < length; ++column) {
      std::fill(next.begin(), next.end(), 0.0);
      for (std::size_t s = 0; s < states_; ++s) {
        const double here = now[s];
        if (here == 0) continue;
        const std::uint32_t* to = transition_.data() + s * types_;
        for (std::size_t t = 0; t < types_; ++t) {
          const double flow = here * probability[t];
          if (to[t] == HIT) {
            hits += flow;
          } else {
            next[to[t]] += flow;
          }
        }
      }
      now.swap(next);
    }
    return std::min(hits, 1.0);
  }

 private:
  // A state's masks, one word a pattern, at `state * patterns_`.
  const std::uint32_t* masks(std::size_t state) const {
    return masks_.data() + state * patterns_;
  }

  static std::uint64_t hash(const std::uint32_t* m, std::size_t n) {
    std::uint64_t h = 0x9E3779B97F4A7C15;
    for (std::size_t i = 0; i < n; ++i) {
      h = (h ^ m[i]) * 0xFF51AFD7ED558CCD;
      h ^= h >> 29;
    }
    return h;
  }

  // The number of the state with masks `m`, made if it is new.
  std::uint32_t find_or_add(const std::uint32_t* m) {
    if (2 * (states_ + 1) > table_.size()) grow();
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = hash(m, patterns_) & mask;; i = (i + 1) & mask) {
      if (table_[i] == HIT) {
        if (states_ == MAX_SCHEME_STATES) {
          throw SchemeError("the scheme's automaton passes " +
                            std::to_string(MAX_SCHEME_STATES) +
                            " states, the most its model takes");
        }
        table_[i] = static_cast<std::uint32_t>(states_++);
        masks_.insert(masks_.end(), m, m + patterns_);
        return table_[i];
      }
      if (std::equal(m, m + patterns_, masks(table_[i]))) return table_[i];
    }
  }

  void grow() {
    std::vector<std::uint32_t> larger(
        std::max<std::size_t>(64, 2 * table_.size()), HIT);
    const std::size_t mask = larger.size() - 1;
    for (std::size_t s = 0; s < states_; ++s) {
      std::size_t i = hash(masks(s), patterns_) & mask;
      while (larger[i] != HIT) i = (i + 1) & mask;
      larger[i] = static_cast<std::uint32_t>(s);
    }
    table_.swap(larger);
  }

  void build() {
    const std::vector<std::uint32_t> empty(patterns_, 0);
    find_or_add(empty.data());
    std::vector<std::uint32_t> next(patterns_);
    for (std::size_t s = 0; s < states_; ++s) {
      for (std::size_t t = 0; t < types_; ++t) {
        bool hit = false;
        for (std::size_t p = 0; p < patterns_; ++p) {
          const std::uint64_t from = std::uint64_t{masks(s)[p]} << 1 | 1;
          const std::uint64_t to = (from & match_[p * types_ + t]) << 1;
          hit = hit || (to >> spans_[p] & 1U) != 0;
          // Bits 1 to S - 1 of `to`: prefixes of 1 to S - 1 positions.
          next[p] = static_cast<std::uint32_t>(
              (to >> 1) & ((std::uint64_t{1} << (spans_[p] - 1)) - 1));
        }
        transition_.push_back(hit ? HIT : find_or_add(next.data()));
      }
    }
  }

  std::size_t patterns_;
  std::size_t types_;
  std::vector<std::size_t> spans_;
  std::vector<std::uint64_t> match_;
  std::vector<std::uint32_t> masks_;
  std::vector<std::uint32_t> table_;
  std::vector<std::uint32_t> transition_;  // state x type
  std::size_t states_ = 0;
};

void check_length(std::size_t length) {
  if (length > MAX_REGION_LENGTH) {
    throw SeedError("a region of at most " + std::to_string(MAX_REGION_LENGTH) +
                    " columns expected");
  }
}

}  // namespace

ColumnTypes column_types(const Scheme& scheme, const PairTables& tables) {
  std::vector<std::pair<std::uint32_t, double>> cells;
  for (std::size_t x = 0; x < AA_COUNT; ++x) {
    for (std::size_t y = 0; y < AA_COUNT; ++y) {
      std::uint32_t mask = 0;
      for (std::size_t s = 0; s < scheme.symbols.size(); ++s) {
        if (scheme.symbols[s].matches(x, y)) mask |= std::uint32_t{1} << s;
      }
      cells.emplace_back(mask, tables.f[pair_index(x, y)]);
    }
  }
  // Summed in mask order, each type's cells in pair order: the bits depend on
  // the tables and the groupings alone.
  std::stable_sort(
      cells.begin(), cells.end(),
      [](const auto& a, const auto& b) { return a.first < b.first; });
  ColumnTypes types;
  for (const auto& [mask, f] : cells) {
    if (types.masks.empty() || types.masks.back() != mask) {
      types.masks.push_back(mask);
      types.probabilities.push_back(0.0);
    }
    types.probabilities.back() += f;
  }
  // The type of fewest symbols (the first of them in mask order) takes what
  // the others leave of 1: a table read from a file adds up to 1 only to
  // within its rounding, and a seed of 1 and 0 misses with 1 - p.
  std::size_t least = 0;
  for (std::size_t i = 1; i < types.masks.size(); ++i) {
    if (std::popcount(types.masks[i]) < std::popcount(types.masks[least])) {
      least = i;
    }
  }
  double others = 0;
  for (std::size_t i = 0; i < types.masks.size(); ++i) {
    if (i != least) others += types.probabilities[i];
  }
  types.probabilities[least] = std::max(0.0, 1 - others);
  for (std::size_t i = types.masks.size(); i-- > 0;) {
    if (types.probabilities[i] == 0) {
      types.masks.erase(types.masks.begin() + static_cast<std::ptrdiff_t>(i));
      types.probabilities.erase(types.probabilities.begin() +
                                static_cast<std::ptrdiff_t>(i));
    }
  }
  return types;
}

std::size_t scheme_automaton_states(const Scheme& scheme,
                                    const ColumnTypes& types) {
  return SchemeAutomaton(scheme, types).states();
}

double scheme_sensitivity(const Scheme& scheme, const ColumnTypes& types,
                          std::size_t length) {
  check_length(length);
  const SchemeAutomaton automaton(scheme, types);
  return automaton.sensitivity(types.probabilities, length);
}

SchemeStatistics scheme_statistics(const Scheme& scheme,
                                   const PairTables& tables,
                                   std::size_t length) {
  check_scheme(scheme);
  check_length(length);
  SchemeStatistics statistics;
  statistics.length = length;
  for (const SeedSymbol& symbol : scheme.symbols) {
    statistics.symbols.push_back(seed_probabilities(symbol.grouping, tables));
  }
  for (const std::vector<std::uint8_t>& pattern : scheme.patterns) {
    double match = 1;
    double chance = 1;
    for (const std::uint8_t s : pattern) {
      match *= statistics.symbols[s].match;
      chance *= statistics.symbols[s].chance;
    }
    statistics.pattern_match.push_back(match);
    statistics.pattern_chance.push_back(chance);
    statistics.chance_hits += chance;
  }
  // A seed of 1 and 0 takes the automaton of model.hpp, which is faster,
  // and s^w: its numbers are the ones seed_statistics gives it.
  if (const std::optional<Seed> seed = scheme.as_seed()) {
    const SeedProbabilities& p = statistics.symbols[scheme.patterns[0][0]];
    statistics.chance_hits = chance_hits(p.chance, seed->weight());
    statistics.pattern_chance[0] = statistics.chance_hits;
    statistics.sensitivity = model_sensitivity(*seed, p.match, length);
    return statistics;
  }
  statistics.sensitivity =
      scheme_sensitivity(scheme, column_types(scheme, tables), length);
  return statistics;
}

Scheme cycled(const Scheme& scheme, const std::vector<std::size_t>& lengths) {
  Scheme out = scheme;
  for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
    std::vector<std::uint8_t>& pattern = out.patterns[p];
    pattern.clear();
    for (std::size_t t = 0; t < lengths.at(p); ++t) {
      pattern.push_back(scheme.patterns[p][t % scheme.span(p)]);
    }
  }
  check_scheme(out);
  return out;
}

AdaptiveModel adaptive_model(const Scheme& scheme,
                             const std::array<double, AA_COUNT>& composition,
                             double letters, std::uint64_t max_matches,
                             const PairTables& tables, std::size_t length) {
  check_scheme(scheme);
  check_length(length);
  double total = 0;
  for (const double q : composition) total += q;
  AdaptiveModel model;
  // s of each symbol under the composition.
  std::vector<double> s(scheme.symbols.size(), 0.0);
  for (std::size_t i = 0; i < scheme.symbols.size(); ++i) {
    std::array<double, AA_COUNT> group{};
    for (std::size_t x = 0; x < AA_COUNT; ++x) {
      group[static_cast<std::size_t>(scheme.symbols[i].grouping[x])] +=
          total > 0 ? composition[x] / total : 0;
    }
    for (const double g : group) s[i] += g * g;
  }
  const double budget = std::log(static_cast<double>(max_matches));
  bool every = true;
  for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
    double expected = std::log(letters);  // of a match of length t
    std::size_t found = 0;
    double fraction = 0;
    for (std::size_t t = 0; t < MAX_SEED_SPAN; ++t) {
      const double log_s = std::log(s[scheme.patterns[p][t % scheme.span(p)]]);
      if (expected + log_s <= budget) {
        found = t + 1;
        fraction =
            std::max(0.0, static_cast<double>(t) + (budget - expected) / log_s);
        expected += log_s;
        break;
      }
      expected += log_s;
    }
    model.lengths.push_back(found);
    model.fractional_lengths.push_back(fraction);
    if (found == 0) {
      every = false;
      continue;
    }
    model.chance += std::exp(expected - std::log(letters));
  }
  model.cost = letters * model.chance;
  if (!every) return model;
  try {
    const Scheme seeds = cycled(scheme, model.lengths);
    model.sensitivity = scheme_statistics(seeds, tables, length).sensitivity;
  } catch (const SchemeError&) {
    // An automaton beyond its limit: the model has no sensitivity for it.
  }
  return model;
}

}  // namespace raa
