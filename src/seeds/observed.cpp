// The counts of observed.hpp: for each alignment, the stages of
// observed_stages.hpp in turn (residues here, then windows, pairs, identity
// deciles and chance in files of their own), and for an adaptive probe the
// matches of every query residue from the index, before its windows.
#include <algorithm>
#include <bit>
#include <limits>

#include <raa/io/error.hpp>
#include <raa/reduce/letter_map.hpp>
#include <raa/seeds/observed.hpp>

#include "base/tasks.hpp"
#include "seeds/observed_stages.hpp"

namespace raa {
namespace detail {

// Builds three tables from a byte to its group. They differ in what they leave out: aligned
// follows the lowercase option, chance takes letters of either case whatever that option says, and
// seeded knows the amino acids of AA alone, even for a free symbol.
SymbolCodes symbol_codes(const SeedSymbol& symbol, Lowercase lowercase) {
  SymbolCodes codes;
  // Groups are numbered from 0, so the largest number plus one is their count; the grouping must
  // not be empty.
  codes.groups = static_cast<std::size_t>(*std::max_element(
                     symbol.grouping.begin(), symbol.grouping.end())) +
                 1;
  codes.aligned.fill(NO_GROUP);
  codes.chance.fill(NO_GROUP);
  codes.seeded.fill(NO_GROUP);
  if (symbol.free()) {
    // Any residue, X and other bytes too; gaps never come here.
    codes.aligned.fill(0);
    codes.chance.fill(0);
  } else {
    // A letter goes through the letter map first and takes the group of the amino acid it is
    // mapped to; one mapped to none keeps NO_GROUP.
    const LetterMap letters = letter_map(symbol.grouping);
    for (std::size_t i = 0; i < LETTER_COUNT; ++i) {
      const int k = letter_index(letters[i]);
      const std::uint8_t group =
          k == NOT_A_LETTER ? NO_GROUP
                            : static_cast<std::uint8_t>(
                                  symbol.grouping[static_cast<std::size_t>(k)]);
      const auto upper = static_cast<unsigned char>('A' + i);
      const auto lower = static_cast<unsigned char>('a' + i);
      codes.aligned[upper] = group;
      codes.aligned[lower] = group;
      codes.chance[upper] = group;
      codes.chance[lower] = group;
    }
  }
  // Comes after the groups are filled in, as it overwrites those of the lowercase letters, for
  // free symbols too. The chance table is left alone.
  if (lowercase == Lowercase::insert) {
    for (char c = 'a'; c <= 'z'; ++c) {
      codes.aligned[static_cast<unsigned char>(c)] = INSERT;
    }
  }
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    const auto group = static_cast<std::uint8_t>(symbol.grouping[k]);
    codes.seeded[static_cast<unsigned char>(AA[k])] = group;
    codes.seeded[static_cast<unsigned char>(AA[k] - 'A' + 'a')] = group;
  }
  return codes;
}

// Lays the residues of all rows end to end without gaps, each with its column. Those of row i are
// at start[i] up to, not including, start[i + 1]: the rows A-C and -G- give the columns 0, 2, 1
// and the starts 0, 2, 3.
Residues residues_of(const Alignment& alignment) {
  Residues r;
  r.rows = alignment.rows.size();
  r.columns = alignment.columns();
  // Columns are stored in 32 bits below; this check keeps that cast from cutting them off.
  if (r.columns > std::numeric_limits<std::uint32_t>::max() ||
      r.rows > std::numeric_limits<std::uint32_t>::max()) {
    throw SeedError("an alignment beyond 2^32 rows or columns");
  }
  r.start.reserve(r.rows + 1);
  r.start.push_back(0);
  for (const std::string& row : alignment.rows) {
    if (row.size() != r.columns) {
      throw SeedError("alignment rows of unequal length");
    }
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (is_gap(row[c])) continue;
      r.column.push_back(static_cast<std::uint32_t>(c));
      r.byte.push_back(static_cast<unsigned char>(row[c]));
    }
    // Pushed for a row of gaps alone too, which gets two equal starts, so that start has rows + 1
    // entries.
    r.start.push_back(r.column.size());
  }
  return r;
}

}  // namespace detail

