// raa's functions over the search library: the best partition for each
// number of subsets (raa.best_partitions), the greedy chain
// (raa.greedy_partitions) and partitions against the best of their size
// (raa.compare_partitions), under the score, the information or the seeds'
// budget, with the constraints raa-search takes.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include <raa/data/pair_tables.hpp>
#include <raa/partitions/format.hpp>
#include <raa/search/compare.hpp>
#include <raa/search/constraints.hpp>
#include <raa/search/greedy.hpp>
#include <raa/search/search.hpp>
#include <raa/search/unmet_budget.hpp>

#include "bind.hpp"
#include "convert.hpp"
#include "repr.hpp"

namespace raa::python {
namespace {

// A raa.ScoredPartition: a partition a search found, with the objective
// whose value it has.
struct Found {
  // Held by value, so a result in Python does not depend on the vector the search returned.
  ScoredPartition partition;
};

double value_of(const Found& f) { return f.partition.value; }

// The chance has a meaning only under the seeds objective, so any other gives None and not a
// number a caller might use. The explicit optional is needed because a double and nullopt have no
// common type for the conditional.
Typed<"float | None"> chance_of(const Found& f) {
  return float_or_none(f.partition.objective == Objective::seeds
                           ? std::optional<double>(f.partition.chance)
                           : std::nullopt);
}

// The chance is printed under the same condition as chance_of gives one, so the text never shows a
// number for a property that is None.
std::string repr_of(const Found& f) {
  std::string text =
      "ScoredPartition(subsets=" + std::to_string(f.partition.subsets) +
      ", objective=" + quoted(objective_name(f.partition.objective)) +
      ", value=" + score_text(value_of(f));
  if (f.partition.objective == Objective::seeds) {
    text += ", chance=" + score_text(f.partition.chance);
  }
  return text + ", partition=" + quoted(subsets_text(f.partition.row)) + ")";
}

// A BudgetWarning when nothing of the numbers of subsets asked meets the
// seed budget, in the words of raa-search's warning.
void warn_if_unmet(const PairTables& tables, const raa::Goal& goal,
                   const SearchOptions& options,
                   const std::vector<ScoredPartition>& all) {
  // unmet_budget decides whether there is something to say and also words it; an empty optional
  // means no warning. It needs the finished results, so this runs after the search and with the
  // interpreter lock held.
  const auto unmet = unmet_budget(tables, goal, options.constraints, all);
  if (unmet) warn(budget_warning_type, *unmet);
}

// The results, as Python objects.
Typed<"list[ScoredPartition]"> found(const std::vector<ScoredPartition>& all) {
  py::list list;
  for (const ScoredPartition& partition : all) {
    // Each result is copied into a Found, the type bound to Python as ScoredPartition. The order
    // of the search is kept, and an empty vector gives an empty list.
    list.append(py::cast(Found{partition}));
  }
  return {list};
}

// The goal the keywords ask for, by the rule raa-search holds its options
// to (a GoalError is a ValueError with its message).
raa::Goal goal_from(const Goal& objective, const Weight& weight,
                    const Chance& chance) {
  // The names in braces are what the messages call the three settings, so that an error speaks of
  // Python keywords and not of command-line options. The parameter type Goal is the keyword
  // argument of this module, while raa::Goal is the library's goal with the budget worked in.
  return goal_of(objective.objective, weight.value, chance.value,
                 {"weight", "chance", "objective='seeds'"});
}

// The constraints the keywords ask for, checked before the search (a
// ConstraintsError is a ValueError with its message).
SearchOptions options_of(const Apart& apart, const Together& together,
                         const MaxSize& max_size, const Threads& threads) {
  // Puts the keywords into the one structure both searches take. No progress callback is set, so
  // the search has nothing to call back into while the interpreter lock is released.
  SearchOptions options{.constraints = {.apart = apart.letters,
                                        .together = together.groups,
                                        .max_size = max_size.value},
                        .threads = threads.count,
                        .progress = {}};
  // Called for its check alone, with the result dropped: constraints that contradict each other
  // throw here, before a search starts.
  joined_groups(options.constraints);
  return options;
}

// value and chance are those of the partition compared, while best is the value of the other one.
// The objective is read from c.best, which carries it for both.
std::string repr_of(const Comparison& c) {
  std::string text = "Comparison(subsets=" + std::to_string(c.subsets) +
                     ", objective=" + quoted(objective_name(c.best.objective)) +
                     ", value=" + score_text(c.value);
  // As for ScoredPartition, the chance is shown only where it has a meaning. It is the partition's
  // own, which under seeds was the limit for the best.
  if (c.best.objective == Objective::seeds) {
    text += ", chance=" + score_text(c.chance);
  }
  return text + ", best=" + score_text(c.best.value) +
         ", gap=" + score_text(c.gap) +
         ", partition=" + quoted(subsets_text(c.row)) + ")";
}

}  // namespace

void bind_search(py::module_& m) {
  // Registered before Comparison, whose best property returns a Found: pybind11 writes a signature
  // when a function is bound, and names a type by its Python name only if it is registered by
  // then. No constructor is bound, so instances come from the searches.
  py::class_<Found>(m, "ScoredPartition",
                    "A partition found by a search, normalized, with its "
                    "value under the search's objective.")
      .def_property_readonly(
          "subsets", [](const Found& f) { return f.partition.subsets; },
          "The number of subsets.")
      .def_property_readonly(
          "objective",
          [](const Found& f)
              -> Typed<"Literal['score', 'information', 'seeds']"> {
            return {py::str(objective_name(f.partition.objective))};
          },
          "What the search maximized: 'score', 'information' or 'seeds'.")
      .def_property_readonly(
          "value", &value_of,
          "The value of the partition under the objective, with the "
          "search's tables: eval_partition for 'score', information for "
          "'information', the match probability (the sum of the joint "
          "frequencies of the pairs of letters that share a subset) for "
          "'seeds'.")
      .def_property_readonly(
          "chance", &chance_of,
          "Under 'seeds', the chance probability of the partition: the sum "
          "of the background frequencies of the pairs of letters that share "
          "a subset; None under the other objectives.")
      .def_property_readonly(
          "score",
          [](const Found& f) {
            // The warning comes before the value is returned, on each access. The value is that of
            // value_of, so the former name and value cannot differ.
            warn(PyExc_DeprecationWarning,
                 "ScoredPartition.score is value, under its objective; "
                 "score is its former name, kept until the next release");
            return value_of(f);
          },
          "The former name of value, whatever the objective: kept until the "
          "next release, with a DeprecationWarning.")
      .def_property_readonly(
          "row", [](const Found& f) { return row_list(f.partition.row); },
          "The normalized row.")
      .def_property_readonly(
          "partition",
          [](const Found& f) { return subsets_text(f.partition.row); },
          "The partition as a line, its subsets as subsets_text writes them "
          "('AST RQEK ND C G H ILMV FY P W'), as every function taking a "
          "partition takes it.")
      .def("__repr__", [](const Found& f) { return repr_of(f); });
  m.def(
      "best_partitions",
      [](const TablesOrNone& tables, const Subsets& subsets,
         const Threads& threads, const Goal& objective, const Weight& weight,
         const Chance& chance, const Apart& apart, const Together& together,
         const MaxSize& max_size) {
        // The tables, the goal and the options are all settled while the lock is held, so a wrong
        // argument becomes a Python exception before the search begins.
        const PairTables& weights = tables.chosen();
        // Under seeds, weight=2 and chance=0.01 admit only partitions whose chance is at most 0.01
        // ** (1 / 2) = 0.1.
        const raa::Goal goal = goal_from(objective, weight, chance);
        const SearchOptions options =
            options_of(apart, together, max_size, threads);
        // Declared outside the block so that the results outlive it; the block itself ends as soon
        // as the search does, to take the lock back.
        std::vector<ScoredPartition> all;
        {
          // The search works on C++ data only: the tables, the goal, the choice of sizes and the
          // options. Nothing that creates, reads or frees a Python object may be moved into this
          // block.
          py::gil_scoped_release release;
          all = best_partitions(weights, goal, subsets.choice, options);
        }
        // Passes the goal and options the search itself had, so the warning speaks of the same
        // budget and constraints. It runs with the lock held, before the list is made.
        warn_if_unmet(weights, goal, options, all);
        return found(all);
      },
      py::arg("tables") = py::none(), py::kw_only(),
      py::arg("subsets") = py::none(), py::arg("threads") = py::none(),
      py::arg("objective") = "score", py::arg("weight") = py::none(),
      py::arg("chance") = py::none(), py::arg("apart") = py::none(),
      py::arg("together") = py::none(), py::arg("max_size") = py::none(),
      "For every number of subsets k from 1 to 20, or those of `subsets` "
      "(an int or an iterable of them, each k once whatever its order or "
      "repeats, as raa-search --subsets takes them), the partition into k "
      "subsets with the highest score, or with the highest information for "
      "objective='information', or for objective='seeds' with the highest "
      "match among those whose chance s is at most chance ** (1 / weight) "
      "(a seed of `weight` positions making at most `chance` chance hits "
      "per placement pair), as raa-search --objective finds it, in "
      "increasing k, on `threads` threads (1 to 4096, as raa-search "
      "--threads; None or 0: one per core). The constraints hold for every "
      "partition: each letter of `apart` alone, the letters of each group "
      "of `together` (a str, or an iterable of them) in one subset, no "
      "subset larger than `max_size`. A k that no partition meets is left "
      "out; when none is left, a BudgetWarning says why under 'seeds'. "
      "Other Python threads run meanwhile. ValueError for tables the "
      "search cannot take, a budget without objective='seeds' or missing "
      "with it, and constraints that contradict each other.");
  m.def(
      "greedy_partitions",
      [](const TablesOrNone& tables, const Subsets& subsets,
         const Goal& objective, const Weight& weight, const Chance& chance,
         const Apart& apart, const Together& together,
         const MaxSize& max_size) {
        const PairTables& weights = tables.chosen();
        const raa::Goal goal = goal_from(objective, weight, chance);
        // The chain takes no threads keyword, so a default Threads fills the place; the
        // constraints still go through the same check as for best_partitions.
        const SearchOptions options =
            options_of(apart, together, max_size, Threads{});
        std::vector<ScoredPartition> all;
        {
          // Released for the chain as for the full search, with the results again kept in a vector
          // declared outside the block.
          py::gil_scoped_release release;
          all = greedy_partitions(weights, goal, subsets.choice, options);
        }
        // A chain can miss sizes that a full search would fill, yet the test is the same one: it
        // looks at what this call found.
        warn_if_unmet(weights, goal, options, all);
        return found(all);
      },
      py::arg("tables") = py::none(), py::kw_only(),
      py::arg("subsets") = py::none(), py::arg("objective") = "score",
      py::arg("weight") = py::none(), py::arg("chance") = py::none(),
      py::arg("apart") = py::none(), py::arg("together") = py::none(),
      py::arg("max_size") = py::none(),
      "The chain of greedy merges under the objective, from 1 to 20 "
      "subsets or those of `subsets`, as raa-search --greedy finds it: "
      "from the finest partition the constraints allow, the merges they "
      "allow, and under 'seeds' those within the budget only; the k the "
      "chain does not reach are left out, with best_partitions' "
      "BudgetWarning when none is left. The keywords are "
      "best_partitions'.");

  // The plain fields are read straight from the C++ object, while partition, chance and best are
  // worked out at each access. With a best value of 0.52 and a value of 0.50, gap is 0.02.
  py::class_<Comparison>(m, "Comparison",
                         "A partition beside the best partition of its size "
                         "under an objective, as raa-search --compare "
                         "holds each line of an alphabet file.")
      .def_readonly("subsets", &Comparison::subsets, "The number of subsets.")
      .def_property_readonly(
          "partition", [](const Comparison& c) { return subsets_text(c.row); },
          "The partition compared, normalized, as a line.")
      .def_readonly("value", &Comparison::value,
                    "Its value under the objective: the score, the "
                    "information or the match.")
      .def_property_readonly(
          "chance", [](const Comparison& c) -> Typed<"float | None"> {
            // Tests the objective held in c.best but returns c.chance, the chance of the partition
            // compared; that of the best one is best.chance.
            return float_or_none(c.best.objective == Objective::seeds
                                     ? std::optional<double>(c.chance)
                                     : std::nullopt);
          },
          "Under 'seeds', its chance; None under the other objectives.")
      .def_property_readonly(
          "best", [](const Comparison& c) { return Found{c.best}; },
          "The best partition of its size, under 'seeds' among those whose "
          "chance is at most its own (so, for any seed weight, as many chance "
          "hits).")
      .def_readonly("gap", &Comparison::gap,
                    "best.value - value: what the partition falls short of "
                    "the best by, 0 for a partition at the best.")
      .def("__repr__", [](const Comparison& c) { return repr_of(c); });
  m.def(
      "compare_partitions",
      [](const Arg<PartitionList, "partitions">& partitions,
         const TablesOrNone& tables, const Goal& objective,
         const Threads& threads) {
        const PairTables& weights = tables.chosen();
        // Copies the labels out of the arguments into the plain rows the library takes. The order
        // is kept and a repeated partition stays repeated, so the results can be matched to the
        // input by place.
        std::vector<PartitionRow> rows;
        for (const Partition& p : partitions.items) rows.push_back(p.labels);
        std::vector<Comparison> compared;
        {
          py::gil_scoped_release release;
          // Only the thread count is set, so the best partition is sought without constraints,
          // even where the one compared would break those of an earlier search. The options hold
          // no Python object, so they can be made while the lock is released.
          SearchOptions options;
          options.threads = threads.count;
          compared =
              compare_partitions(rows, weights, objective.objective, options);
        }
        // Returned as a plain vector: the conversion from pybind11/stl.h makes the list after the
        // lambda ends, when the lock is held again.
        return compared;
      },
      py::arg("partitions"), py::arg("tables") = py::none(), py::kw_only(),
      py::arg("objective") = "score", py::arg("threads") = py::none(),
      "Each partition beside the best partition of its number of subsets, "
      "as raa-search --compare finds it: under 'score' or 'information' "
      "the best of its size, under 'seeds' the best whose chance is at "
      "most the partition's own, which needs no budget. A list of "
      "Comparison, in the order of `partitions`.");
}

}  // namespace raa::python
