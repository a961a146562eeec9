// The database and its index of database.hpp.
//
// The index of one pattern, in stages:
// 1. digits: at offset t a residue reads as its group under the symbol of
//    position t mod S, plus 1, and 0 for NOT_SEEDED, which ends every match:
//    a position's string is its digits up to the first 0, and a shorter
//    string comes before every one it begins.
// 2. first sort: the letter positions by their first two digits (a counting
//    sort), then each such bucket, on its own thread, by a key packing the
//    first h digits (h a multiple of S where S fits).
// 3. refinement: each run of equal keys is a group of positions whose first
//    d digits agree, ranked by its first index in the array. A group is
//    done once it holds one position, or its strings have ended (they are
//    then equal). The others are sorted again by the next digits, packed,
//    until d is a multiple of S, and from then on by the rank of p + d,
//    which doubles d: those positions read the pattern from its start, as
//    p's offsets d onwards do. The ranks of a round are written once every
//    group of it is sorted, so the groups are sorted on their own threads;
//    a bit an index marks where each new group starts.
// 4. buckets: for the first B digits, the first index of each string of B
//    digits, so that the range of a query's first k <= B digits is two
//    reads; past B, each digit narrows the range by two binary searches.
#include <algorithm>
#include <atomic>
#include <bit>
#include <numeric>
#include <string>

#include <raa/alignments/pair_counts.hpp>
#include <raa/io/file_kind.hpp>
#include <raa/io/text.hpp>
#include <raa/seeds/database.hpp>

#include "base/tasks.hpp"

namespace raa {
namespace {

using Digits = std::array<std::uint8_t, 256>;  // code -> group + 1, or 0

// The digits' key: as many as 64 bits hold, the first the most significant.
struct KeyShape {
  std::size_t bits = 1;
  std::size_t digits = 64;
};

struct PatternIndex {
  std::size_t span = 0;
  std::vector<Digits> digits;          // by offset mod span
  std::vector<std::uint32_t> sa;       // letter positions, sorted
  std::vector<std::uint32_t> buckets;  // first index of each bucket, and end
  std::vector<std::uint64_t> weight;   // of digit t < depth in a bucket
  std::size_t depth = 0;               // B