namespace {

using detail::Classes;
using detail::PatternCodes;
using detail::Residues;
using detail::SymbolCodes;

// Rows of queries handed to one task at a time.
constexpr std::size_t QUERY_ROW_PIECE = 4;

}  // namespace

// The scheme is read through adaptive, which must not be null, before the move empties it. Members
// are initialised in the order of their declaration, not of this list, so scheme has to stay
// declared ahead of index.
SeedProbe::SeedProbe(std::shared_ptr<const SchemeIndex> adaptive,
                     std::uint64_t max_matches_)
    : scheme(adaptive->scheme()),
      index(std::move(adaptive)),
      max_matches(max_matches_) {
  if (max_matches == 0) {
    throw SeedError("an adaptive match occurs at most M times, M from 1");
  }
}

// Without pairs there is no share to give, which is not the same as a share of 0.
std::optional<double> ObservedCounts::observed() const {
  if (pairs == 0) return std::nullopt;
  return static_cast<double>(found) / static_cast<double>(pairs);
}

// A decile out of range throws from at() before the unchecked accesses below.
std::optional<double> ObservedCounts::observed(std::size_t decile) const {
  if (decile_pairs.at(decile) == 0) return std::nullopt;
  return static_cast<double>(decile_found[decile]) /
         static_cast<double>(decile_pairs[decile]);
}

// The sum of the patterns' own rates, not the rate of the pooled counts: 2 hits in 100 placements
// and 3 in 50 give 0.02 + 0.06 = 0.08, not 5 / 150. As a sum over patterns it can exceed 1.
std::optional<double> ObservedCounts::observed_chance() const {
  if (chance_placements == 0) return std::nullopt;
  double sum = 0;
  for (std::size_t p = 0; p < pattern_hits.size(); ++p) {
    // A pattern without placements adds nothing; dividing would make the whole sum NaN.
    if (pattern_placements[p] > 0)
      sum += pattern_hits[p] / pattern_placements[p];
  }
  return sum;
}

// Occurrences per query residue, those without a match included, and summed over the patterns.
std::optional<double> ObservedCounts::cost() const {
  if (query_residues == 0) return std::nullopt;
  return static_cast<double>(occurrences) / static_cast<double>(query_residues);
}

// Averaged over the matches alone: residues without one do not pull the mean down.
std::optional<double> ObservedCounts::mean_length() const {
  if (matches == 0) return std::nullopt;
  return static_cast<double>(match_lengths) / static_cast<double>(matches);
}

struct SeedObserver::State {
  struct Probe {
    SeedProbe probe;
    // Stable addresses: the patterns' codes point into `symbols`.
    std::vector<std::unique_ptr<SymbolCodes>> symbols;
    std::vector<PatternCodes> patterns;
    ObservedCounts counts;
    // One counter per pattern, in the same order, and none unless the chance option is set.
    std::vector<std::unique_ptr<detail::KeyCounter>> keys;  // fixed only
    // The place of that alignment's first pair in the bits of found_pairs.
    std::uint64_t pairs_before = 0;  // of the alignment being added
  };
  ObservedOptions options;
  std::vector<Probe> probes;
  std::size_t alignments = 0;
  // Holds every alignment of fewer than two rows; require_pairs compares its size with alignments.
  std::vector<LoneAlignment> lone;
  std::vector<CountedFile> files;
};

