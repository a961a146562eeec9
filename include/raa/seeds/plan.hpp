#pragma once

// What a run of the seeds asks for, checked once here for raa-seeds and
// the Python module alike: the seeds given (patterns of 1 and 0, or over
// symbols, or sets of patterns, each a row for every alphabet), or a chance
// budget and the span of its patterns; the region's length; the symbols
// beside 1 and 0. Each refusal is one message, in the words the caller
// names its options with (PlanWords: "--seed" for the tool, "seed" for
// Python).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <raa/data/pair_tables.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/seeds/scheme.hpp>
#include <raa/seeds/scheme_model.hpp>
#include <raa/seeds/seed.hpp>

namespace raa {

// The model's homologous region when none is asked for.
inline constexpr std::size_t DEFAULT_REGION_LENGTH = 64;

// A request the plan refuses: the message alone, in the caller's words.
class PlanError : public Error {
 public:
  using Error::Error;
};

// How the caller names its options in messages.
struct PlanWords {
  std::string seed = "--seed";
  std::string chance = "--chance";
  std::string patterns = "--patterns";
  std::string length = "--length";
  std::string symbol = "--symbol";
};

struct SeedRequest {
  // Each a row: "1101", or over symbols "1T1T0T11", or a set "11T1,1T0T1".
  std::vector<std::string> seeds;
  // Beside 1 (the alphabet) and 0 (free), as --symbol NAME=GROUPING.
  std::vector<std::string> symbols;
  std::optional<double> chance;
  std::optional<long long> pattern_span;
  long long length = static_cast<long long>(DEFAULT_REGION_LENGTH);
};

// A row of one alphabet: its scheme, none where the chance budget meets no
// weight up to MAX_SEED_SPAN.
struct PlannedRow {
  SeedProbabilities probabilities;  // of the alphabet
  std::optional<Scheme> scheme;
  // With a chance budget C: where the weight would lie if it were not a
  // whole number, log C / log s (infinite for s = 1).
  std::optional<double> budget_weight;
};

class SeedPlan {
 public:
  // Throws PlanError: "no seed is given (SEED or CHANCE)", "SEED and CHANCE
  // cannot be used together", "PATTERNS needs CHANCE", "SYMBOL needs
  // SEED", a range ("LENGTH is from 1 to 100000, not 0"), "SEED 'TEXT':
  // REASON" for a pattern refused, "SEED TEXT is given twice", "LENGTH L is
  // below the span S of SEED TEXT", "PATTERNS N spans more than LENGTH L",
  // and "SYMBOL 'TEXT': REASON" for a symbol refused or named 1 or 0.
  explicit SeedPlan(const SeedRequest& request, PlanWords words = {});

  std::size_t length() const { return length_; }
  const std::optional<double>& chance() const { return chance_; }
  const std::optional<std::size_t>& pattern_span() const {
    return pattern_span_;
  }

  // The rows of each alphabet, in order: every seed's scheme with the
  // alphabet as 1, or the seed the chance gives (the contiguous one of the
  // smallest weight, or with a pattern span the best pattern of that weight
  // by the model, searched on `threads` threads, 0 for one per core). Every
  // alphabet is checked before any search runs: throws PlanError "LENGTH L is
  // below the span S of the seed CHANCE gives WHAT" and "PATTERNS N for WHAT:
  // REASON" (a search beyond MAX_PATTERN_STEPS), `what[i]` naming alphabet i
  // ("line 4 (murphy4)"; empty for none). `progress`, when given, is called on
  // the calling thread with the fraction of the searches done.
  std::vector<std::vector<PlannedRow>> rows(
      const std::vector<PartitionRow>& alphabets, const PairTables& tables,
      const std::vector<std::string>& what, unsigned threads,
      const std::function<void(double)>& progress = {}) const;

  // The model's numbers of a row's scheme in length() columns
  // (scheme_statistics), for a caller to take before it writes any row:
  // throws PlanError "SEED TEXT for WHAT: REASON" for a scheme whose
  // automaton passes MAX_SCHEME_STATES states ("SEED TEXT: REASON" for an
  // empty `what`).
  SchemeStatistics statistics(const Scheme& scheme, const PairTables& tables,
                              std::string_view what = {}) const;

 private:
  PlanWords words_;
  std::vector<std::string> seeds_;
  std::vector<SeedSymbol> symbols_;
  std::optional<double> chance_;
  std::optional<std::size_t> pattern_span_;
  std::size_t length_ = DEFAULT_REGION_LENGTH;
};

// The symbols of a row of seeds and of the --symbol options: 1 the
// alphabet (normalized), 0 free, then `others`.
std::vector<SeedSymbol> row_symbols(const PartitionRow& alphabet,
                                    const std::vector<SeedSymbol>& others);

// The scheme a seed text spells with those symbols: a pattern of 1 and 0
// alone as parse_seed reads it (its messages), any other as make_scheme
// reads it. Throws SeedError or SchemeError.
Scheme scheme_of_text(std::string_view text,
                      const std::vector<SeedSymbol>& symbols);

}  // namespace raa