  std::uint8_t digit(const std::vector<std::uint8_t>& text, std::size_t p,
                     std::size_t t) const {
    return digits[t % span][text[p + t]];
  }
};

// Packs `count` digits from offset `from` of position p; digits after the
// string's end are 0.
std::uint64_t packed(const PatternIndex& index,
                     const std::vector<std::uint8_t>& text, std::size_t p,
                     std::size_t from, std::size_t count,
                     const KeyShape& shape) {
  std::uint64_t key = 0;
  bool ended = false;
  for (std::size_t u = 0; u < count; ++u) {
    std::uint8_t d = 0;
    if (!ended) {
      d = index.digit(text, p, from + u);
      ended = d == 0;
    }
    key = key << shape.bits | d;
  }
  return key;
}

struct Group {
  std::uint32_t begin;
  std::uint32_t end;
};

struct Keyed {
  std::uint64_t key;
  std::uint32_t position;
  friend bool operator<(const Keyed& a, const Keyed& b) {
    return a.key != b.key ? a.key < b.key : a.position < b.position;
  }
};

// Sorts sa[g.begin, g.end) by `key_of`, and splits it into groups: each
// new group's first index is marked in `starts` (bits shared with the
// threads of other groups, so set atomically), each that is not done goes
// to `open`. A group is done when its strings, equal in their first
// `depth` digits, end before them.
template <class KeyOf>
void sort_group(std::vector<std::uint32_t>& sa, const Group& g,
                const KeyOf& key_of, const std::vector<std::uint32_t>& run,
                std::size_t depth, std::vector<Keyed>& work,
                std::vector<Group>& open, std::vector<std::uint64_t>& starts) {
  work.resize(g.end - g.begin);
  for (std::uint32_t i = g.begin; i < g.end; ++i) {
    work[i - g.begin] = {key_of(sa[i]), sa[i]};
  }
  std::sort(work.begin(), work.end());
  for (std::size_t i = 0; i < work.size();) {
    std::size_t j = i + 1;
    while (j < work.size() && work[j].key == work[i].key) ++j;
    const auto begin = static_cast<std::uint32_t>(g.begin + i);
    const auto end = static_cast<std::uint32_t>(g.begin + j);
    for (std::size_t k = i; k < j; ++k) sa[g.begin + k] = work[k].position;
    std::atomic_ref<std::uint64_t>(starts[begin / 64])
        .fetch_or(std::uint64_t{1} << (begin % 64), std::memory_order_relaxed);
    // Equal in `depth` digits, the strings are equal when one ends before
    // them; one that ends at `depth` is no end for the others.
    if (j - i > 1 && run[work[i].position] >= depth) {
      open.push_back({begin, end});
    }
    i = j;
  }
}

// The least positions of the groups handed to one task of a round, and the
// positions whose ranks one task writes.
constexpr std::size_t GROUP_POSITIONS = 4096;

// One round: every group of `groups` sorted by `key_of` (on `threads`
// threads), then, where `rank` is kept, the ranks of their positions
// written, each its new group's first index plus 1. Returns the groups
// still open.
template <class KeyOf>
std::vector<Group> refine(std::vector<std::uint32_t>& sa,
                          const std::vector<Group>& groups, const KeyOf& key_of,
                          const std::vector<std::uint32_t>& run,
                          std::size_t depth, std::vector<std::uint32_t>* rank,
                          std::vector<std::uint64_t>& starts,
                          unsigned threads) {
  // Pieces of consecutive groups of about equal positions, a few a thread.
  std::size_t positions = 0;
  for (const Group& g : groups) positions += g.end - g.begin;
  const std::size_t share =
      std::max<std::size_t>(GROUP_POSITIONS, positions / (16 * threads));
  std::vector<std::size_t> cut = {0};
  for (std::size_t i = 0, size = 0; i < groups.size(); ++i) {
    size += groups[i].end - groups[i].begin;
    if (size >= share || i + 1 == groups.size()) {
      cut.push_back(i + 1);
      size = 0;
    }
  }
  const std::size_t pieces = cut.size() - 1;
  std::vector<std::vector<Group>> opened(pieces);
  const auto each = [&](const auto& task) {
    detail::run_tasks(
        pieces, threads,
        [&](std::size_t piece) {
          for (std::size_t i = cut[piece]; i < cut[piece + 1]; ++i) {
            task(piece, groups[i]);
          }
        },
        [] {});
  };
  each([&](std::size_t piece, const Group& g) {
    thread_local std::vector<Keyed> work;
    sort_group(sa, g, key_of, run, depth, work, opened[piece], starts);
  });
  // The ranks once every group is sorted: a key reads other groups' ranks.
  if (rank != nullptr) {
    each([&](std::size_t, const Group& g) {
      std::uint32_t first = g.begin;
      for (std::uint32_t i = g.begin; i < g.end; ++i) {
        if ((starts[i / 64] >> (i % 64) & 1U) != 0) first = i;
        (*rank)[sa[i]] = first + 1;
      }
    });
  }
  std::vector<Group> open;
  for (const std::vector<Group>& o : opened) {
    open.insert(open.end(), o.begin(), o.end());
  }
  return open;
}

PatternIndex build_pattern(const std::vector<std::uint8_t>& text,
                           const Scheme& scheme, std::size_t pattern,
                           std::uint64_t letters, unsigned threads) {
  PatternIndex index;
  index.span = scheme.span(pattern);
  std::size_t most_base = 2;
  std::vector<std::size_t> base(index.span);
  for (std::size_t t = 0; t < index.span; ++t) {
    const SeedSymbol& symbol = scheme.symbol(pattern, t);
    Digits d{};
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      d[k] = static_cast<std::uint8_t>(symbol.grouping[k] + 1);
    }
    index.digits.push_back(d);
    base[t] = static_cast<std::size_t>(*std::max_element(
                  symbol.grouping.begin(), symbol.grouping.end())) +
              2;
    most_base = std::max(most_base, base[t]);
  }
  KeyShape shape;
  shape.bits = static_cast<std::size_t>(std::bit_width(most_base - 1));
  shape.digits = 64 / shape.bits;
  const std::size_t S = index.span;
  std::size_t depth = S <= shape.digits ? S * (shape.digits / S) : shape.digits;

