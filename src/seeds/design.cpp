// The design of design.hpp, in stages:
// 1. symbols: 1, 0, the user's and B, with their chance s under the tables.
// 2. candidates: a walk over the patterns position by position. Under a
//    chance budget a prefix is extended while its chance is above the
//    share; the symbol that brings it to the share or below ends the
//    pattern (a longer one would contain it, and be dominated), which is
//    kept when maximal. Adaptive, every pattern within the span.
// 3. values: each candidate's found pairs on the alignments (several
//    candidates to a task, on their own threads), or its model
//    sensitivity.
// 4. sets: branch and bound over the candidates in the order of their
//    values.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <string>

#include <raa/io/text.hpp>
#include <raa/partitions/format.hpp>
#include <raa/search/search.hpp>
#include <raa/seeds/design.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/observed.hpp>
#include <raa/seeds/scheme_model.hpp>

#include "base/tasks.hpp"

namespace raa {
namespace {

// Candidates handed to one task at a time on alignments.
constexpr std::size_t CANDIDATE_PIECE = 8;

// Whether every group of `fine` lies within a group of `coarse`.
bool refines(const SeedSymbol& fine, const SeedSymbol& coarse) {
  // Each unordered pair of letters is looked at once. One pair that `fine` joins and `coarse`
  // keeps apart settles the answer, and two equal groupings refine each other, which the caller
  // has to rule out itself.
  for (std::size_t x = 0; x < AA_COUNT; ++x) {
    for (std::size_t y = 0; y < x; ++y) {
      if (fine.matches(x, y) && !coarse.matches(x, y)) return false;
    }
  }
  return true;
}

// The three vectors are parallel: an index into `list` stands for a symbol in the other two and in
// every candidate pattern. The order of `list` therefore also decides the order of the walk and
// how ties between patterns fall.
struct Symbols {
  std::vector<SeedSymbol> list;
  std::vector<double> log_chance;  // log s, 0 for a free symbol
  // coarser[a]: the symbols b != a that a refines.
  std::vector<std::vector<std::size_t>> coarser;
};

Symbols design_symbols(const DesignRequest& request,
                       const PartitionRow& alphabet, const PairTables& tables,
                       unsigned threads, const DesignWords& w) {
  std::vector<SeedSymbol> others;
  for (const std::string& text : request.symbols) {
    SeedSymbol symbol;
    try {
      // A text that does not parse is reported as a PlanError that quotes it, so the caller sees
      // which of the given symbols was refused.
      symbol = parse_symbol(text);
    } catch (const SchemeError& e) {
      throw PlanError(w.symbol + " '" + visible(text) + "': " + e.what());
    }
    // Patterns are later written as text, one character a symbol, so a name must stand for one
    // symbol only. B is reserved only when the best alphabet is asked for; otherwise the user may
    // take it.
    if (symbol.name == ALPHABET_SYMBOL || symbol.name == FREE_SYMBOL ||
        (request.best_subsets && symbol.name == BEST_SYMBOL)) {
      throw PlanError(
          w.symbol + " '" + visible(text) +
          "': 1 is the "
          "alphabet, 0 the free symbol" +
          std::string(request.best_subsets
                          ? " and B the best alphabet of " + w.alphabet
                          : "") +
          "; name yours otherwise");
    }
    for (const SeedSymbol& other : others) {
      if (other.name == symbol.name) {
        throw PlanError(w.symbol + " " + std::string(1, symbol.name) +
                        " is given twice");
      }
    }
    others.push_back(symbol);
  }
  if (request.best_subsets) {
    SearchOptions search;
    search.threads = threads;
    // One number of subsets is asked for, so the first row returned is the one used.
    const std::vector<ScoredPartition> best = best_partitions(
        tables, Goal{}, {static_cast<std::size_t>(*request.best_subsets)},
        search);
    others.push_back({BEST_SYMBOL, best.at(0).row});
  }
  Symbols symbols;
  symbols.list = row_symbols(alphabet, others);
  for (const SeedSymbol& s : symbols.list) {
    // The free symbol gets exactly 0, so it can be added to or dropped from a sum of logs without
    // changing it.
    symbols.log_chance.push_back(
        s.free() ? 0.0
                 : std::log(seed_probabilities(s.grouping, tables).chance));
  }
  symbols.coarser.resize(symbols.list.size());
  for (std::size_t a = 0; a < symbols.list.size(); ++a) {
    for (std::size_t b = 0; b < symbols.list.size(); ++b) {
      // Symbols of equal grouping are left out on purpose. Each would count as a coarser form of
      // the other at the same chance, and maximal() would then reject both of the patterns that
      // differ only in them.
      if (a != b && symbols.list[a].grouping != symbols.list[b].grouping &&
          refines(symbols.list[a], symbols.list[b])) {
        symbols.coarser[a].push_back(b);
      }
    }
  }
  return symbols;
}

// Lists the candidate patterns by a depth-first walk, each a vector of indices into the symbols'
// list. With a share, the walk and maximal() divide the work: the walk stops at the first symbol
// that brings a prefix within the share, and maximal() drops what a shorter or coarser pattern
// already covers. Without one, the patterns are kept whatever their chance. The symbols are held
// by reference and must outlive the object.
class Candidates {
 public:
  // `log_share` is the log of the chance one pattern may have; leaving it empty selects the
  // adaptive walk.
  Candidates(const Symbols& symbols, std::size_t span,
             std::optional<double> log_share)
      : symbols_(symbols), span_(span), share_(log_share) {}

