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

std::string repr_of(const ScoredPartition& s) {
  return "ScoredPartition(subsets=" + std::to_string(s.subsets) +
         ", score=" + score_text(s.score) +
         ", partition=" + quoted(subsets_text(s.row)) + ")";
}

}  // namespace

void bind_search(py::module_& m) {
  py::class_<ScoredPartition>(m, "ScoredPartition",
                              "A partition found by a search, normalized, "
                              "with its score.")
      .def_readonly("subsets", &ScoredPartition::subsets,
                    "The number of subsets.")
      .def_readonly("score", &ScoredPartition::score,
                    "The value of the row under the search's objective "
                    "with its tables: eval_partition, or information.")
      .def_property_readonly(
          "row", [](const ScoredPartition& s) { return row_list(s.row); },
          "The normalized row.")
      .def_property_readonly(
          "partition",
          [](const ScoredPartition& s) { return subsets_text(s.row); },
          "subsets_text of the row.")
      .def("__repr__", [](const ScoredPartition& s) { return repr_of(s); });
  m.def(
      "best_partitions",
      [](const TablesOrNone& tables, const Subsets& subsets,
         const Threads& threads,
         const Goal& goal) -> Typed<"list[ScoredPartition]"> {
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
        return {py::cast(chosen(all, subsets.choice))};
      },
      py::arg("tables") = py::none(), py::kw_only(),
      py::arg("subsets") = py::none(), py::arg("threads") = 0,
      py::arg("objective") = "score",
      "For every number of subsets k from 1 to 20, or those of `subsets`, "
      "the partition into k subsets with the highest score, or with the "
      "highest information for objective='information', as raa-search "
      "--objective finds it, in increasing k, on `threads` threads (0: one "
      "per core). Other Python threads run meanwhile. ValueError for tables "
      "the information search cannot take.");
  m.def(
      "greedy_partitions",
      [](const TablesOrNone& tables, const Subsets& subsets,
         const Goal& goal) -> Typed<"list[ScoredPartition]"> {
        const PairTables& weights = tables.chosen();
        std::vector<ScoredPartition> all;
        {
          py::gil_scoped_release release;
          all = greedy_partitions(weights.f, weights.b, goal.objective);
        }
        return {py::cast(chosen(all, subsets.choice))};
      },
      py::arg("tables") = py::none(), py::kw_only(),
      py::arg("subsets") = py::none(), py::arg("objective") = "score",
      "The chain of greedy merges under the score or the information, from "
      "1 to 20 subsets or those of `subsets`, as raa-search --greedy "
      "--objective finds it.");
}

}  // namespace raa::python