  // Stage 2: by the first two digits, then by the first `depth` within each.
  const std::size_t base1 = base[1 % S];
  const std::size_t first_buckets = base[0] * base1;
  std::vector<std::size_t> offset(first_buckets + 1, 0);
  const auto first_two = [&](std::size_t p) {
    const std::uint8_t d0 = index.digit(text, p, 0);
    const std::uint8_t d1 = index.digit(text, p, 1);
    return d0 * base1 + d1;
  };
  for (std::size_t p = 0; p < text.size(); ++p) {
    if (text[p] != NOT_SEEDED) ++offset[first_two(p) + 1];
  }
  std::partial_sum(offset.begin(), offset.end(), offset.begin());
  index.sa.resize(letters);
  {
    std::vector<std::size_t> next(offset.begin(), offset.end() - 1);
    for (std::size_t p = 0; p < text.size(); ++p) {
      if (text[p] != NOT_SEEDED) {
        index.sa[next[first_two(p)]++] = static_cast<std::uint32_t>(p);
      }
    }
  }
  // The run of each position: its string's length, which tells a group
  // done once its strings have ended (equal, then). The ranks, from 1 (0 for
  // the bytes no string goes on from), only once doubling needs them.
  std::vector<std::uint32_t> rank;
  std::vector<std::uint32_t> run(text.size(), 0);
  for (std::size_t p = text.size(); p-- > 0;) {
    run[p] = text[p] == NOT_SEEDED ? 0 : run[p + 1] + 1;
  }
  std::vector<std::uint64_t> starts((letters + 63) / 64, 0);
  std::vector<Group> open;
  {
    std::vector<Group> first;
    for (std::size_t b = 0; b < first_buckets; ++b) {
      if (offset[b + 1] > offset[b]) {
        first.push_back({static_cast<std::uint32_t>(offset[b]),
                         static_cast<std::uint32_t>(offset[b + 1])});
      }
    }
    open = refine(
        index.sa, first,
        [&](std::uint32_t p) {
          return packed(index, text, p, 0, depth, shape);
        },
        run, depth, nullptr, starts, threads);
  }
  // Stage 3. While few positions are open (random text mostly), packed
  // digits extend them and no rank is needed; once many stay open (copies
  // and repeats), the ranks of every position are written and the depth
  // doubles.
  while (!open.empty()) {
    std::size_t positions = 0;
    for (const Group& g : open) positions += g.end - g.begin;
    const bool doubling =
        depth % S == 0 && (!rank.empty() || positions > letters / 16);
    if (doubling && rank.empty()) {
      rank.assign(text.size(), 0);
      detail::run_tasks(
          (letters + GROUP_POSITIONS - 1) / GROUP_POSITIONS, threads,
          [&](std::size_t piece) {
            const std::size_t begin = piece * GROUP_POSITIONS;
            const std::size_t end =
                std::min<std::size_t>(letters, begin + GROUP_POSITIONS);
            // The start of the group that holds `begin`.
            std::size_t first = begin;
            while ((starts[first / 64] >> (first % 64) & 1U) == 0) --first;
            for (std::size_t i = begin; i < end; ++i) {
              if ((starts[i / 64] >> (i % 64) & 1U) != 0) first = i;
              rank[index.sa[i]] = static_cast<std::uint32_t>(first + 1);
            }
          },
          [] {});
    }
    const std::size_t step =
        doubling ? depth
                 : (rank.empty() ? shape.digits
                                 : std::min(shape.digits, S - depth % S));
    std::vector<std::uint32_t>* ranks = rank.empty() ? nullptr : &rank;
    if (doubling) {
      open = refine(
          index.sa, open,
          [&](std::uint32_t p) { return std::uint64_t{rank[p + depth]}; }, run,
          depth + step, ranks, starts, threads);
    } else {
      open = refine(
          index.sa, open,
          [&](std::uint32_t p) {
            return packed(index, text, p, depth, step, shape);
          },
          run, depth + step, ranks, starts, threads);
    }
    depth += step;
  }
  // Stage 4: B digits whose strings number at most an eighth of the
  // letters (and 2^24), counted over the text in its order, where the
  // digits of a position are at hand.
  std::uint64_t cells = 1;
  index.depth = 0;
  while (index.depth < MAX_SEED_SPAN) {
    const std::uint64_t more = cells * base[index.depth % S];
    if (more > std::max<std::uint64_t>(letters / 8, 2) ||
        more > (std::uint64_t{1} << 24)) {
      break;
    }
    cells = more;
    ++index.depth;
  }
  index.weight.assign(index.depth, 1);
  for (std::size_t t = index.depth; t-- > 1;) {
    index.weight[t - 1] = index.weight[t] * base[t % S];
  }
  index.buckets.assign(cells + 1, 0);
  std::vector<std::uint32_t> count(cells + 1, 0);
  for (std::size_t p = 0; p < text.size(); ++p) {
    if (text[p] == NOT_SEEDED) continue;
    std::uint64_t cell = 0;
    bool ended = false;
    for (std::size_t t = 0; t < index.depth; ++t) {
      const std::uint8_t d = ended ? 0 : index.digit(text, p, t);
      ended = d == 0;
      cell += d * index.weight[t];
    }
    ++count[cell + 1];
  }
  std::partial_sum(count.begin(), count.end(), index.buckets.begin());
  return index;
}

}  // namespace