  // Every candidate, or nothing when there are more than the limit.
  bool enumerate() {
    std::vector<std::size_t> prefix;
    walk(prefix, 0.0);
    return !over_;
  }

  // Filled in the order of the walk, a prefix before its extensions. After enumerate() has
  // returned false the list is cut short and not to be used.
  std::vector<std::vector<std::size_t>> found;
  std::uint64_t count = 0;

 private:
  bool is_free(std::size_t s) const { return symbols_.list[s].free(); }

  // The chance of a pattern is the product of its symbols' chances, here a sum of logs. It adds
  // from the left like walk() does, so both reach the same rounded total for the same pattern.
  double chance(const std::vector<std::size_t>& p) const {
    double total = 0;
    for (const std::size_t s : p) total += symbols_.log_chance[s];
    return total;
  }

  // No end cut off, no symbol made coarser, keeps it within the share.
  bool maximal(const std::vector<std::size_t>& p) const {
    // Needs a share and a pattern that is not empty. For example, with a share of 0.0006 and
    // symbols of chance 0.05 and 0.1, the second coarser, three of the first (0.000125) are
    // rejected, as one made coarser gives 0.00025, still within the share. One of the first and
    // two of the second (0.0005) pass that test, as three of the second give 0.001.
    const double total = chance(p);
    const double share = *share_;
    // Only the front end is tried. The pattern without its last symbol is a prefix the walk
    // extended, and it extends a prefix only while that is above the share.
    if (p.size() > 1 && total - symbols_.log_chance[p.front()] <= share) {
      return false;
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
      for (const std::size_t b : symbols_.coarser[p[i]]) {
        // A free symbol at an end would only shorten the pattern, which the test of the front and
        // the walk itself already cover. Inside the pattern the replacement is a real one and is
        // tested.
        if (is_free(b) && (i == 0 || i + 1 == p.size())) continue;
        if (total - symbols_.log_chance[p[i]] + symbols_.log_chance[b] <=
            share) {
          return false;
        }
      }
    }
    return true;
  }

  void keep(const std::vector<std::size_t>& p) {
    // The count goes one past the limit and `over_` then ends the loops at every level of the
    // recursion, so `found` never holds more than the limit.
    if (++count > MAX_DESIGN_CANDIDATES) {
      over_ = true;
      return;
    }
    found.push_back(p);
  }

  void walk(std::vector<std::size_t>& prefix, double total) {
    // `prefix` is shared by the whole recursion: each level pushes one symbol and pops it again,
    // so it is unchanged when a call returns.
    if (over_ || prefix.size() == span_) return;
    for (std::size_t s = 0; s < symbols_.list.size() && !over_; ++s) {
      // A pattern neither starts nor ends with the free symbol: the start is refused here, the end
      // by the tests before keep().
      if (prefix.empty() && is_free(s)) continue;
      prefix.push_back(s);
      const double next = total + symbols_.log_chance[s];
      // Adaptive, a prefix is both kept and extended. With the symbols 1 and 0 and a span of 3
      // that gives four patterns: 1, 11, 101 and 111.
      if (!share_) {
        if (!is_free(s)) keep(prefix);
        walk(prefix, next);
      } else if (!is_free(s) && next <= *share_) {
        // The walk does not go on from here even when the pattern is not maximal, since what
        // follows would contain a pattern already within the share.
        if (maximal(prefix)) keep(prefix);
      } else {
        // Reached by a free symbol, which leaves the total as it was, or by a prefix still above
        // the share. A prefix that reaches the span this way is dropped without being kept.
        walk(prefix, next);
      }
      prefix.pop_back();
    }
  }

