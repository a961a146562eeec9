#include <array>
#include <cstdio>
#include <sstream>

#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/format.hpp>

namespace raa {

std::int32_t subset_count(const PartitionRow& normalized) {
  return max_partition(normalized) + 1;
}

std::string subsets_text(const PartitionRow& normalized) {
  // display_partition is the one place that orders the subsets for output.
  std::ostringstream printed;
  display_partition(normalized, printed);
  std::string text = printed.str();
  text.resize(text.size() - 2);  // the last subset's tab and the newline
  for (char& c : text) {
    if (c == '\t') c = ' ';
  }
  return text;
}

std::string score_text(double score) {
  std::array<char, 64> text;
  std::snprintf(text.data(), text.size(), "%.6f", score);
  return text.data();
}

std::string exponent_text(double value) {
  std::array<char, 64> text;
  std::snprintf(text.data(), text.size(), "%.3e", value);
  return text.data();
}

}  // namespace raa
