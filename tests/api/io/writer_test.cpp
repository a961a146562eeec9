#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <raa/io/writer.hpp>

namespace raa {
namespace {

struct Fixed5Case {
  std::string name;
  friend void PrintTo(const Fixed5Case& c, std::ostream* os) { *os << c.name; }
  double value;
  std::string text;
};

class WriteFixed5 : public ::testing::TestWithParam<Fixed5Case> {};

TEST_P(WriteFixed5, RoundsToNearestWithTiesToEven) {
  std::ostringstream out;
  Writer writer(out);
  writer.write_fixed5(GetParam().value);
  writer.flush();
  EXPECT_EQ(out.str(), GetParam().text);
}

// A double is m / 2^s, so value * 10^5 ends in exactly one half only for the
// odd multiples of 1/64: those are the ties, and they go to the even last
// digit. Each expected text is the exact product worked out by hand.
INSTANTIATE_TEST_SUITE_P(
    Values, WriteFixed5,
    ::testing::ValuesIn(std::vector<Fixed5Case>{
        {"zero", 0.0, "0.00000"},
        {"one", 1.0, "1.00000"},
        {"smallest_subnormal", 5e-324, "0.00000"},
        // 1/64 * 10^5 = 1562.5, 3/64 -> 4687.5, 5/64 -> 7812.5, ...
        {"tie_1_64_down", 0.015625, "0.01562"},
        {"tie_3_64_up", 0.046875, "0.04688"},
        {"tie_5_64_down", 0.078125, "0.07812"},
        {"tie_7_64_up", 0.109375, "0.10938"},
        {"tie_13_64_down", 0.203125, "0.20312"},
        {"tie_63_64_up", 0.984375, "0.98438"},
        {"tie_65_64_down", 1.015625, "1.01562"},
        {"tie_131_64_up", 2.046875, "2.04688"},
        {"tie_above_ten_thousand", 12345.015625, "12345.01562"},
        // 2^32 - 1/64 -> 429496729598437.5, the largest tie below 2^32.
        {"tie_below_2_to_32", 4294967295.984375, "4294967295.98438"},
        // Beyond 2^32 the writer hands over to printf, which rounds alike.
        {"tie_above_2_to_32", 4294967296.015625, "4294967296.01562"},
        // One unit of the last place off a tie decides it.
        {"just_above_tie_1_64", std::nextafter(0.015625, 1.0), "0.01563"},
        {"just_below_tie_3_64", std::nextafter(0.046875, 0.0), "0.04687"},
        // Exact, but no ties: 1/128 -> 781.25, 3/128 -> 2343.75.
        {"quarter_below_half", 0.0078125, "0.00781"},
        {"three_quarters_above_half", 0.0234375, "0.02344"},
    }),
    [](const auto& test_case) { return test_case.param.name; });

}  // namespace
}  // namespace raa