SeedObserver::SeedObserver(std::vector<SeedProbe> probes,
                           const ObservedOptions& options)
    : state_(std::make_unique<State>()) {
  state_->options = options;
  for (SeedProbe& probe : probes) {
    check_scheme(probe.scheme);
    State::Probe p{std::move(probe), {}, {}, {}, {}};
    // Taken from p, since the scheme of probe has just been moved away.
    const Scheme& scheme = p.probe.scheme;
    for (const SeedSymbol& symbol : scheme.symbols) {
      p.symbols.push_back(std::make_unique<SymbolCodes>(
          detail::symbol_codes(symbol, options.lowercase)));
    }
    for (const std::vector<std::uint8_t>& pattern : scheme.patterns) {
      PatternCodes codes;
      for (std::size_t j = 0; j < pattern.size(); ++j) {
        // A plain pointer into p.symbols; it stays valid when p is moved into the state, because
        // the unique_ptr moves and the table does not.
        codes.positions.push_back(p.symbols[pattern[j]].get());
        // Free symbols take any residue, so they are no part of the key: a pattern with a free
        // symbol in the middle of three has the keyed positions 0 and 2.
        if (!scheme.symbols[pattern[j]].free()) codes.keyed.push_back(j);
      }
      p.patterns.push_back(std::move(codes));
    }
    // Runs once p.patterns is complete, as a vector that grows may move its elements. Moving p
    // later leaves them in place.
    if (!p.probe.index && options.chance) {
      for (const PatternCodes& codes : p.patterns) {
        p.keys.push_back(detail::key_counter(codes));
      }
    }
    p.counts.pattern_hits.assign(scheme.patterns.size(), 0);
    p.counts.pattern_placements.assign(scheme.patterns.size(), 0);
    state_->probes.push_back(std::move(p));
  }
}

// Defaulted here, where State is complete: the unique_ptr needs its full definition to delete it.
SeedObserver::~SeedObserver() = default;
SeedObserver::SeedObserver(SeedObserver&&) noexcept = default;
SeedObserver& SeedObserver::operator=(SeedObserver&&) noexcept = default;

void SeedObserver::add_file(std::istream& in, std::string_view name) {
  AlignmentReader reader(in, name);
  Alignment alignment;
  while (reader.next(alignment)) add(alignment, name);
}

// The empty name stands for no file; messages about such an alignment then carry no location.
void SeedObserver::add(const Alignment& alignment) { add(alignment, ""); }

