// Reads arbitrary bytes as an alignment file and holds the seeds' numbers on
// what is read to the plain renderings of bench/seeds_plain.hpp: the pairs
// found, in all and by identity decile, against the pair by pair count; the
// chance between alignments against every two offsets; and the model
// sensitivity of the seed against every region enumerated. The seed, the
// alphabet, the reading of lower case, the region and the threads are drawn
// from a hash of the bytes, so that a change anywhere moves them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/reduce/letter_map.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/observed.hpp>

#include "check.hpp"
#include "seeds_plain.hpp"

namespace raa::fuzz {
namespace {

// What the plain counts take in a moment: rows and columns of an
// alignment, and residues for the chance, whose plain count is quadratic.
constexpr std::size_t MAX_ROWS = 24;
constexpr std::size_t MAX_COLUMNS = 160;
constexpr std::size_t MAX_CHANCE_RESIDUES = 1500;

std::string draw_pattern(Draw& draw) {
  const std::size_t span = 1 + draw(10);
  std::string pattern(span, '1');
  for (std::size_t i = 1; i + 1 < span; ++i) {
    if (draw(3) == 0) pattern[i] = '0';
  }
  return pattern;
}

PartitionRow draw_alphabet(Draw& draw) {
  PartitionRow row;
  const auto groups = static_cast<std::int32_t>(1 + draw(20));
  for (std::int32_t& label : row) {
    label = static_cast<std::int32_t>(draw(static_cast<std::uint64_t>(groups)));
  }
  return row;
}

Alignment trimmed(const Alignment& a) {
  Alignment t;
  for (std::size_t r = 0; r < a.rows.size() && r < MAX_ROWS; ++r) {
    t.names.push_back(a.names[r]);
    t.rows.push_back(a.rows[r].substr(0, MAX_COLUMNS));
  }
  return t;
}

void check_observed(const std::vector<Alignment>& alignments,
                    const PartitionRow& row, const std::string& pattern,
                    Lowercase lowercase, unsigned threads) {
  SeedObserver observer(
      {{row, parse_seed(pattern)}},
      {.lowercase = lowercase, .by_identity = true, .threads = threads});
  plain::Observed expected;
  std::vector<std::vector<std::string>> rows;
  std::size_t residues = 0;
  for (const Alignment& a : alignments) {
    observer.add(a);
    const plain::Observed one =
        plain::observed(a.rows, letter_map(row), pattern, lowercase);
    expected.pairs += one.pairs;
    expected.found += one.found;
    for (std::size_t d = 0; d < IDENTITY_DECILES; ++d) {
      expected.decile_pairs[d] += one.decile_pairs[d];
      expected.decile_found[d] += one.decile_found[d];
    }
    rows.push_back(a.rows);
    for (const std::string& r : a.rows) residues += r.size();
  }
  const ObservedCounts counts = observer.counts(0);
  FUZZ_CHECK(counts.pairs == expected.pairs);
  FUZZ_CHECK(counts.found == expected.found);
  FUZZ_CHECK(counts.decile_pairs == expected.decile_pairs);
  FUZZ_CHECK(counts.decile_found == expected.decile_found);
  if (residues <= MAX_CHANCE_RESIDUES) {
    const plain::Chance chance =
        plain::observed_chance(rows, letter_map(row), pattern);
    FUZZ_CHECK(counts.chance_hits == static_cast<double>(chance.hits));
    FUZZ_CHECK(counts.chance_placements ==
               static_cast<double>(chance.placements));
    FUZZ_CHECK(counts.observed_chance().has_value() == (chance.placements > 0));
  }
}

void check_model(const std::string& pattern, Draw& draw) {
  const Seed seed = parse_seed(pattern);
  const std::size_t length = seed.span + draw(13 - seed.span);
  const double match = static_cast<double>(draw(1001)) / 1000;
  const double sensitivity = model_sensitivity(seed, match, length);
  FUZZ_CHECK(std::isfinite(sensitivity) && sensitivity >= 0 &&
             sensitivity <= 1);
  FUZZ_CHECK(std::fabs(sensitivity - plain::sensitivity_by_regions(
                                         pattern, match, length)) <= 1e-13);
}

void check_input(std::string_view text) {
  Draw draw(text);
  const std::string pattern = draw_pattern(draw);
  check_model(pattern, draw);
  std::istringstream in{std::string(text)};
  std::vector<Alignment> read;
  try {
    read = read_alignments(in, "t");
  } catch (const AlignmentError&) {
    return;  // the reader's own target holds its errors to a model
  }
  std::vector<Alignment> alignments;
  for (const Alignment& a : read) alignments.push_back(trimmed(a));
  // One alignment is split in two, so that the chance has unrelated rows.
  if (alignments.size() == 1 && alignments[0].rows.size() > 1) {
    Alignment second;
    Alignment& first = alignments[0];
    const auto half = static_cast<std::ptrdiff_t>(first.rows.size() / 2);
    second.names.assign(first.names.begin() + half, first.names.end());
    second.rows.assign(first.rows.begin() + half, first.rows.end());
    first.names.resize(static_cast<std::size_t>(half));
    first.rows.resize(static_cast<std::size_t>(half));
    alignments.push_back(second);
  }
  const Lowercase lowercase =
      draw(2) == 0 ? Lowercase::insert : Lowercase::aligned;
  const unsigned threads = draw(2) == 0 ? 1U : 3U;
  check_observed(alignments, draw_alphabet(draw), pattern, lowercase, threads);
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
