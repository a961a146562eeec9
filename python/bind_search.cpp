// raa's functions over the search library: the best partition for each
// number of subsets (raa.best_partitions) and the greedy chain
// (raa.greedy_partitions), under the score or the information.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include <raa/data/pair_tables.hpp>
#include <raa/partitions/format.hpp>
#include <raa/search/chosen.hpp>
#include <raa/search/greedy.hpp>
#include <raa/search/information_search.hpp>
#include <raa/search/search.hpp>

#include "bind.hpp"
#include "convert.hpp"
#include "repr.hpp"

namespace raa::python {
namespace {

// A raa.ScoredPartition: a partition a search found, with the objective
// whose value it has.
struct Found {
  ScoredPartition partition;
  Objective objective = Objective::score;
};

double value_of(const Found& f) { return f.partition.score; }

std::string repr_of(const Found& f) {
  return "ScoredPartition(subsets=" + std::to_string(f.partition.subsets) +
         ", objective=" + quoted(objective_name(f.objective)) +
         ", value=" + score_text(value_of(f)) +
         ", partition=" + quoted(subsets_text(f.partition.row)) + ")";
}

// The results whose number of subsets is chosen, as Python objects.
Typed<"list[ScoredPartition]"> found(const std::vector<ScoredPartition>& all,
                                     const Subsets& subsets,
                                     Objective objective) {
  py::list list;
  for (const ScoredPartition& partition : chosen(all, subsets.choice)) {
    list.append(py::cast(Found{partition, objective}));
  }
  return {list};
}

}  // namespace

void bind_search(py::module_& m) {
  py::class_<Found>(m, "ScoredPartition",
                    "A partition found by a search, normalized, with its "
                    "value under the search's objective.")
      .def_property_readonly(
          "subsets", [](const Found& f) { return f.partition.subsets; },
          "The number of subsets.")
      .def_property_readonly(
          "objective",
          [](const Found& f) -> Typed<"Literal['score', 'information']"> {
            return {py::str(objective_name(f.objective))};
          },
          "What the search maximized: 'score' or 'information'.")
      .def_property_readonly(
          "value", &value_of,
          "The value of the partition under the objective, with the "
          "search's tables: eval_partition for 'score', information for "
          "'information'.")
      .def_property_readonly(
          "score",
          [](const Found& f) {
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
         const Threads& threads, const Goal& goal) {
        const PairTables& weights = tables.chosen();
        const SearchOptions options{threads.count, {}};
        std::vector<ScoredPartition> all;
        {
          py::gil_scoped_release release;
          if (goal.objective == Objective::score) {
            all = best_partitions(weights.f, weights.b, options);
          } else {
            // Seconds a k: only those asked for.
            all = best_information_partitions(weights, options,
                                              chosen_counts(subsets.choice));
          }
        }
        return found(all, subsets, goal.objective);
      },
      py::arg("tables") = py::none(), py::kw_only(),
      py::arg("subsets") = py::none(), py::arg("threads") = py::none(),
      py::arg("objective") = "score",
      "For every number of subsets k from 1 to 20, or those of `subsets` "
      "(an int or an iterable of them, each k once whatever its order or "
      "repeats, as raa-search --subsets takes them), the partition into k "
      "subsets with the highest score, or with the highest information for "
      "objective='information', as raa-search --objective finds it, in "
      "increasing k, on `threads` threads (1 to "
      "4096, as raa-search --threads; None or 0: one per core). Other "
      "Python threads run meanwhile. ValueError for tables the information "
      "search cannot take.");
  m.def(
      "greedy_partitions",
      [](const TablesOrNone& tables, const Subsets& subsets, const Goal& goal) {
        const PairTables& weights = tables.chosen();
        std::vector<ScoredPartition> all;
        {
          py::gil_scoped_release release;
          all = greedy_partitions(weights.f, weights.b, goal.objective);
        }
        return found(all, subsets, goal.objective);
      },
      py::arg("tables") = py::none(), py::kw_only(),
      py::arg("subsets") = py::none(), py::arg("objective") = "score",
      "The chain of greedy merges under the score or the information, from "
      "1 to 20 subsets or those of `subsets`, as raa-search --greedy "
      "--objective finds it.");
}

}  // namespace raa::python