namespace {

// The adaptive match of every residue of every row, for each pattern, and
// what they cost.
std::vector<std::vector<std::uint32_t>> adaptive_lengths(const Residues& r,
                                                         const SeedProbe& probe,
                                                         ObservedCounts& counts,
                                                         unsigned threads) {
  // Gaps are already gone, so a match runs across them: the row AC--DE is looked up as ACDE.
  std::vector<std::uint8_t> codes(r.byte.size());
  for (std::size_t k = 0; k < r.byte.size(); ++k) {
    codes[k] = SEEDED_LETTERS[r.byte[k]];
  }
  const std::size_t patterns = probe.scheme.patterns.size();
  // A length of 0 means that the residue has no match.
  std::vector<std::vector<std::uint32_t>> lengths(
      patterns, std::vector<std::uint32_t>(r.byte.size(), 0));
  const std::size_t pieces = (r.rows + QUERY_ROW_PIECE - 1) / QUERY_ROW_PIECE;
  // Each task writes to its own part and to the lengths of its own rows, so the tasks need no
  // lock.
  std::vector<ObservedCounts> parts(pieces);
  detail::run_tasks(
      pieces, threads,
      [&](std::size_t piece) {
        ObservedCounts& part = parts[piece];
        const std::size_t end = std::min(r.rows, (piece + 1) * QUERY_ROW_PIECE);
        for (std::size_t row = piece * QUERY_ROW_PIECE; row < end; ++row) {
          const std::size_t row_end = r.start[row + 1];
          for (std::size_t k = r.start[row]; k < row_end; ++k) {
            for (std::size_t p = 0; p < patterns; ++p) {
              // The length passed ends at the row's end; the next row follows directly in codes,
              // and a match must not run into it.
              const AdaptiveMatch match = probe.index->adaptive(
                  p, codes.data() + k, row_end - k, probe.max_matches);
              if (match.count == 0) continue;
              lengths[p][k] = match.length;
              part.occurrences += match.count;
              ++part.matches;
              part.match_lengths += match.length;
            }
          }
        }
      },
      [] {});
  // Added once, not once per pattern, so the cost of a scheme is that of all its patterns
  // together.
  counts.query_residues += r.byte.size();
  for (const ObservedCounts& part : parts) {
    counts.occurrences += part.occurrences;
    counts.matches += part.matches;
    counts.match_lengths += part.match_lengths;
  }
  return lengths;
}

// The found pairs of one alignment's blocks into the bits of all pairs,
// the alignment's first pair at `first`.
void keep_pairs(const std::vector<detail::BlockCounts>& blocks,
                std::size_t rows, std::uint64_t first,
                std::vector<std::uint64_t>& bits) {
  // Pairs are numbered by their larger row b, then by a: (a, b) has the number b(b - 1) / 2 + a.
  // With four rows (1, 3) is 4 and (2, 3) is 5, the last of six.
  const std::uint64_t end = first + std::uint64_t{rows} * (rows - 1) / 2;
  // Growing keeps the bits of earlier alignments, whose last word this one may share.
  bits.resize((end + 63) / 64, 0);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::size_t a0 = i * detail::BLOCK;
    for (std::size_t b = a0 + 1; b < rows; ++b) {
      // The masks start at row a0 + 1, and bit k of a mask stands for the row a0 + k.
      std::uint64_t mask = blocks[i].masks[b - a0 - 1];
      std::uint64_t at = first + std::uint64_t{b} * (b - 1) / 2 + a0;
      while (mask != 0) {
        const int k = std::countr_zero(mask);
        const std::uint64_t bit = at + static_cast<std::uint64_t>(k);
        bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
        // Clears the lowest bit set, so the loop runs once per found pair.
        mask &= mask - 1;
      }
    }
  }
}

}  // namespace

// Residues come first: an alignment that residues_of refuses throws before any count has changed.
// Chance counts and the cost of adaptive probes are taken from every alignment, pairs only from
// those of two rows or more.
void SeedObserver::add(const Alignment& alignment, std::string_view file) {
  const Residues residues = detail::residues_of(alignment);
  std::vector<CountedFile>& files = state_->files;
  // Only the last entry is compared, so the alignments of one file must be added in a row; a name
  // that returns after another gets a second entry.
  if (files.empty() || files.back().name != file) {
    files.push_back({std::string(file), 0, 0, 0});
  }
  ++files.back().alignments;
  files.back().residues += residues.byte.size();
  for (const unsigned char b : residues.byte) {
    files.back().nucleotides += is_nucleotide(static_cast<char>(b)) ? 1 : 0;
  }
  const std::size_t rows = residues.rows;
  const unsigned threads = detail::thread_count(state_->options.threads);
  for (State::Probe& p : state_->probes) {
    // Stands apart from the pair counts below so that a lone sequence is counted as well.
    for (const std::unique_ptr<detail::KeyCounter>& keys : p.keys) {
      keys->add(residues, threads);
    }
  }
  // Depends on the alignment alone, so it is built once and shared by all probes and tasks.
  std::optional<detail::Identity> identity;
  if (state_->options.by_identity && rows > 1) {
    identity = detail::identity_of(alignment, state_->options.lowercase);
  }
  const std::size_t blocks = (rows + detail::BLOCK - 1) / detail::BLOCK;
  for (State::Probe& p : state_->probes) {
    ObservedCounts& counts = p.counts;
    // Has to be read before this alignment's pairs are added below.
    p.pairs_before = counts.pairs;
    std::vector<std::vector<std::uint32_t>> lengths;
    if (p.probe.index) {
      lengths = adaptive_lengths(residues, p.probe, counts, threads);
    }
    // Comes after adaptive_lengths, so a single row still adds to the cost and the match lengths.
    if (rows < 2) continue;
    counts.pairs += std::uint64_t{rows} * (rows - 1) / 2;
    std::vector<Classes> classes;
    for (std::size_t j = 0; j < p.patterns.size(); ++j) {
      classes.push_back(
          p.probe.index
              ? detail::adaptive_classes(residues, p.patterns[j], lengths[j],
                                         threads)
              : detail::fixed_classes(residues, p.patterns[j], threads));
    }
    // One slot per block: tasks finish in any order, and the sums are taken on this thread
    // afterwards.
    std::vector<detail::BlockCounts> block_counts(blocks);
    detail::run_tasks(
        blocks, threads,
        [&](std::size_t i) {
          block_counts[i] = detail::count_block(
              classes, rows, i * detail::BLOCK, identity ? &*identity : nullptr,
              state_->options.keep_pairs);
        },
        [] {});
    if (state_->options.keep_pairs) {
      // Kept out of the tasks because pairs of different blocks can share a word of the bits, and
      // setting them is no atomic step.
      keep_pairs(block_counts, rows, p.pairs_before, counts.found_pairs);
    }
    for (const detail::BlockCounts& b : block_counts) {
      counts.found += b.found;
      for (std::size_t d = 0; d < IDENTITY_DECILES; ++d) {
        counts.decile_pairs[d] += b.decile_pairs[d];
        counts.decile_found[d] += b.decile_found[d];
      }
    }
  }
  ++state_->alignments;
  if (rows < 2) {
    state_->lone.push_back({std::string(file), alignment.first_line});
  }
}

