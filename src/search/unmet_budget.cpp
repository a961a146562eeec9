/*
 * Explains in one sentence why a seeds search returned no partition. It builds the finest
 * partition the constraints allow, takes its chance s and holds s against the limit of the budget.
 * If s meets the limit, the numbers of subsets asked for are to blame; otherwise the text looks
 * for a heavier weight, then for a larger chance, that would let that partition in.
 */
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <raa/io/text.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/format.hpp>
#include <raa/search/constraints.hpp>
#include <raa/search/unmet_budget.hpp>

namespace raa {
namespace {

// The finest partition the constraints allow: each group of together in a
// subset of its own, every other letter alone.
PartitionRow finest_allowed(const Constraints& constraints) {
  PartitionRow row{};
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    row[k] = static_cast<std::int32_t>(k);
  }
  for (const LetterSet group : joined_groups(constraints)) {
    // The lowest letter index in the group becomes the label of all its letters: a group of
    // letters 2 and 5 gives row[2] = row[5] = 2.
    std::int32_t label = -1;
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      if ((group >> k & 1) == 0) continue;
      if (label < 0) label = static_cast<std::int32_t>(k);
      row[k] = label;
    }
  }
  // Joined groups leave gaps in the labels (5 is unused in that example), so the row is normalized
  // before it is handed on.
  normalize(row);
  return row;
}

// The least chance of "%.3e" form whose budget at `weight` takes a
// partition of chance s, or nothing when it would be 1 or more: s^weight
// printed, its last digit raised until the budget takes s (the printing
// may round down, and the budget's root rounds too).
std::optional<std::string> chance_that_meets(double s, unsigned weight) {
  std::array<char, 32> text;
  std::snprintf(text.data(), text.size(), "%.3e",
                std::pow(s, static_cast<double>(weight)));
  const std::string printed = text.data();
  const std::size_t e = printed.find('e');
  double mantissa = std::strtod(printed.substr(0, e).c_str(), nullptr);
  int exponent =
      static_cast<int>(std::strtol(printed.c_str() + e + 1, nullptr, 10));
  constexpr int STEPS = 4;
  // Four candidates are tried at most: the printed value and three raised by one unit of the last
  // digit each.
  for (int step = 0; step < STEPS; ++step) {
    const double chance = std::strtod(text.data(), nullptr);
    // Written as a negation so that a NaN ends the search too.
    if (!(chance < 1)) return std::nullopt;
    if (SeedBudget{weight, chance}.chance_limit() >= s) return text.data();
    mantissa = std::round(mantissa * 1000 + 1) / 1000;
    // Carries into the exponent: 9.999e-05 is raised to 10.000, which becomes 1.000e-04.
    if (mantissa >= 10) {
      mantissa /= 10;
      ++exponent;
    }
    std::snprintf(text.data(), text.size(), "%.3fe%+03d", mantissa, exponent);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> unmet_budget(
    const PairTables& tables, const Goal& goal, const Constraints& constraints,
    const std::vector<ScoredPartition>& results) {
  if (goal.objective != Objective::seeds || !results.empty()) return {};
  const SeedBudget& budget = goal.budget;
  const PartitionRow finest = finest_allowed(constraints);
  const double s = seed_probabilities(finest, tables).chance;
  const std::string which =
      constraints.together.empty()
          ? "the 20 letters apart (s = " + score_text(s) + ")"
          : "the finest partition the constraints allow (" +
                subsets_text(finest) + ", s = " + score_text(s) + ")";
  const std::string given = "the seed budget of weight " +
                            std::to_string(budget.weight) + " and chance " +
                            shortest_text(budget.chance);
  const std::string least_hits =
      exponent_text(std::pow(s, static_cast<double>(budget.weight)));
  // Here the finest partition itself fits, so only the limit on the number of subsets kept the
  // results empty.
  if (s <= budget.chance_limit()) {
    return "no partition of the numbers of subsets asked meets " + given +
           ", which takes more subsets: " + which + " have chance hits " +
           least_hits;
  }
  std::string text = "no partition meets " + given +
                     ": the least chance hits at weight " +
                     std::to_string(budget.weight) + ", those of " + which +
                     ", are " + least_hits + "; ";
  // The first weight that fits is the least one. With s = 0.05 and a chance of 1e-5, weight 3
  // gives 1.25e-4 and fails, weight 4 gives 6.25e-6 and fits.
  std::optional<unsigned> heavier;
  for (unsigned w = budget.weight + 1; w <= MOST_SEED_WEIGHT; ++w) {
    if (SeedBudget{w, budget.chance}.chance_limit() >= s) {
      heavier = w;
      break;
    }
  }
  text +=
      heavier
          ? "weight " + std::to_string(*heavier) +
                " meets the budget (chance hits " +
                exponent_text(std::pow(s, static_cast<double>(*heavier))) + ")"
          : "no weight up to " + std::to_string(MOST_SEED_WEIGHT) + " meets it";
  // The joining words depend on whether a weight was found; without a chance to offer, the
  // sentence ends after the weights.
  if (const auto chance = chance_that_meets(s, budget.weight)) {
    text += (heavier ? ", and so does a chance of " : "; a chance of ") +
            *chance + " or more" +
            (heavier ? ""
                     : " at weight " + std::to_string(budget.weight) + " does");
  }
  return text;
}

}  // namespace raa
