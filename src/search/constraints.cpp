/*
 * Reads letter sets from text and holds subsets of letters to three rules: letters kept apart,
 * groups kept together, and a largest size. Overlapping groups are first joined into disjoint
 * ones, which is also where rules that contradict each other throw. A subset is checked on its
 * own, and a whole row is checked by gathering the letters of each label and checking each
 * non-empty subset.
 */
#include <algorithm>
#include <bit>

#include <raa/data/bits.hpp>
#include <raa/search/constraints.hpp>

namespace raa {
namespace {

std::string letters_text(LetterSet letters) {
  std::string text;
  for (const std::size_t i : each_bit(letters)) text += AA[i];
  return text;
}

}  // namespace

std::optional<LetterSet> letters_of(std::string_view text,
                                    const LettersRule& rule) {
  // Repeated letters set the same bit, so `fewest` counts distinct letters. Empty text is refused
  // even when `fewest` is 0.
  LetterSet letters = 0;
  for (const char c : text) {
    const int i = letter_index(c);
    if (i == NOT_A_LETTER) return std::nullopt;
    letters |= LetterSet{1} << i;
  }
  if (static_cast<std::size_t>(std::popcount(letters)) < rule.fewest ||
      letters == 0) {
    return std::nullopt;
  }
  return letters;
}

// A `max_size` of AA_COUNT or more restricts nothing, so it does not count as a constraint.
bool Constraints::any() const {
  return apart != 0 || !together.empty() || max_size < AA_COUNT;
}

ConstraintsError::ConstraintsError(const std::string& reason) : Error(reason) {}

std::vector<LetterSet> joined_groups(const Constraints& constraints) {
  if (constraints.max_size == 0) {
    throw ConstraintsError("a largest subset of 0 letters holds no letter");
  }
  std::vector<LetterSet> groups;
  // The groups collected so far are pairwise disjoint, so one pass is enough: what a group takes
  // in shares no letter with the others. With 0011 and 1100 collected, 0110 takes in both and
  // leaves 1111.
  for (LetterSet group : constraints.together) {
    // A group takes in every group it shares a letter with.
    for (auto g = groups.begin(); g != groups.end();) {
      if ((*g & group) != 0) {
        group |= *g;
        g = groups.erase(g);
      } else {
        ++g;
      }
    }
    groups.push_back(group);
  }
  // A group of one letter demands nothing. Dropping it before the checks below lets that letter
  // also be kept apart.
  std::erase_if(groups, [](LetterSet g) { return std::popcount(g) < 2; });
  std::sort(groups.begin(), groups.end(), [](LetterSet a, LetterSet b) {
    return std::countr_zero(a) < std::countr_zero(b);
  });
  for (const LetterSet group : groups) {
    if (const LetterSet both = group & constraints.apart; both != 0) {
      throw ConstraintsError(letters_text(lowest_bit(both)) +
                             " cannot be kept apart and together with " +
                             letters_text(group & ~lowest_bit(both)));
    }
    if (static_cast<std::size_t>(std::popcount(group)) > constraints.max_size) {
      throw ConstraintsError("the letters " + letters_text(group) +
                             " kept together are " +
                             std::to_string(std::popcount(group)) +
                             ", more than the largest subset of " +
                             std::to_string(constraints.max_size));
    }
  }
  return groups;
}

// A letter of `apart` is allowed only alone, and each group must be wholly inside the subset or
// wholly outside it. The empty subset passes.
bool allowed(const Constraints& constraints, LetterSet subset) {
  const auto size = static_cast<std::size_t>(std::popcount(subset));
  if (size > constraints.max_size) return false;
  if ((subset & constraints.apart) != 0 && size > 1) return false;
  return std::all_of(
      constraints.together.begin(), constraints.together.end(),
      [&](LetterSet g) { return (subset & g) == 0 || (subset & g) == g; });
}

bool meets(const Constraints& constraints, const PartitionRow& row) {
  std::array<LetterSet, AA_COUNT> subsets{};
  // Labels need not be normalized, but one outside 0 to AA_COUNT - 1 fails the row before it can
  // index `subsets`.
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    if (row[i] < 0 || static_cast<std::size_t>(row[i]) >= AA_COUNT) {
      return false;
    }
    subsets[static_cast<std::size_t>(row[i])] |= LetterSet{1} << i;
  }
  return std::all_of(subsets.begin(), subsets.end(), [&](LetterSet s) {
    return s == 0 || allowed(constraints, s);
  });
}

// Gives the constraints in force, separated by "; ", or empty text when there are none. The groups
// are written as given, not joined.
std::string constraints_text(const Constraints& constraints) {
  std::string text;
  const auto part = [&](const std::string& name) {
    if (!text.empty()) text += "; ";
    text += name;
  };
  if (constraints.apart != 0) {
    part("apart");
    for (const std::size_t i : each_bit(constraints.apart)) {
      text += ' ';
      text += AA[i];
    }
  }
  if (!constraints.together.empty()) {
    part("together");
    for (const LetterSet g : constraints.together) {
      text += ' ';
      text += letters_text(g);
    }
  }
  if (constraints.max_size < AA_COUNT) {
    part("max-size ");
    text += std::to_string(constraints.max_size);
  }
  return text;
}

}  // namespace raa
