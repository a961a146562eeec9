#pragma once

// The columns of reduced k-mer features: which features a request counts,
// in which order, and what each is called.
//
// Contract: a request names alphabets (partitions of the 20 letters, each
// with the prefix that keeps its names apart from the others'), k-mer
// lengths K and gaps g. Under an alphabet of G groups, numbered in the
// order of their representatives along AA (a group's first letter, as
// raa-reduce writes it), each K gives G^K columns, the k-mers in the order
// of their group numbers read as base-G digits, the first residue the most
// significant; each gap gives G^2 columns, the pairs of residues g apart,
// the same way. Columns run alphabet by alphabet, in each the lengths
// ascending, then the gaps ascending. A k-mer is named by its groups'
// representatives ("IF", "IIA"); a pair of gap g by its two with ".{g}"
// between them ("I.{2}F", the regular expression that finds it in the
// reduced sequence); with a prefix, "PREFIX:" comes first. A block of
// columns, one K or one gap of one alphabet, divides by its own total: the
// column "kmers" where the request has one block, else "kmers_kK" or
// "kmers_gG", prefixed alike. At most MAX_FEATURES columns in all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <raa/io/error.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/partition.hpp>

namespace raa {

// The most columns a request may count: 2^24, which keeps each lane's
// counts within 64 MiB and every index within 32 bits. Under 20 groups K
// is at most 5, under 10 at most 7, under 4 at most 12, under 2 at most 24.
inline constexpr std::size_t MAX_FEATURES = std::size_t{1} << 24;
// The longest k-mer: that of two groups within MAX_FEATURES.
inline constexpr unsigned MAX_KMER_LENGTH = 24;
// The widest gap between the two residues of a pair.
inline constexpr unsigned MAX_GAP = 1000;

// An alphabet of the features, and the prefix of its names: empty for an
// alphabet alone.
struct FeatureAlphabet {
  PartitionRow row{};
  std::string prefix;
};

struct FeatureRequest {
  std::vector<FeatureAlphabet> alphabets;
  std::vector<unsigned> lengths;  // the K of the k-mers, none or more
  std::vector<unsigned> gaps;     // the g of the pairs, none or more
};

// A request that cannot be counted, in words that name its cause and the
// limit: "k-mers of length 6 of 20 groups are 64000000 features, past the
// limit of 16777216 (2^24): under 20 groups the length is at most 5".
class FeatureError : public Error {
 public:
  using Error::Error;
};

// One block of columns: one length or one gap of one alphabet.
struct FeatureBlock {
  std::size_t alphabet = 0;
  bool pair = false;      // a gap, else a k-mer length
  unsigned size = 0;      // K, or g
  std::size_t first = 0;  // its first column
  std::size_t count = 0;  // G^K, or G^2
};

// Every byte to the group raa-reduce sends it to, or NO_GROUP (X, B where
// D and N are apart, every byte that is not a letter).
inline constexpr std::uint8_t NO_GROUP = 0xFF;
using GroupMap = std::array<std::uint8_t, 256>;

class FeatureLayout {
 public:
  // Lengths and gaps are sorted and each kept once. Throws FeatureError
  // for no alphabet, no length and no gap, a length outside 1 to
  // MAX_KMER_LENGTH, a gap above MAX_GAP, or more than MAX_FEATURES
  // columns.
  explicit FeatureLayout(FeatureRequest request);

  std::size_t size() const { return size_; }
  const FeatureRequest& request() const { return request_; }
  const std::vector<FeatureBlock>& blocks() const { return blocks_; }
  // Alphabet a: its number of groups, their representatives in order, and
  // the map of bytes to them.
  std::size_t groups(std::size_t a) const { return representatives_[a].size(); }
  const std::string& representatives(std::size_t a) const {
    return representatives_[a];
  }
  const GroupMap& group_map(std::size_t a) const { return maps_[a]; }
  // The residues before a k-mer's last, or between a pair's first and
  // last, that the widest block spans: max(K - 1, g + 1).
  std::size_t reach() const { return reach_; }

  std::string name(std::size_t column) const;
  // The column of block b's total: "kmers", "kmers_k2", "murphy10:kmers_g1".
  std::string total_name(std::size_t block) const;

 private:
  FeatureRequest request_;
  std::vector<FeatureBlock> blocks_;
  std::vector<std::string> representatives_;
  std::vector<GroupMap> maps_;
  std::size_t size_ = 0;
  std::size_t reach_ = 0;
};

// The largest K whose G^K k-mers fit MAX_FEATURES (MAX_KMER_LENGTH for a
// single group).
unsigned longest_kmer(std::size_t groups);

// The prefixes of several alphabet lines, as raa-kmers names their columns
// apart: each line's name where it is one word (no white space, no ':')
// that no other line has, else "lineN"; none for a single line.
std::vector<std::string> alphabet_prefixes(
    const std::vector<LineReport>& lines);

}  // namespace raa