DatabaseError::DatabaseError(std::string_view name, std::size_t line,
                             std::string_view reason)
    : Error(visible(name) + ':' + std::to_string(line) + ": " +
            std::string(reason)),
      line_(line) {}

void SeedDatabase::append(std::string_view residues, File& file) {
  for (const char c : residues) {
    if (c == ' ' || c == '\t' || c == '\r') continue;
    const std::uint8_t code = SEEDED_LETTERS[static_cast<unsigned char>(c)];
    text_.push_back(code);
    ++residues_;
    ++file.residues;
    if (code != NOT_SEEDED) {
      ++letters_;
      ++composition_[code];
    }
    const char upper = is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
    if (is_nucleotide(upper)) ++file.nucleotides;
  }
  if (text_.size() > MAX_DATABASE_TEXT) {
    throw SeedError("a database of more than " +
                    std::to_string(MAX_DATABASE_TEXT) +
                    " residues and sequences");
  }
}

void SeedDatabase::add_sequence(std::string_view residues) {
  if (files_.empty() || !files_.back().name.empty()) files_.push_back({});
  append(residues, files_.back());
  text_.push_back(NOT_SEEDED);
  ++sequences_;
}

void SeedDatabase::add_file(std::istream& in, std::string_view name) {
  files_.push_back({std::string(name), 0, 0});
  File& file = files_.back();
  std::string line;
  std::size_t number = 0;
  bool open = false;  // a sequence is being read
  FileKind kind;
  while (std::getline(in, line)) {
    ++number;
    if (!open) {
      kind.line(line);
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      if (line.front() != '>') {
        const std::string seen(kind.kind());
        throw DatabaseError(
            name, number,
            "a database is FASTA, whose first line that is not blank is a "
            "header (it begins with '>')" +
                (seen.empty() || seen == "FASTA"
                     ? std::string()
                     : "; this looks like " + seen));
      }
    }
    if (!line.empty() && line.front() == '>') {
      if (open) text_.push_back(NOT_SEEDED);
      open = true;
      ++sequences_;
      continue;
    }
    append(line, file);
  }
  if (in.bad()) throw ReadError(name);
  if (!open) {
    throw DatabaseError(name, number + 1, "a database of no sequence");
  }
  text_.push_back(NOT_SEEDED);
}

std::optional<std::string> database_nucleotide_warning(
    const SeedDatabase::File& file) {
  // The same test and words as the readers of alignments warn with.
  const CountedFile counted{.name = file.name,
                            .residues = file.residues,
                            .nucleotides = file.nucleotides};
  if (!mostly_nucleotides(counted)) return std::nullopt;
  return nucleotide_warning(counted, "a protein search's seeds on it");
}

struct SchemeIndex::State {
  std::shared_ptr<const SeedDatabase> database;
  Scheme scheme;
  std::vector<PatternIndex> patterns;
};

