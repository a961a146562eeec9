/*
 * Checks a request for seeds, then gives each alphabet its planned rows: letter probabilities with
 * a scheme. The constructor settles what does not depend on an alphabet and keeps the seeds as
 * text, because symbol 1 stands for another grouping in each alphabet. rows() reads those texts
 * again per alphabet or, given a chance instead, derives a weight for each and checks them all
 * before the pattern searches run. statistics() then measures one scheme at the plan's length.
 * Messages take their option names from words_, so it is set before any check.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <raa/io/text.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/plan.hpp>

namespace raa {
namespace {

std::string quoted(std::string_view text) { return "'" + visible(text) + "'"; }

// A set fits a length only if its longest pattern does: "1101,11" has spans 4 and 2 and gives 4.
std::size_t longest_span(const Scheme& scheme) {
  std::size_t span = 0;
  for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
    span = std::max(span, scheme.span(p));
  }
  return span;
}

}  // namespace

// The alphabet has to stay first, since scheme_of_text takes symbols.at(0) as the grouping of 1.
// The caller's row is left as it is; a copy is normalized.
std::vector<SeedSymbol> row_symbols(const PartitionRow& alphabet,
                                    const std::vector<SeedSymbol>& others) {
  PartitionRow row = alphabet;
  normalize(row);
  std::vector<SeedSymbol> symbols = {{ALPHABET_SYMBOL, row}, free_symbol()};
  symbols.insert(symbols.end(), others.begin(), others.end());
  return symbols;
}

// Text of 0 and 1 alone is one seed and goes by parse_seed's rules; a comma or any other symbol
// makes it a set for make_scheme, so "110,11" goes there too.
Scheme scheme_of_text(std::string_view text,
                      const std::vector<SeedSymbol>& symbols) {
  if (text.find_first_not_of("01") == std::string_view::npos || text.empty()) {
    return scheme_of(symbols.at(0).grouping, parse_seed(text));
  }
  return make_scheme(symbols, text);
}

SeedPlan::SeedPlan(const SeedRequest& request, PlanWords words)
    : words_(std::move(words)) {
  const PlanWords& w = words_;
  if (request.seeds.empty() && !request.chance) {
    throw PlanError("no seed is given (" + w.seed + " or " + w.chance + ")");
  }
  if (!request.seeds.empty() && request.chance) {
    throw PlanError(w.seed + " and " + w.chance + " cannot be used together");
  }
  if (request.pattern_span && !request.chance) {
    throw PlanError(w.patterns + " needs " + w.chance);
  }
  if (!request.symbols.empty() && request.seeds.empty()) {
    throw PlanError(w.symbol + " needs " + w.seed);
  }
  // Written as a negation so that NaN, which fails both comparisons, is refused as well.
  if (request.chance && !(*request.chance > 0 && *request.chance < 1)) {
    throw PlanError(w.chance +
                    " is a number between 0 and 1, both left out, not " +
                    shortest_text(*request.chance));
  }
  // Compared as signed numbers before the cast below, which would turn a negative length into a
  // huge one.
  if (request.length < 1 ||
      request.length > static_cast<long long>(MAX_REGION_LENGTH)) {
    throw PlanError(w.length + " is from 1 to " +
                    std::to_string(MAX_REGION_LENGTH) + ", not " +
                    std::to_string(request.length));
  }
  length_ = static_cast<std::size_t>(request.length);
  chance_ = request.chance;
  if (request.pattern_span) {
    const long long span = *request.pattern_span;
    if (span < 1 || span > static_cast<long long>(MAX_SEED_SPAN)) {
      throw PlanError(w.patterns + " is from 1 to " +
                      std::to_string(MAX_SEED_SPAN) + ", not " +
                      std::to_string(span));
    }
    pattern_span_ = static_cast<std::size_t>(span);
    if (*pattern_span_ > length_) {
      throw PlanError(w.patterns + " " + std::to_string(span) +
                      " spans more than " + w.length + " " +
                      std::to_string(length_));
    }
  }
  for (const std::string& text : request.symbols) {
    SeedSymbol symbol;
    try {
      symbol = parse_symbol(text);
    } catch (const SchemeError& e) {
      throw PlanError(w.symbol + " " + quoted(text) + ": " + e.what());
    }
    // row_symbols puts these two in front of the user's symbols, and make_scheme takes each name
    // once.
    if (symbol.name == ALPHABET_SYMBOL || symbol.name == FREE_SYMBOL) {
      throw PlanError(w.symbol + " " + quoted(text) +
                      ": 1 is the alphabet and 0 the free symbol; name yours "
                      "otherwise");
    }
    for (const SeedSymbol& other : symbols_) {
      if (other.name == symbol.name) {
        throw PlanError(w.symbol + " " + std::string(1, symbol.name) +
                        " is given twice");
      }
    }
    symbols_.push_back(symbol);
  }
  // The seeds read with the 20 letters apart for 1: what they spell does
  // not depend on the alphabet.
  const std::vector<SeedSymbol> symbols =
      row_symbols(exact_symbol().grouping, symbols_);
  // Each seed is parsed here only to be checked; the scheme is dropped and the text kept for
  // rows().
  for (const std::string& text : request.seeds) {
    Scheme scheme;
    try {
      scheme = scheme_of_text(text, symbols);
    } catch (const Error& e) {
      throw PlanError(w.seed + " " + quoted(text) + ": " + e.what());
    }
    // Compares spellings, not schemes, over the whole request, so a repeated text is refused at
    // its first occurrence.
    if (std::count(request.seeds.begin(), request.seeds.end(), text) > 1) {
      throw PlanError(w.seed + " " + visible(text) + " is given twice");
    }
    const std::size_t span = longest_span(scheme);
    if (span > length_) {
      throw PlanError(w.length + " " + std::to_string(length_) +
                      " is below the span " + std::to_string(span) + " of " +
                      w.seed + " " + visible(text));
    }
    seeds_.push_back(text);
  }
}

// The result follows the order of `alphabets`: a row per seed, or a single row under a chance,
// whose scheme stays empty when no weight is found for that alphabet.
std::vector<std::vector<PlannedRow>> SeedPlan::rows(
    const std::vector<PartitionRow>& alphabets, const PairTables& tables,
    const std::vector<std::string>& what, unsigned threads,
    const std::function<void(double)>& progress) const {
  const PlanWords& w = words_;
  const auto of = [&](std::size_t i) {
    return i < what.size() && !what[i].empty() ? " " + what[i] : std::string();
  };
  std::vector<std::vector<PlannedRow>> rows(alphabets.size());
  // Every alphabet planned and checked before any search of patterns runs.
  std::vector<std::optional<std::size_t>> weights(alphabets.size());
  for (std::size_t i = 0; i < alphabets.size(); ++i) {
    const SeedProbabilities p = seed_probabilities(alphabets[i], tables);
    if (!chance_) {
      const std::vector<SeedSymbol> symbols =
          row_symbols(alphabets[i], symbols_);
      for (const std::string& text : seeds_) {
        rows[i].push_back({p, scheme_of_text(text, symbols), std::nullopt});
      }
      continue;
    }
    // The weight is compared with the length because a seed has at least as many positions as
    // ones.
    const std::optional<std::size_t> weight =
        weight_for_budget(p.chance, *chance_);
    if (weight && *weight > length_) {
      throw PlanError(w.length + " " + std::to_string(length_) +
                      " is below the span " + std::to_string(*weight) +
                      " of the seed " + w.chance + " gives" + of(i));
    }
    // A span no longer than the weight leaves no room for a 0, so there is nothing to search and
    // nothing to refuse.
    if (weight && pattern_span_ && *pattern_span_ > *weight) {
      if (const auto refused =
              pattern_search_refused(*weight, *pattern_span_, length_)) {
        throw PlanError(w.patterns + " " + std::to_string(*pattern_span_) +
                        (of(i).empty() ? "" : " for" + of(i)) + ": " +
                        *refused);
      }
    }
    weights[i] = weight;
    // The last value is the exact, fractional weight k at which p.chance^k equals the chance asked
    // for: 0.05 and 0.001 give about 2.31.
    rows[i].push_back(
        {p, std::nullopt, std::log(*chance_) / std::log(p.chance)});
  }
  if (!chance_) return rows;
  // The searches' share of the work: their steps.
  std::vector<double> steps(alphabets.size(), 0.0);
  double total = 0;
  for (std::size_t i = 0; i < alphabets.size(); ++i) {
    if (weights[i] && pattern_span_ && *pattern_span_ > *weights[i]) {
      steps[i] = count_patterns(*weights[i], *pattern_span_, length_).steps;
    }
    total += steps[i];
  }
  double done = 0;
  for (std::size_t i = 0; i < alphabets.size(); ++i) {
    if (!weights[i]) continue;
    std::function<void(double)> part;
    if (progress && total > 0) {
      part = [&, i](double fraction) {
        // Steps weigh the searches against each other: with 300 and 100 steps, halfway through the
        // second is (300 + 50) / 400 = 0.875. The lambda refers to `done`, so that is raised only
        // after the search returns.
        progress((done + fraction * steps[i]) / total);
      };
    }
    const std::optional<Seed> seed =
        seed_for_budget(rows[i][0].probabilities, *chance_, pattern_span_,
                        length_, threads, part);
    done += steps[i];
    rows[i][0].scheme = scheme_of(alphabets[i], *seed);
  }
  if (progress && total > 0) progress(1.0);
  return rows;
}

// Only a SchemeError is reworded to name the seed; any other exception passes through unchanged.
SchemeStatistics SeedPlan::statistics(const Scheme& scheme,
                                      const PairTables& tables,
                                      std::string_view what) const {
  try {
    return scheme_statistics(scheme, tables, length_);
  } catch (const SchemeError& e) {
    // The rows' schemes passed check_scheme: what is left is the automaton.
    throw PlanError(words_.seed + " " + visible(scheme.text()) +
                    (what.empty() ? "" : " for " + std::string(what)) + ": " +
                    e.what());
  }
}

}  // namespace raa
