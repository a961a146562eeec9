#pragma once

#include <cstdint>
#include <initializer_list>
#include <ios>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

#include <raa/data/amino_acids.hpp>
#include <raa/partitions/partition.hpp>

namespace raa::test {

// A row with `rest` for every letter not listed, and the given label for each
// letter of each listed group: row_of({{"FWY", 1}}) is the row of ILMV FWY.
inline PartitionRow row_of(
    std::initializer_list<std::pair<std::string_view, std::int32_t>> groups,
    std::int32_t rest = 0) {
  PartitionRow row;
  row.fill(rest);
  for (const auto& [letters, label] : groups) {
    for (const char c : letters) {
      row[static_cast<std::size_t>(letter_index(c))] = label;
    }
  }
  return row;
}

// Hands out `good` and then fails, as a disk or a network file system can.
class FailingBuf : public std::streambuf {
 public:
  explicit FailingBuf(std::string good) : good_(std::move(good)) {
    setg(good_.data(), good_.data(), good_.data() + good_.size());
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("EIO"); }

 private:
  std::string good_;
};

// Each letter in its own subset, labelled by its position in AA.
inline PartitionRow singletons() {
  PartitionRow row;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    row[k] = static_cast<std::int32_t>(k);
  }
  return row;
}

}  // namespace raa::test

#include <gtest/gtest.h>

#include <string>

// Expects `action` to throw an E whose message is exactly `message`.
#define EXPECT_ERROR(E, action, message)                 \
  EXPECT_THROW(                                          \
      {                                                  \
        try {                                            \
          action;                                        \
        } catch (const E& error) {                       \
          EXPECT_EQ(std::string(error.what()), message); \
          throw;                                         \
        }                                                \
      },                                                 \
      E)
