#include "comments.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace raa {

std::string number_text(double value) {
  std::array<char, 32> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), end.ptr};
}

void add_background_lines(std::vector<std::string>& lines,
                          const std::string& name,
                          const Frequencies& frequencies) {
  lines.push_back("background: " + name);
  lines.emplace_back("frequencies of the background:");
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    lines.push_back(std::string(1, AA[k]) + ' ' + number_text(frequencies[k]));
  }
}

void add_entropy_line(std::vector<std::string>& lines, double nats) {
  lines.push_back("relative entropy: " + number_text(nats) + " nats, " +
                  number_text(nats / std::numbers::ln2) + " bits");
}

}  // namespace raa
