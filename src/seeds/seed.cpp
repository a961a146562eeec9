/*
 * Turns a seed's text of 1s and 0s into a span and a bit mask, and back, throwing SeedError for
 * input that breaks the form or the limits.
 */
#include <bit>

#include <raa/seeds/seed.hpp>

namespace raa {

std::size_t Seed::weight() const {
  return static_cast<std::size_t>(std::popcount(ones));
}

std::string Seed::text() const {
  std::string text(span, '0');
  for (std::size_t i = 0; i < span; ++i) {
    if (is_one(i)) text[i] = '1';
  }
  return text;
}

Seed parse_seed(std::string_view text) {
  if (text.empty()) throw SeedError("a seed needs at least one 1");
  if (text.find_first_not_of("01") != std::string_view::npos) {
    throw SeedError("a seed is written with 1 and 0 alone");
  }
  if (text.front() != '1' || text.back() != '1') {
    throw SeedError("a seed begins and ends with 1");
  }
  if (text.size() > MAX_SEED_SPAN) {
    throw SeedError("a seed spans at most " + std::to_string(MAX_SEED_SPAN) +
                    " columns");
  }
  Seed seed;
  seed.span = text.size();
  seed.ones = 0;
  // The leftmost character goes to bit 0, so 1101 gives 1 + 2 + 8 = 11.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '1') seed.ones |= std::uint32_t{1} << i;
  }
  // weight() counts the mask's bits, so this check has to follow the loop that fills them.
  if (seed.span - seed.weight() > MAX_SEED_ZEROS) {
    throw SeedError("a seed has at most " + std::to_string(MAX_SEED_ZEROS) +
                    " 0s");
  }
  return seed;
}

Seed contiguous_seed(std::size_t weight) {
  if (weight < 1 || weight > MAX_SEED_SPAN) {
    throw SeedError("a contiguous seed has a weight from 1 to " +
                    std::to_string(MAX_SEED_SPAN));
  }
  Seed seed;
  seed.span = weight;
  // Shifting a 32-bit value by 32 is undefined, so that weight takes its full mask directly;
  // weight 3 gives 8 - 1 = 7.
  seed.ones =
      weight == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << weight) - 1;
  return seed;
}

}  // namespace raa
