#pragma once

// What a partition must respect besides its number of subsets: letters each
// alone in its subset, groups of letters that share one, and a largest
// subset. Each rule is about one subset at a time, so a partition meets
// them when every one of its subsets does; every search and the greedy
// merge take them that way.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/partition.hpp>

namespace raa {

// A set of letters, bit i for AA[i].
using LetterSet = std::uint32_t;

struct Constraints {
  LetterSet apart = 0;              // each of these letters alone
  std::vector<LetterSet> together;  // the letters of each group in one subset
  std::size_t max_size = AA_COUNT;  // no subset larger

  bool any() const;
};

// What a text of letters for a constraint must be, for every caller to
// hold it to and to name in its messages: upper-case amino-acid letters,
// `fewest` of them at least, put in words (`what`) with an example.
struct LettersRule {
  std::size_t fewest;
  std::string_view what;
  std::string_view example;
};

// The letters kept apart, as raa-search --apart and Python's apart= take
// them.
inline constexpr LettersRule APART_LETTERS{
    1, "amino-acid letters in upper case", "CW"};
// A group kept together, as --together and together= take each.
inline constexpr LettersRule GROUP_LETTERS{
    2, "two amino-acid letters or more in upper case", "ILMV"};

// The letters of `text` under `rule`; none when the text holds any other
// byte or too few letters.
std::optional<LetterSet> letters_of(std::string_view text,
                                    const LettersRule& rule);

// Constraints that no partition can meet, named: a letter kept apart and
// together with another, a group larger than the largest subset, a largest
// subset of 0 letters.
class ConstraintsError : public Error {
 public:
  explicit ConstraintsError(const std::string& reason);
};

// The groups that must share a subset: those of `together` joined where
// they share a letter, each of two letters or more, in the order of their
// lowest letters. Throws ConstraintsError for constraints no partition can
// meet.
std::vector<LetterSet> joined_groups(const Constraints& constraints);

// True when `subset` (not empty) may be a subset of a partition that meets
// the constraints: no letter kept apart beside another, every group wholly
// in or wholly out, at most max_size letters.
bool allowed(const Constraints& constraints, LetterSet subset);

// True when every subset of the row (labels from 0) is allowed.
bool meets(const Constraints& constraints, const PartitionRow& row);

// The constraints as the search tools print them: "apart C W; together
// ILMV; max-size 4", the parts in force only, letters in AA order; empty
// when there are none.
std::string constraints_text(const Constraints& constraints);

}  // namespace raa