SchemeIndex::SchemeIndex(std::shared_ptr<const SeedDatabase> database,
                         const Scheme& scheme, unsigned threads)
    : state_(std::make_unique<State>()) {
  check_scheme(scheme);
  state_->database = std::move(database);
  state_->scheme = scheme;
  for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
    state_->patterns.push_back(build_pattern(state_->database->text(), scheme,
                                             p, state_->database->letters(),
                                             detail::thread_count(threads)));
  }
}

SchemeIndex::~SchemeIndex() = default;
SchemeIndex::SchemeIndex(SchemeIndex&&) noexcept = default;
SchemeIndex& SchemeIndex::operator=(SchemeIndex&&) noexcept = default;

const Scheme& SchemeIndex::scheme() const { return state_->scheme; }
const SeedDatabase& SchemeIndex::database() const { return *state_->database; }

std::size_t SchemeIndex::memory() const {
  std::size_t bytes = 0;
  for (const PatternIndex& p : state_->patterns) {
    bytes += p.sa.size() * sizeof(std::uint32_t) +
             p.buckets.size() * sizeof(std::uint32_t);
  }
  return bytes;
}

namespace {

// The range [lo, hi) of the array whose strings begin with the query's
// first k digits, narrowed from the range of its first k - 1 by digit d.
struct Range {
  std::size_t lo = 0;
  std::size_t hi = 0;
};

class Narrowing {
 public:
  Narrowing(const PatternIndex& index, const std::vector<std::uint8_t>& text)
      : index_(index), text_(text) {}

  // Takes the k-th digit (k from 1), returns the range then.
  Range take(std::uint8_t d) {
    const std::size_t t = k_++;
    if (t < index_.depth) {
      cell_ += d * index_.weight[t];
      range_ = {index_.buckets[cell_],
                index_.buckets[cell_ + index_.weight[t]]};
      return range_;
    }
    const std::uint32_t* sa = index_.sa.data();
    const auto at = [&](std::size_t i) {
      return index_.digit(text_, sa[i], t);
    };
    std::size_t lo = range_.lo;
    std::size_t hi = range_.hi;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (at(mid) < d)
        lo = mid + 1;
      else
        hi = mid;
    }
    std::size_t end = range_.hi;
    hi = end;
    std::size_t first = lo;
    while (first < hi) {
      const std::size_t mid = first + (hi - first) / 2;
      if (at(mid) <= d)
        first = mid + 1;
      else
        hi = mid;
    }
    range_ = {lo, first};
    return range_;
  }

 private:
  const PatternIndex& index_;
  const std::vector<std::uint8_t>& text_;
  std::size_t k_ = 0;
  std::uint64_t cell_ = 0;
  Range range_{0, index_.sa.size()};
};

}  // namespace

std::uint64_t SchemeIndex::occurrences(std::size_t pattern,
                                       const std::uint8_t* query,
                                       std::size_t length) const {
  const PatternIndex& index = state_->patterns.at(pattern);
  Narrowing narrowing(index, state_->database->text());
  Range range{0, index.sa.size()};
  for (std::size_t t = 0; t < length; ++t) {
    const std::uint8_t d = index.digits[t % index.span][query[t]];
    if (d == 0) return 0;
    range = narrowing.take(d);
    if (range.lo == range.hi) return 0;
  }
  return range.hi - range.lo;
}

AdaptiveMatch SchemeIndex::adaptive(std::size_t pattern,
                                    const std::uint8_t* query,
                                    std::size_t available,
                                    std::uint64_t max_matches) const {
  const PatternIndex& index = state_->patterns.at(pattern);
  Narrowing narrowing(index, state_->database->text());
  for (std::size_t t = 0; t < available; ++t) {
    const std::uint8_t d = index.digits[t % index.span][query[t]];
    if (d == 0) return {};
    const Range range = narrowing.take(d);
    const std::uint64_t count = range.hi - range.lo;
    if (count <= max_matches) {
      if (count == 0) return {};
      return {static_cast<std::uint32_t>(t + 1), count};
    }
  }
  return {};
}

}  // namespace raa