std::size_t SeedObserver::probes() const { return state_->probes.size(); }

// Chance counts stay in the key counters and are summed into the copy alone, so calling this
// between two alignments counts nothing twice. Without key counters, as for an adaptive probe,
// this adds nothing.
ObservedCounts SeedObserver::counts(std::size_t probe) const {
  const State::Probe& p = state_->probes.at(probe);
  ObservedCounts counts = p.counts;
  for (std::size_t j = 0; j < p.keys.size(); ++j) {
    counts.pattern_hits[j] = p.keys[j]->hits();
    counts.pattern_placements[j] = p.keys[j]->placements();
    counts.chance_hits += counts.pattern_hits[j];
    counts.chance_placements += counts.pattern_placements[j];
  }
  return counts;
}

std::size_t SeedObserver::alignments() const { return state_->alignments; }

// The file and line lead the text only when the alignment was added with a name.
std::string lone_alignment_warning(const LoneAlignment& lone) {
  return (lone.file.empty()
              ? ""
              : lone.file + ':' + std::to_string(lone.line) + ": ") +
         std::string(
             "an alignment of one sequence has no pair; its sequence "
             "counts for observed_chance alone");
}

// Throws if every alignment is lone, which holds too when none was added, as 0 is not less than 0.
// One alignment with two rows is enough to pass.
void SeedObserver::require_pairs() const {
  const std::vector<LoneAlignment>& lone = state_->lone;
  if (lone.size() < state_->alignments) return;
  // With a single named alignment the error can point to its line; otherwise the message gives the
  // number of alignments.
  if (lone.size() == 1 && !lone[0].file.empty()) {
    throw AlignmentError(lone[0].file, lone[0].line,
                         "an alignment of one sequence has no pair of "
                         "sequences to find");
  }
  throw Error("no pair of sequences in " +
              std::string(state_->alignments == 0
                              ? "no alignment"
                              : std::to_string(state_->alignments) +
                                    (state_->alignments == 1
                                         ? " alignment, of one sequence"
                                         : " alignments, each of one "
                                           "sequence")));
}

const std::vector<LoneAlignment>& SeedObserver::lone_alignments() const {
  return state_->lone;
}

const std::vector<CountedFile>& SeedObserver::files() const {
  return state_->files;
}

}  // namespace raa
