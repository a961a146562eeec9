#pragma once

// Why a search under seeds found nothing, for the warning of the tools and
// the Python module, which would otherwise print rows of "-" and say
// nothing.
//
// The chance s of a partition is the sum of b over the pairs its subsets
// hold, b >= 0, so splitting a subset never raises it: the finest partition
// the constraints allow (their groups together, every other letter alone;
// with none, the 20 letters apart) has the least chance of all, s_min. No
// partition meets a budget of weight W and chance C when s_min is over its
// limit C^(1/W) (SeedBudget::chance_limit); the least weight above W that
// meets it, and the chance that would at W, are those of s_min.
#include <optional>
#include <string>
#include <vector>

#include <raa/data/pair_tables.hpp>
#include <raa/search/search.hpp>

namespace raa {

// Nothing unless the goal is under seeds and `results` (those of the
// numbers of subsets wanted, under `constraints`) is empty; else, in words
// that name no option,
// as BLOSUM62 gives them:
// "no partition meets the seed budget of weight 4 and chance 1e-05: the
// least chance hits at weight 4, those of the 20 letters apart
// (s = 0.058489), are 1.170e-05; weight 5 meets the budget (chance hits
// 6.845e-07), and so does a chance of 1.171e-05 or more", that chance
// rounded up so that it meets the budget as given; "no weight up to 32
// meets it; a chance of ... or more at weight 4 does" where no weight does.
// When s_min is within the limit, the numbers of subsets asked were too
// few: "no partition of the numbers of subsets asked meets the seed budget
// of weight 4 and chance 1e-04, which takes more subsets: the 20 letters
// apart (s = 0.058489) have chance hits 1.170e-05". With groups kept
// together, "the finest partition the constraints allow (A R N D C Q E G H
// ILMV K F P S T W Y, s = 0.108236)" in place of the 20 letters apart.
std::optional<std::string> unmet_budget(
    const PairTables& tables, const Goal& goal, const Constraints& constraints,
    const std::vector<ScoredPartition>& results);

}  // namespace raa
