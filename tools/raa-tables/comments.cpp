/*
 * Formats the comment lines that both ways of making tables share, appending to the caller's list
 * without the leading '#'.
 */
#include "comments.hpp"

#include <numbers>

#include <raa/io/text.hpp>

namespace raa {

void add_background_lines(std::vector<std::string>& lines,
                          const std::string& name,
                          const Frequencies& frequencies) {
  lines.push_back("background: " + name);
  lines.emplace_back("frequencies of the background:");
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    lines.push_back(std::string(1, AA[k]) + ' ' +
                    shortest_text(frequencies[k]));
  }
}

// Dividing by ln 2 turns nats into bits: 1.386 nats are about 2 bits.
void add_entropy_line(std::vector<std::string>& lines, double nats) {
  lines.push_back("relative entropy: " + shortest_text(nats) + " nats, " +
                  shortest_text(nats / std::numbers::ln2) + " bits");
}

}  // namespace raa
