/*
 * Turns a request for k-mer lengths, gaps and alphabets into numbered feature columns, and gives
 * the columns and totals their names. The constructor checks the request, then lays one block for
 * each length or gap of each alphabet end to end, so a column's number is its block's first column
 * plus the k-mer read as a number whose digits are groups. name() undoes that sum to get the
 * letters back. alphabet_prefixes() chooses the words that tell several alphabets apart in those
 * names.
 */
#include <algorithm>
#include <set>

#include <raa/io/text.hpp>
#include <raa/kmers/features.hpp>
#include <raa/reduce/letter_map.hpp>

namespace raa {
namespace {

constexpr std::string_view NAME_SEPARATOR = ":";
constexpr std::string_view LIMIT_TEXT = "16777216 (2^24)";
constexpr unsigned CASE_BIT = 0x20;  // 'a' - 'A'

static_assert(MAX_FEATURES == 16777216);

// base^exponent, or MAX_FEATURES + 1 once it passes the limit.
std::size_t capped_power(std::size_t base, unsigned exponent) {
  std::size_t value = 1;
  for (unsigned i = 0; i < exponent; ++i) {
    // `value` is at most 2^24 here, so a product with a count of groups cannot wrap: 20^5 =
    // 3200000 goes on, 20^6 stops the loop.
    value *= base;
    if (value > MAX_FEATURES) return MAX_FEATURES + 1;
  }
  return value;
}

// "20^6 = 64000000", or "20^24" where the value passes 64 bits.
std::string power_text(std::size_t base, unsigned exponent) {
  std::string text = std::to_string(base) + "^" + std::to_string(exponent);
  std::uint64_t value = 1;
  for (unsigned i = 0; i < exponent; ++i) {
    if (value > UINT64_MAX / base) return text;
    value *= base;
  }
  return text + " = " + std::to_string(value);
}

void sort_unique(std::vector<unsigned>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The representatives of `row`'s groups in the order of the groups'
// numbers, and every byte to its group, through raa-reduce's letter map.
std::pair<std::string, GroupMap> groups_of(const PartitionRow& row) {
  const ByteMap bytes = byte_map(letter_map(row));
  std::string representatives;
  for (const char letter : AA) {
    const auto reduced =
        static_cast<char>(bytes[static_cast<unsigned char>(letter)]);
    if (representatives.find(reduced) == std::string::npos) {
      representatives += reduced;
    }
  }
  // A group's place here is its digit in every k-mer, so the map and the names both follow this
  // order.
  std::sort(representatives.begin(), representatives.end(),
            [](char a, char b) { return letter_index(a) < letter_index(b); });
  GroupMap map;
  map.fill(NO_GROUP);
  for (unsigned letter = 'A'; letter <= 'Z'; ++letter) {
    // Both cases get the same group; a byte that is no letter, or a letter whose representative is
    // not listed, stays NO_GROUP and breaks a k-mer.
    for (const unsigned c : {letter, letter | CASE_BIT}) {
      // The map keeps a letter's case; X is no group's representative.
      const auto reduced = static_cast<char>(bytes[c] & ~CASE_BIT);
      const std::size_t at = representatives.find(reduced);
      if (at != std::string::npos) map[c] = static_cast<std::uint8_t>(at);
    }
  }
  return {representatives, map};
}

}  // namespace

unsigned longest_kmer(std::size_t groups) {
  unsigned k = 1;
  // The limit itself is allowed, as for 2^24; with 1 group the power stays 1 and only
  // MAX_KMER_LENGTH ends the loop.
  while (k < MAX_KMER_LENGTH && capped_power(groups, k + 1) <= MAX_FEATURES) {
    ++k;
  }
  return k;
}

FeatureLayout::FeatureLayout(FeatureRequest request)
    : request_(std::move(request)) {
  // Repeats would give two blocks the same names, so they are dropped, and blocks come in rising
  // order of length and of gap.
  sort_unique(request_.lengths);
  sort_unique(request_.gaps);
  if (request_.alphabets.empty()) throw FeatureError("no alphabet is given");
  if (request_.lengths.empty() && request_.gaps.empty()) {
    throw FeatureError("no k-mer length and no gap are given");
  }
  for (const unsigned k : request_.lengths) {
    if (k < 1 || k > MAX_KMER_LENGTH) {
      throw FeatureError("a k-mer length is from 1 to " +
                         std::to_string(MAX_KMER_LENGTH) + ", not " +
                         std::to_string(k));
    }
    // A k-mer counted at its last residue needs the k - 1 before it; a pair with gap g needs g +
    // 1, as its first residue is that far back.
    reach_ = std::max<std::size_t>(reach_, k - 1);
  }
  for (const unsigned g : request_.gaps) {
    if (g > MAX_GAP) {
      throw FeatureError("a gap is from 0 to " + std::to_string(MAX_GAP) +
                         ", not " + std::to_string(g));
    }
    reach_ = std::max<std::size_t>(reach_, g + 1);
  }
  for (std::size_t a = 0; a < request_.alphabets.size(); ++a) {
    auto [representatives, map] = groups_of(request_.alphabets[a].row);
    const std::size_t g = representatives.size();
    const std::string& prefix = request_.alphabets[a].prefix;
    const std::string which =
        prefix.empty() ? "" : " (" + visible(prefix) + ")";
    // Each block is within the limit, so the sum cannot wrap.
    const auto add = [&](bool pair, unsigned size, std::size_t count) {
      // For 20 groups, lengths 1 and 2 and gap 0, the blocks start at 0, 20 and 420 and the size
      // is 820.
      blocks_.push_back({a, pair, size, size_, count});
      size_ += count;
    };
    for (const unsigned k : request_.lengths) {
      const std::size_t count = capped_power(g, k);
      if (count > MAX_FEATURES) {
        throw FeatureError(
            "k-mers of length " + std::to_string(k) + " of " +
            std::to_string(g) + " groups" + which + " are " + power_text(g, k) +
            " features, past the limit of " + std::string(LIMIT_TEXT) +
            ": under " + std::to_string(g) + " groups the length is at most " +
            std::to_string(longest_kmer(g)));
      }
      add(false, k, count);
    }
    for (const unsigned gap : request_.gaps) add(true, gap, g * g);
    representatives_.push_back(std::move(representatives));
    maps_.push_back(map);
  }
  if (size_ > MAX_FEATURES) {
    throw FeatureError("the request is " + std::to_string(size_) +
                       " features in all, past the limit of " +
                       std::string(LIMIT_TEXT));
  }
}

std::string FeatureLayout::name(std::size_t column) const {
  // Finds the first block that starts past the column; the one before it holds the column.
  const auto block = std::upper_bound(
      blocks_.begin(), blocks_.end(), column,
      [](std::size_t c, const FeatureBlock& b) { return c < b.first; });
  const FeatureBlock& b = *std::prev(block);
  const std::string& letters = representatives_[b.alphabet];
  const std::size_t g = letters.size();
  std::size_t index = column - b.first;
  const std::size_t digits = b.pair ? 2 : b.size;
  std::string groups(digits, ' ');
  // Takes base-g digits from the last to the first: index 45 with 20 groups is 2 * 20 + 5, so
  // letters 2 and 5, counted from 0.
  for (std::size_t d = digits; d-- > 0; index /= g) {
    groups[d] = letters[index % g];
  }
  if (b.pair) {
    // A gap of 3 between A and C reads A.{3}C.
    groups.insert(1, ".{" + std::to_string(b.size) + "}");
  }
  const std::string& prefix = request_.alphabets[b.alphabet].prefix;
  return prefix.empty() ? groups
                        : prefix + std::string(NAME_SEPARATOR) + groups;
}

std::string FeatureLayout::total_name(std::size_t block) const {
  const FeatureBlock& b = blocks_[block];
  std::string name = "kmers";
  // One length or gap alone needs no suffix; with several, the names are such as kmers_k3 and
  // kmers_g0.
  if (request_.lengths.size() + request_.gaps.size() > 1) {
    name += std::string(b.pair ? "_g" : "_k") + std::to_string(b.size);
  }
  const std::string& prefix = request_.alphabets[b.alphabet].prefix;
  return prefix.empty() ? name : prefix + std::string(NAME_SEPARATOR) + name;
}

std::vector<std::string> alphabet_prefixes(
    const std::vector<LineReport>& lines) {
  if (lines.size() < 2) return std::vector<std::string>(lines.size());
  const auto one_word = [](const std::string& name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
      return is_blank(c) || c == '\n' || c == ':';
    });
  };
  std::vector<std::string> prefixes;
  for (const LineReport& line : lines) {
    const auto same = std::count_if(
        lines.begin(), lines.end(),
        [&line](const LineReport& other) { return other.name == line.name; });
    prefixes.push_back(one_word(line.name) && same == 1
                           ? line.name
                           : "line" + std::to_string(line.line));
  }
  // A name such as "line3" may still meet line 3's own.
  if (std::set<std::string>(prefixes.begin(), prefixes.end()).size() !=
      prefixes.size()) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      prefixes[i] = "line" + std::to_string(lines[i].line);
    }
  }
  return prefixes;
}

}  // namespace raa
