#pragma once

// A score matrix read as log-odds: S_ij = ln(q_ij / (p_i p_j)) / lambda for
// target frequencies q, background frequencies p and a scale lambda > 0.
// Given p, lambda is the positive root of sum_ij p_i p_j exp(lambda S_ij) =
// 1, which exists when the expected score sum_ij p_i p_j S_ij is below 0 and
// some score is above 0: the sum is convex in lambda, 1 at 0, falls first
// and grows without bound. The implied background (Yu & Altschul 2005) is
// the p that makes q's letter frequencies p again, found with lambda.
#include <array>
#include <optional>

#include <raa/data/amino_acids.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/score_matrix.hpp>

namespace raa {

// sum_ij p_i p_j S_ij.
double expected_score(const Scores& scores, const Frequencies& p);

// Whether some score is above 0.
bool has_positive_score(const Scores& scores);

// The lambda > 0 with sum_ij p_i p_j exp(lambda S_ij) = 1, to a relative
// 1e-13, or nothing when there is none (the expected score is not below 0,
// or no score is above 0). Every p_i is above 0.
std::optional<double> score_lambda(const Scores& scores, const Frequencies& p);

struct ImpliedBackground {
  Frequencies p;
  double lambda;
};

// The p and lambda > 0 for which sum_j p_j exp(lambda S_ij) = 1 for every
// letter i, every p_i above 0 and sum_i p_i = 1: p = A^-1 1 with A_ij =
// exp(lambda S_ij), the lambda that makes its sum 1. Nothing when no lambda
// does with all p_i above 0, as for PAM250.
std::optional<ImpliedBackground> implied_background(const Scores& scores);

// q_ij = p_i p_j exp(lambda S_ij), over its sum (unit_sum).
std::array<double, PAIR_COUNT> target_frequencies(const Scores& scores,
                                                  const Frequencies& p,
                                                  double lambda);

}  // namespace raa
