// raa's functions over the seeds library: what a seed and an alphabet give
// a k-mer search by the model (raa.seed_statistics, raa.SeedStatistics) and
// on alignments (raa.observed_seeds, raa.ObservedSeeds), the numbers of
// raa-seeds.
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <raa/io/file_input.hpp>
#include <raa/partitions/format.hpp>
#include <raa/search/search.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/observed.hpp>

#include "bind.hpp"
#include "convert.hpp"
#include "repr.hpp"

namespace raa::python {
namespace {

// raa.SeedStatistics: an alphabet with its seed under the model.
struct Statistics {
  std::string alphabet;  // subsets_text of the normalized row
  std::int32_t subsets = 0;
  SeedProbabilities probabilities;
  std::optional<Seed> seed;  // none where the chance budget is out of reach
  double chance_hits = 0;
  double sensitivity = 0;
  std::size_t length = 0;
};

// raa.ObservedSeeds: what the seed found on alignments.
struct Observed {
  std::string alphabet;
  Seed seed;
  ObservedCounts counts;
  bool by_identity = false;
  std::vector<std::string> files;
  std::size_t alignments = 0;
};

constexpr const char* DECILES[IDENTITY_DECILES] = {
    "0-10",  "10-20", "20-30", "30-40", "40-50",
    "50-60", "60-70", "70-80", "80-90", "90-100"};

PyObject* identity_decile_type = nullptr;

py::object identity_decile_class() {
  const py::object type =
      py::module_::import("collections")
          .attr("namedtuple")(
              "IdentityDecile",
              py::make_tuple("identity", "pairs", "found", "observed"),
              py::arg("module") = "raa");
  type.attr("__doc__") =
      "The pairs of one identity decile, as raa-seeds --by-identity gives "
      "them: the decile ('20-30': from 20% up to, not including, 30%; "
      "'90-100' includes 100%), the pairs, those found, and found / pairs "
      "(None without pairs).";
  return type;
}

unsigned threads_of(const Threads& threads) {
  return threads.count != 0 ? threads.count
                            : std::max(1U, std::thread::hardware_concurrency());
}

Seed seed_of(const std::string& text) {
  try {
    return parse_seed(text);
  } catch (const SeedError& e) {
    throw py::value_error("seed " + quoted(text) + ": " + e.what());
  }
}

std::size_t length_of(const Whole<"length">& length) {
  if (!length.value || *length.value < 1 ||
      *length.value > static_cast<long long>(MAX_REGION_LENGTH)) {
    throw py::value_error(
        "length is from 1 to " + std::to_string(MAX_REGION_LENGTH) + ", not " +
        (length.value ? std::to_string(*length.value) : "beyond a long long"));
  }
  return static_cast<std::size_t>(*length.value);
}

std::string repr_of(const Statistics& s) {
  const auto seed_number = [&s](double value) {
    return s.seed ? number(value) : std::string("None");
  };
  return "SeedStatistics(alphabet=" + quoted(s.alphabet) +
         ", seed=" + (s.seed ? quoted(s.seed->text()) : "None") +
         ", match=" + number(s.probabilities.match) +
         ", chance=" + number(s.probabilities.chance) +
         ", chance_hits=" + seed_number(s.chance_hits) +
         ", sensitivity=" + seed_number(s.sensitivity) +
         ", length=" + std::to_string(s.length) + ")";
}

std::string optional_number(const std::optional<double>& value) {
  return value ? number(*value) : "None";
}

std::string repr_of(const Observed& o) {
  return "ObservedSeeds(alphabet=" + quoted(o.alphabet) +
         ", seed=" + quoted(o.seed.text()) +
         ", pairs=" + std::to_string(o.counts.pairs) +
         ", found=" + std::to_string(o.counts.found) +
         ", observed=" + optional_number(o.counts.observed()) +
         ", observed_chance=" + optional_number(o.counts.observed_chance()) +
         ")";
}

// A count the library holds as a double, exact below 2^53, as an int.
py::int_ whole(double count) { return py::int_(py::float_(count)); }

}  // namespace

void bind_seeds(py::module_& m) {
  identity_decile_type = identity_decile_class().release().ptr();
  m.attr("IdentityDecile") = py::handle(identity_decile_type);
  m.attr("MAX_SEED_SPAN") = MAX_SEED_SPAN;
  m.attr("MAX_SEED_ZEROS") = MAX_SEED_ZEROS;
  m.attr("MAX_REGION_LENGTH") = MAX_REGION_LENGTH;

  py::class_<Statistics>(
      m, "SeedStatistics",
      "What an alphabet with a seed gives a k-mer search by the model, as "
      "the model columns of raa-seeds.")
      .def_readonly("alphabet", &Statistics::alphabet,
                    "The alphabet as a line, its subsets as subsets_text "
                    "writes them.")
      .def_readonly("subsets", &Statistics::subsets, "Its number of subsets.")
      .def_property_readonly(
          "seed", [](const Statistics& s) -> Typed<"str | None"> {
            if (!s.seed) return {py::none()};
            return {py::str(s.seed->text())};
          },
          "The seed as a pattern of 1 and 0; None where no weight up to "
          "MAX_SEED_SPAN meets the chance asked for.")
      .def_property_readonly(
          "weight", [](const Statistics& s) -> Typed<"int | None"> {
            if (!s.seed) return {py::none()};
            return {py::int_(s.seed->weight())};
          },
          "The seed's weight, its number of 1s; None without a seed.")
      .def_property_readonly(
          "span", [](const Statistics& s) -> Typed<"int | None"> {
            if (!s.seed) return {py::none()};
            return {py::int_(s.seed->span)};
          },
          "The seed's span, its length; None without a seed.")
      .def_property_readonly(
          "match", [](const Statistics& s) { return s.probabilities.match; },
          "p: the sum of the joint frequencies over the ordered pairs of "
          "letters in one group.")
      .def_property_readonly(
          "chance", [](const Statistics& s) { return s.probabilities.chance; },
          "s: the same sum of the background frequencies.")
      .def_property_readonly(
          "chance_hits",
          [](const Statistics& s) {
            return float_or_none(s.seed ? std::optional(s.chance_hits)
                                        : std::nullopt);
          },
          "s^w: the chance that one placement on two unrelated sequences "
          "hits; None without a seed.")
      .def_property_readonly(
          "sensitivity",
          [](const Statistics& s) {
            return float_or_none(s.seed ? std::optional(s.sensitivity)
                                        : std::nullopt);
          },
          "The model sensitivity: the chance that some placement hits in an "
          "ungapped homologous region of `length` columns, each matching "
          "with probability p; None without a seed.")
      .def_readonly("length", &Statistics::length,
                    "The region's length in columns.")
      .def("__repr__", [](const Statistics& s) { return repr_of(s); });

  m.def(
      "seed_statistics",
      [](const Partition& alphabet, const StrOrNone& seed,
         const TablesOrNone& tables, const Whole<"length">& length,
         const RealOrNone<"chance">& chance,
         const WholeOrNone<"patterns">& patterns, const Threads& threads) {
        if (seed.bytes && chance.given) {
          throw py::value_error(
              "seed and chance cannot be given together: chance chooses the "
              "seed");
        }
        if (!seed.bytes && !chance.given) {
          throw py::value_error("seed_statistics needs a seed or chance");
        }
        if (chance.given && !(chance.value > 0 && chance.value < 1)) {
          throw py::value_error(
              "chance is a number between 0 and 1, both left out, not " +
              number(chance.value));
        }
        if (patterns.given && !chance.given) {
          throw py::value_error("patterns needs chance");
        }
        const std::size_t columns = length_of(length);
        if (patterns.given &&
            (!patterns.value || *patterns.value < 1 ||
             *patterns.value > static_cast<long long>(MAX_SEED_SPAN))) {
          throw py::value_error("patterns is from 1 to " +
                                std::to_string(MAX_SEED_SPAN) + ", not " +
                                (patterns.value
                                     ? std::to_string(*patterns.value)
                                     : "beyond a long long"));
        }
        std::optional<std::size_t> span;
        if (patterns.given) span = static_cast<std::size_t>(*patterns.value);
        if (span && *span > columns) {
          throw py::value_error("patterns " + std::to_string(*span) +
                                " spans more than length " +
                                std::to_string(columns));
        }
        Statistics s;
        // An alphabet line that names no letter puts every residue in one
        // group: a ValueError, as raa-seeds refuses it.
        reducing_labels(alphabet);
        const PartitionRow row = alphabet.normalized();
        s.alphabet = subsets_text(row);
        s.subsets = subset_count(row);
        s.probabilities = seed_probabilities(row, tables.chosen());
        s.length = columns;
        if (seed.bytes) {
          s.seed = seed_of(*seed.bytes);
        } else if (const auto weight = weight_for_budget(s.probabilities.chance,
                                                         chance.value)) {
          if (span && *span > *weight) {
            if (const auto refused =
                    pattern_search_refused(*weight, *span, columns)) {
              throw py::value_error("patterns=" + std::to_string(*span) + ": " +
                                    *refused);
            }
          }
          if (*weight > columns) {
            throw py::value_error(
                "length " + std::to_string(columns) + " is below the span " +
                std::to_string(*weight) + " of the seed chance gives");
          }
          py::gil_scoped_release release;
          s.seed = seed_for_budget(s.probabilities, chance.value, span, columns,
                                   threads_of(threads));
        }
        if (s.seed && s.seed->span > columns) {
          throw py::value_error("length " + std::to_string(columns) +
                                " is below the span " +
                                std::to_string(s.seed->span) + " of seed " +
                                quoted(s.seed->text()));
        }
        if (s.seed) {
          py::gil_scoped_release release;
          s.chance_hits = chance_hits(s.probabilities.chance, s.seed->weight());
          s.sensitivity =
              model_sensitivity(*s.seed, s.probabilities.match, columns);
        }
        return s;
      },
      py::arg("alphabet"), py::arg("seed") = py::none(),
      py::arg("tables") = py::none(),
      py::arg("length") = static_cast<long long>(64), py::kw_only(),
      py::arg("chance") = py::none(), py::arg("patterns") = py::none(),
      py::arg("threads") = py::none(),
      "The model's numbers of an alphabet (a line or a row) with a seed, as "
      "raa-seeds gives them: p and s under the tables (BLOSUM62's without), "
      "s^w, and the exact sensitivity in a region of `length` columns (1 to "
      "MAX_REGION_LENGTH, at least the span). The seed is a pattern of 1 "
      "and 0, first and last 1, span up to MAX_SEED_SPAN with at most "
      "MAX_SEED_ZEROS 0s; or, with chance= in place of a seed, the "
      "contiguous seed of the smallest weight w with s^w <= chance (None "
      "where no weight up to 32 does), and with patterns= as well the best "
      "pattern of that weight with a span up to `patterns` by the "
      "sensitivity, found among all of them on `threads` threads (None or "
      "0: one per core), as raa-seeds --chance --patterns.");

  py::class_<Observed>(
      m, "ObservedSeeds",
      "What a seed found on alignments, as the observed columns of "
      "raa-seeds: the pairs of sequences of each alignment it finds, and "
      "its hits between sequences of different alignments.")
      .def_readonly("alphabet", &Observed::alphabet,
                    "The alphabet as a line, its subsets as subsets_text "
                    "writes them.")
      .def_property_readonly(
          "seed", [](const Observed& o) { return o.seed.text(); },
          "The seed as a pattern of 1 and 0.")
      .def_property_readonly(
          "files", [](const Observed& o) -> Typed<"list[str]"> {
            py::list files;
            for (const std::string& file : o.files) files.append(text_of(file));
            return {files};
          },
          "The files read, as named in messages.")
      .def_readonly("alignments", &Observed::alignments,
                    "The alignments read, over all files.")
      .def_property_readonly(
          "pairs", [](const Observed& o) { return o.counts.pairs; },
          "The pairs of sequences of one alignment, each counted once, over "
          "all alignments.")
      .def_property_readonly(
          "found", [](const Observed& o) { return o.counts.found; },
          "The pairs on which some placement of the seed hits: span columns "
          "of residue against residue in their pairwise alignment (no gap, "
          "no insert residue), in one group at every 1.")
      .def_property_readonly(
          "observed",
          [](const Observed& o) { return float_or_none(o.counts.observed()); },
          "found / pairs.")
      .def_property_readonly(
          "chance_hits", [](const Observed& o) -> Typed<"int"> {
            return {whole(o.counts.chance_hits)};
          },
          "The placements that hit between sequences of different "
          "alignments, gaps removed, at every two offsets.")
      .def_property_readonly(
          "chance_placements", [](const Observed& o) -> Typed<"int"> {
            return {whole(o.counts.chance_placements)};
          },
          "The placements between sequences of different alignments.")
      .def_property_readonly(
          "observed_chance",
          [](const Observed& o) {
            return float_or_none(o.counts.observed_chance());
          },
          "chance_hits / chance_placements, the estimate of the model's s^w; "
          "None with a single alignment.")
      .def_property_readonly(
          "by_identity",
          [](const Observed& o) -> Typed<"list[IdentityDecile]"> {
            py::list deciles;
            if (!o.by_identity) return {deciles};
            const py::handle decile(identity_decile_type);
            for (std::size_t d = 0; d < IDENTITY_DECILES; ++d) {
              deciles.append(decile(DECILES[d], o.counts.decile_pairs[d],
                                    o.counts.decile_found[d],
                                    float_or_none(o.counts.observed(d))));
            }
            return {deciles};
          },
          "With by_identity=True, the ten identity deciles of the pairs, "
          "0-10 to 90-100 (IdentityDecile); empty otherwise.")
      .def("__repr__", [](const Observed& o) { return repr_of(o); });

  m.def(
      "observed_seeds",
      [](const Partition& alphabet, const Text& seed, const Paths& alignments,
         const Flag<"by_identity">& by_identity,
         const LowercaseReading& lowercase, const Threads& threads) {
        if (alignments.files.empty()) {
          throw py::value_error("no alignment file given");
        }
        Observed o;
        // An alphabet line that names no letter puts every residue in one
        // group: a ValueError, as raa-seeds refuses it.
        reducing_labels(alphabet);
        const PartitionRow row = alphabet.normalized();
        o.alphabet = subsets_text(row);
        o.seed = seed_of(seed.bytes);
        o.by_identity = by_identity.value;
        std::vector<LoneAlignment> lone;
        {
          py::gil_scoped_release release;
          SeedObserver observer({{row, o.seed}},
                                {.lowercase = lowercase.lowercase,
                                 .by_identity = by_identity.value,
                                 .threads = threads_of(threads)});
          for (const std::string& path : alignments.files) {
            InputFile file(path,
                           {.dash_is_standard_input = true, .gzip = true});
            observer.add_file(file.stream(), file.name());
            o.files.push_back(file.name());
          }
          observer.require_pairs();
          o.counts = observer.counts(0);
          o.alignments = observer.alignments();
          lone = observer.lone_alignments();
        }
        for (const LoneAlignment& a : lone) {
          warn(PyExc_UserWarning, lone_alignment_warning(a));
        }
        return o;
      },
      py::arg("alphabet"), py::arg("seed"), py::arg("alignments"),
      py::arg("by_identity") = false, py::kw_only(),
      py::arg("lowercase") = "insert", py::arg("threads") = py::none(),
      "What the seed finds with the alphabet on alignments (Stockholm or "
      "aligned FASTA files, gzip or not, '-' for standard input), as "
      "raa-seeds counts them: the pairs of sequences of each alignment "
      "found (by identity decile too with by_identity=True), and the "
      "placements that hit between sequences of different alignments. "
      "Lower case is read as insert residues (lowercase='insert'), which "
      "break every placement over them, or as upper case "
      "(lowercase='aligned'). An alignment of one sequence has no pair: a "
      "UserWarning among others, a ValueError alone. On `threads` threads "
      "(None or 0: one per core).");
}

}  // namespace raa::python
