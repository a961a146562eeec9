/*
 * Keeps a set of subset counts as bits, count k in bit k, so bit 0 stays clear and adding a count
 * twice changes nothing.
 */
#include <bit>
#include <string>

#include <raa/partitions/subset_choice.hpp>

namespace raa {

SubsetChoice::SubsetChoice(std::initializer_list<std::size_t> counts) {
  for (const std::size_t k : counts) add(k);
}

SubsetChoice SubsetChoice::all() {
  SubsetChoice every;
  for (std::size_t k = 1; k <= AA_COUNT; ++k) every.add(k);
  return every;
}

void SubsetChoice::add(std::size_t k) {
  if (k < 1 || k > AA_COUNT) {
    throw ArgumentError("a number of subsets is from 1 to " +
                        std::to_string(AA_COUNT) + ", not " +
                        std::to_string(k));
  }
  bits_ |= std::uint32_t{1} << k;
}

bool SubsetChoice::contains(std::size_t k) const {
  // The range test comes first, as shifting by the width of bits_ or more is undefined.
  return k >= 1 && k <= AA_COUNT && (bits_ >> k & 1U) != 0;
}

std::size_t SubsetChoice::largest() const {
  // Counts 3 and 7 have a bit width of 8, giving 7; 0 means none chosen.
  return bits_ == 0 ? 0 : static_cast<std::size_t>(std::bit_width(bits_)) - 1;
}

std::vector<std::size_t> SubsetChoice::counts() const {
  std::vector<std::size_t> chosen;
  for (std::size_t k = 1; k <= AA_COUNT; ++k) {
    if (contains(k)) chosen.push_back(k);
  }
  return chosen;
}

}  // namespace raa