  const Symbols& symbols_;
  std::size_t span_;
  std::optional<double> share_;
  bool over_ = false;
};

Scheme scheme_for(const Symbols& symbols,
                  const std::vector<std::vector<std::size_t>>& set) {
  // The patterns become one text with commas between them, such as 11,101, which make_scheme reads
  // back with the same symbols.
  std::string text;
  for (const std::vector<std::size_t>& p : set) {
    if (!text.empty()) text += ',';
    for (const std::size_t s : p) text += symbols.list[s].name;
  }
  return make_scheme(symbols.list, text);
}

// The order of ties: the shorter spans, then the texts in the order of the
// symbols.
bool comes_first(const std::vector<std::vector<std::size_t>>& a,
                 const std::vector<std::vector<std::size_t>>& b) {
  // The spans are summed over the set, so the size of the whole set is compared first. The
  // comparison after it goes by symbol indices, pattern by pattern, so sets of several patterns
  // must have their members sorted for it to depend on the set alone.
  std::size_t span_a = 0;
  std::size_t span_b = 0;
  for (const auto& p : a) span_a += p.size();
  for (const auto& p : b) span_b += p.size();
  if (span_a != span_b) return span_a < span_b;
  return a < b;
}

// A value better than `best` (ties: `tie` relative for the model).
bool better(double value, double best, double tie) {
  // With a tie of 0 this is a plain comparison. With a tie of 0.01 and a best of 0.5, a value
  // would have to exceed 0.505. A best of -1, used for none yet, is beaten by a value of 0 too.
  return value > best + tie * best;
}

// The joint design: for every weight, the grouping of the highest p within
// the budget and the best pattern of that weight with it.
DesignResult design_jointly(std::size_t span, double chance,
                            const DesignInput& input, const DesignWords& w) {
  const PairTables& tables = *input.tables;
  const unsigned threads = detail::thread_count(input.threads);
  DesignResult result;
  double best = -1;
  for (std::size_t weight = 1; weight <= span; ++weight) {
    // All weights are checked before the first search, so a refusal comes before time is spent on
    // the smaller ones.
    if (const auto refused =
            pattern_search_refused(weight, span, input.length)) {
      throw PlanError(w.joint + " with " + w.design + " " +
                      std::to_string(span) + ": " + *refused);
    }
  }
  // No partition has a chance below the 20 letters apart's: a weight they
  // cannot bring within the budget no grouping can.
  const double least =
      seed_probabilities(exact_symbol().grouping, tables).chance;
  for (std::size_t weight = 1; weight <= span; ++weight) {
    if (chance_hits(least, weight) > chance) continue;
    Goal goal;
    goal.objective = Objective::seeds;
    goal.budget = {static_cast<unsigned>(weight), chance};
    SearchOptions search;
    search.threads = threads;
    const std::vector<ScoredPartition> rows =
        best_partitions(tables, goal, SubsetChoice::all(), search);
    // The highest p, ties to the fewest subsets (rows come in increasing
    // numbers of subsets).
    const ScoredPartition* top = nullptr;
    for (const ScoredPartition& r : rows) {
      if (top == nullptr || r.value > top->value) top = &r;
    }
    if (input.progress) {
      input.progress(static_cast<double>(weight) / static_cast<double>(span));
    }
    // No grouping meets the budget at this weight; a later weight may still have one, so the loop
    // goes on.
    if (top == nullptr) continue;
    ++result.candidates;
    const PatternSearch found =
        best_pattern(weight, span, top->value, input.length, threads);
    // Ties within PATTERN_TIE: the lower weight, which comes first.
    if (better(found.sensitivity, best, PATTERN_TIE)) {
      best = found.sensitivity;
      result.scheme = scheme_of(top->row, found.best);
      result.value = found.sensitivity;
    }
  }
  // `best` keeps its starting -1 only if no weight gave a result, and the scheme is then still
  // unset.
  if (best < 0) {
    throw PlanError(w.joint + ": no grouping of any weight up to " +
                    std::to_string(span) + " meets " + w.chance + " " +
                    shortest_text(chance));
  }
  return result;
}

}  // namespace

void check_design(const DesignRequest& request, bool adaptive, bool observed,
                  const DesignWords& w) {
  // The limits come first because design_seeds casts the span and the number of patterns to
  // unsigned after this check; a negative number would turn into a huge one there.
  if (request.span < 1 ||
      request.span > static_cast<long long>(MAX_SEED_SPAN)) {
    throw PlanError(w.design + " is from 1 to " +
                    std::to_string(MAX_SEED_SPAN) + ", not " +
                    std::to_string(request.span));
  }
  if (request.patterns < 1 ||
      request.patterns > static_cast<long long>(MAX_DESIGN_SET)) {
    throw PlanError(w.set + " is from 1 to " + std::to_string(MAX_DESIGN_SET) +
                    ", not " + std::to_string(request.patterns));
  }
  if (request.best_subsets &&
      (*request.best_subsets < 2 ||
       *request.best_subsets > static_cast<long long>(AA_COUNT))) {
    throw PlanError(w.alphabet + " is from 2 to 20, not " +
                    std::to_string(*request.best_subsets));
  }
  // Together with the next test this leaves exactly one budget, a chance or a database. Later code
  // relies on it when it reads the chance without a database.
  if (request.chance && adaptive) {
    throw PlanError(w.design + " takes one budget: " + w.chance +
                    " or a database");
  }
  if (!request.chance && !adaptive) {
    throw PlanError(w.design + " needs a budget: " + w.chance +
                    ", or a database and its M");
  }
  // Written as the negation of the accepted range so that NaN, for which both comparisons are
  // false, is refused too.
  if (request.chance && !(*request.chance > 0 && *request.chance < 1)) {
    throw PlanError(w.chance +
                    " is a number between 0 and 1, both left out, not " +
                    shortest_text(*request.chance));
  }
  if (request.joint && (adaptive || observed || request.patterns != 1 ||
                        !request.symbols.empty() || request.best_subsets)) {
    throw PlanError(w.joint +
                    " chooses the grouping of one pattern of 1 and 0 in the "
                    "model, under a chance budget: not with symbols, a set, a "
                    "database or alignments");
  }
}

// Checks the request, lists the candidates, gives each a value of its own and then picks one
// pattern or a set of them. Whether a database and alignments are given chooses among four ways to
// value a scheme: fixed or adaptive, by the model or by the pairs found on the alignments. The
// joint design leaves early for its own search.
DesignResult design_seeds(const DesignRequest& request,
                          const PartitionRow& alphabet,
                          const DesignInput& input, const DesignWords& w) {
  const bool adaptive = input.database != nullptr;
  check_design(request, adaptive, input.alignments != nullptr, w);
  const PairTables& tables = *input.tables;
  const unsigned threads = detail::thread_count(input.threads);
  if (request.joint) {
    return design_jointly(static_cast<std::size_t>(request.span),
                          *request.chance, input, w);
  }
  const auto n = static_cast<std::size_t>(request.patterns);
  const Symbols symbols = design_symbols(request, alphabet, tables, threads, w);
  // Stage 2.
  std::optional<double> share;
  if (request.chance) {
    // The budget is split evenly, so that the chances of n patterns add up to no more than the
    // whole. A chance of 0.01 for a set of 2 leaves 0.005 to each pattern. As the share is below 1
    // its log is negative, and the empty prefix starts above it.
    share = std::log(*request.chance / static_cast<double>(n));
  }
  Candidates candidates(symbols, static_cast<std::size_t>(request.span), share);
  if (!candidates.enumerate()) {
    throw PlanError(w.design + " " + std::to_string(request.span) +
                    ": more than " + std::to_string(MAX_DESIGN_CANDIDATES) +
                    " candidate patterns, beyond the design's limit; a "
                    "narrower span or fewer symbols");
  }
  const std::vector<std::vector<std::size_t>>& found = candidates.found;
  // Past this test at least n candidates exist, which the choice of order[0] and the loops over
  // sets need.
  if (found.size() < n) {
    throw PlanError(w.design + " " + std::to_string(request.span) + ": " +
                    std::to_string(found.size()) +
                    " candidate patterns, fewer than the " + std::to_string(n) +
                    " of a set");
  }
  const bool observed = input.alignments != nullptr;
  // The work is estimated before any of it is done, in floating point, so that a large product
  // cannot wrap around and slip under the limit.
  double work = 0;
  if (observed) {
    std::uint64_t residues = 0;
    for (const Alignment& a : *input.alignments) {
      for (const std::string& row : a.rows) residues += row.size();
    }
    work = static_cast<double>(found.size()) * static_cast<double>(residues);
  }
  if (adaptive) {
    work = std::max(work, static_cast<double>(found.size()) *
                              static_cast<double>(input.database->letters()));
  }
  if (work > MAX_DESIGN_WORK) {
    throw PlanError(w.design + " " + std::to_string(request.span) + ": its " +
                    std::to_string(found.size()) + " candidates take " +
                    exponent_text(work) + " steps over the " +
                    (adaptive ? "database" : "alignments") + ", beyond the " +
                    exponent_text(MAX_DESIGN_WORK) +
                    " taken; a narrower span or fewer symbols");
  }
  // Stage 3.
  std::vector<double> value(found.size(), 0.0);
  // The found pairs of each candidate are kept only when sets are to be joined from them; for one
  // pattern the count is enough.
  std::vector<std::vector<std::uint64_t>> pairs(observed && n > 1 ? found.size()
                                                                  : 0);
  // Rounded up so that a last short piece is still a task: 17 candidates on alignments make 3
  // tasks of 8, 8 and 1.
  const std::size_t tasks =
      observed ? (found.size() + CANDIDATE_PIECE - 1) / CANDIDATE_PIECE
               : found.size();
  std::size_t done = 0;
  const auto report = [&] {
    ++done;
    if (input.progress) {
      // Valuing the candidates takes the progress to 0.9; the 1.0 is reported only once the choice
      // is made.
      input.progress(0.9 * static_cast<double>(done) /
                     static_cast<double>(tasks));
    }
  };
  // The tasks share `value` and `pairs` without a lock: both have their full size beforehand, and
  // each task writes only the elements of its own candidates.
  detail::run_tasks(
      tasks, threads,
      [&](std::size_t task) {
        if (!observed) {
          const Scheme scheme = scheme_for(symbols, {found[task]});
          if (adaptive) {
            std::array<double, AA_COUNT> composition{};
            for (std::size_t k = 0; k < AA_COUNT; ++k) {
              composition[k] =
                  static_cast<double>(input.database->composition()[k]);
            }
            // A model that gives no sensitivity counts as 0, so such a pattern stays a candidate
            // but ranks with the lowest.
            value[task] =
                adaptive_model(scheme, composition,
                               static_cast<double>(input.database->letters()),
                               input.max_matches, tables, input.length)
                    .sensitivity.value_or(0.0);
          } else {
            value[task] =
                scheme_statistics(scheme, tables, input.length).sensitivity;
          }
          return;
        }
        const std::size_t end =
            std::min(found.size(), (task + 1) * CANDIDATE_PIECE);
        std::vector<SeedProbe> probes;
        for (std::size_t c = task * CANDIDATE_PIECE; c < end; ++c) {
          const Scheme scheme = scheme_for(symbols, {found[c]});
          if (adaptive) {
            // The index is built on one thread, as is the observer's work below, because the tasks
            // themselves already run on the threads asked for.
            probes.emplace_back(
                std::make_shared<const SchemeIndex>(input.database, scheme, 1),
                input.max_matches);
          } else {
            probes.emplace_back(scheme);
          }
        }
        SeedObserver observer(std::move(probes), {.lowercase = input.lowercase,
                                                  .threads = 1,
                                                  .chance = false,
                                                  .keep_pairs = n > 1});
        for (const Alignment& a : *input.alignments) observer.add(a);
        // The probes were added in the order of the candidates, so candidate c is probe c minus
        // the first of its task: candidate 17, in task 2, is probe 1.
        for (std::size_t c = task * CANDIDATE_PIECE; c < end; ++c) {
          const ObservedCounts counts =
              observer.counts(c - task * CANDIDATE_PIECE);
          value[c] = static_cast<double>(counts.found);
          if (n > 1) pairs[c] = counts.found_pairs;
        }
      },
      report);
  // Pairs found are whole numbers and compare exactly; the model's values are floating point, and
  // small differences between them count as ties.
  const double tie = observed ? 0.0 : PATTERN_TIE;
  // The candidates by value, ties in their order.
  std::vector<std::size_t> order(found.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // The values are compared exactly here, without the tolerance: ties within a tolerance are not
    // transitive, and std::sort needs an order that is.
    if (value[a] != value[b]) return value[a] > value[b];
    return comes_first({found[a]}, {found[b]});
  });
  DesignResult result;
  result.candidates = found.size();
  if (n == 1) {
    // The best, ties within PATTERN_TIE by the order of comes_first.
    std::size_t best = order[0];
    for (const std::size_t c : order) {
      // The values fall along `order`, so the first one clearly below the pattern held ends the
      // scan.
      if (better(value[best], value[c], tie)) break;
      if (comes_first({found[c]}, {found[best]})) best = c;
    }
    result.scheme = scheme_for(symbols, {found[best]});
    result.value = value[best];
    if (input.progress) input.progress(1.0);
    return result;
  }
  // Stage 4: sets of n in the order of `order`, i < j (< k).
  const std::uint64_t most_sets =
      observed ? MAX_DESIGN_SETS : MAX_MODEL_DESIGN_SETS;
  double best_value = -1;
  std::vector<std::vector<std::size_t>> best_set;
  // Members are positions in `order`, not in `found`, and are translated through order[m] on each
  // use. A call counts against the limit before the set is valued.
  const auto evaluate = [&](const std::vector<std::size_t>& members) {
    if (++result.sets > most_sets) {
      throw PlanError(w.set + " " + std::to_string(n) + ": more than " +
                      std::to_string(most_sets) +
                      " sets tried before the best was settled, beyond the "
                      "design's limit; a narrower span or fewer symbols");
    }
    // The members in the order of ties, so that a set is one text.
    std::vector<std::vector<std::size_t>> set;
    for (const std::size_t m : members) set.push_back(found[order[m]]);
    std::sort(set.begin(), set.end(), [](const auto& a, const auto& b) {
      return comes_first({a}, {b});
    });
    double v = 0;
    if (observed) {
      std::uint64_t total = 0;
      const std::size_t words = pairs[order[members[0]]].size();
      for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t bits = 0;
        // The bits are joined so that a pair found by several members counts once. Members with
        // the bits 0110 and 0011 give 0111, 3 pairs, where their own values add up to 4. This
        // needs the members' vectors to be of one length and to number the pairs alike.
        for (const std::size_t m : members) bits |= pairs[order[m]][i];
        total += static_cast<std::uint64_t>(std::popcount(bits));
      }
      v = static_cast<double>(total);
    } else {
      const Scheme scheme = scheme_for(symbols, set);
      if (adaptive) {
        std::array<double, AA_COUNT> composition{};
        for (std::size_t k = 0; k < AA_COUNT; ++k) {
          composition[k] =
              static_cast<double>(input.database->composition()[k]);
        }
        v = adaptive_model(scheme, composition,
                           static_cast<double>(input.database->letters()),
                           input.max_matches, tables, input.length)
                .sensitivity.value_or(0.0);
      } else {
        v = scheme_statistics(scheme, tables, input.length).sensitivity;
      }
    }
    // The first set is taken whatever its value. After that a clearly better one replaces it, and
    // between sets within the tie the one that comes_first puts ahead wins, whichever was tried
    // first.
    if (best_set.empty() || better(v, best_value, tie) ||
        (!better(best_value, v, tie) && comes_first(set, best_set))) {
      best_value = v;
      best_set = set;
    }
  };
  const std::size_t count = order.size();
  const auto v = [&](std::size_t i) { return value[order[i]]; };
  // True only if the best set is clearly above the bound, so sets that could still tie are tried
  // and the order of ties decides. Before the first set nothing is beaten.
  const auto beaten = [&](double bound) {
    return !best_set.empty() && better(best_value, bound, tie);
  };
  // The bound on a set is the sum of its members' own values, since on alignments joined pairs
  // cannot outnumber that sum. `v` falls with its index, so once the best remaining partners fail,
  // later ones do too and the loop can end. With values 60, 45 and 30, n = 2 and a first set worth
  // 100, only that set is tried: 60 + 30 and 45 + 30 are both below 100.
  for (std::size_t i = 0; i + n <= count; ++i) {
    if (beaten(v(i) + v(i + 1) + (n == 3 ? v(i + 2) : 0))) break;
    // The limit on j leaves room for a third member when n is 3, so v(j + 1) is within the array.
    for (std::size_t j = i + 1; j + n - 1 <= count; ++j) {
      if (beaten(v(i) + v(j) + (n == 3 ? v(j + 1) : 0))) break;
      if (n == 2) {
        evaluate({i, j});
        continue;
      }
      for (std::size_t k = j + 1; k < count; ++k) {
        if (beaten(v(i) + v(j) + v(k))) break;
        evaluate({i, j, k});
      }
    }
  }
  // `best_set` is not empty here: there are at least n candidates, and the first set reached is
  // evaluated because nothing can be beaten before it.
  result.scheme = scheme_for(symbols, best_set);
  result.value = best_value;
  if (input.progress) input.progress(1.0);
  return result;
}

}  // namespace raa
