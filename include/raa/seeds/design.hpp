#pragma once

// The design of a seeding scheme: among every pattern over the symbols
// within a span, the one (or the set of two or three) that finds the most
// pairs of the user's alignments, or without alignments has the highest
// model sensitivity, within a budget: a chance per placement pair
// (--chance), or adaptive matches on a database of at most M occurrences
// (--database, --max-matches).
//
// The symbols: 1 (the alphabet), 0 (free), the user's, and optionally B,
// the best alphabet of K subsets by the score (search/search.hpp).
//
// The candidates. Under a chance budget C a set of N patterns gives each an
// equal share, C / N, and a pattern within its share is a candidate only
// when it is maximal there: no end can be cut off and no symbol made
// coarser (replaced by a symbol whose groups its own refine, or by 0 at an
// inner position) while the chance stays within the share. Every other
// pattern within the share is dominated by a maximal one, which hits
// wherever it hits, on the alignments and in the model alike, so the best
// is among the candidates: the pruning keeps the design exact. Adaptive
// matches spend the whole budget whatever the pattern, so every pattern is
// a candidate there.
//
// The sets. The candidates are ranked by their own value; a set's value is
// at most the sum of its members', so the sets are tried in that order and
// a branch stops once its bound cannot pass the best set found. On the
// alignments a set's found pairs are the union of its members' (kept a bit
// a pair); in the model the set's automaton is run.
//
// Ties: the higher value (model values within a relative PATTERN_TIE are
// equal), then the shorter spans, then the patterns' texts in the order of
// the symbols as given.
//
// The alphabet with the pattern (joint): for a pattern of 1 and 0 of
// weight w the model's sensitivity rises with p, so under a chance budget
// C the best grouping for it is the partition of the highest p with s^w <=
// C, as the seeds objective of search/search.hpp finds it (every number of
// subsets; ties to the fewest), and with it the best pattern of that
// weight within the span (best_pattern). The best over every weight from 1
// to the span is exact among all groupings and patterns of 1 and 0; ties
// within PATTERN_TIE go to the lower weight.
//
// Limits, refused before the work begins: at most MAX_DESIGN_CANDIDATES
// candidates; on alignments, candidates times their residues at most
// MAX_DESIGN_WORK, and on a database, candidates times its letters (an
// index each); at most MAX_DESIGN_SETS sets tried (MAX_MODEL_DESIGN_SETS
// in the model, whose sets each run an automaton).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/alignments/residues.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/seeds/database.hpp>
#include <raa/seeds/plan.hpp>
#include <raa/seeds/scheme.hpp>

namespace raa {

inline constexpr std::size_t MAX_DESIGN_SET = 3;
inline constexpr std::uint64_t MAX_DESIGN_CANDIDATES = 200000;
inline constexpr double MAX_DESIGN_WORK = 2e10;
inline constexpr std::uint64_t MAX_DESIGN_SETS = 20000000;
inline constexpr std::uint64_t MAX_MODEL_DESIGN_SETS = 100000;
// The name of the best alphabet's symbol.
inline constexpr char BEST_SYMBOL = 'B';

struct DesignRequest {
  std::vector<std::string> symbols;  // NAME=GROUPING beside 1 and 0
  long long span = 0;                // the widest pattern
  long long patterns = 1;            // in the set, 1 to MAX_DESIGN_SET
  std::optional<long long> best_subsets;
  std::optional<double> chance;  // the budget; adaptive without it
  // The grouping of 1 chosen with the pattern (see above): under a chance
  // budget, in the model, one pattern of 1 and 0.
  bool joint = false;
};

// What the design runs on beside the request.
struct DesignInput {
  const PairTables* tables = nullptr;
  std::size_t length = DEFAULT_REGION_LENGTH;
  // Adaptive: the database and M.
  std::shared_ptr<const SeedDatabase> database;
  std::uint64_t max_matches = 0;
  // The alignments whose pairs are counted; the model without them.
  const std::vector<Alignment>* alignments = nullptr;
  Lowercase lowercase = Lowercase::insert;
  unsigned threads = 1;  // 0 for one per core
  // Called on the calling thread with the fraction of the work done.
  std::function<void(double)> progress;
};

struct DesignResult {
  Scheme scheme;     // 1 the alphabet
  double value = 0;  // found pairs, or the model sensitivity
  std::uint64_t candidates = 0;
  std::uint64_t sets = 0;  // sets tried
};

// The words the caller names the request's parts with, for messages.
struct DesignWords {
  std::string design = "--design";
  std::string set = "--design-set";
  std::string alphabet = "--design-alphabet";
  std::string chance = "--chance";
  std::string symbol = "--symbol";
  std::string joint = "--design-joint";
};

// Checks the request: throws PlanError for a span, set or number of
// subsets out of range, a symbol refused, no budget or two, and a joint
// design of symbols, a set, a database or alignments.
void check_design(const DesignRequest& request, bool adaptive,
                  bool observed = false, const DesignWords& words = {});

// The best scheme for `alphabet` as 1. Throws PlanError as check_design
// does and beyond the limits above, with the reason.
DesignResult design_seeds(const DesignRequest& request,
                          const PartitionRow& alphabet,
                          const DesignInput& input,
                          const DesignWords& words = {});

}  // namespace raa
