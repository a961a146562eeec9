#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <raa/io/text.hpp>

namespace raa {
namespace {

TEST(Visible, KeepsPrintableAsciiAndEscapesTheRest) {
  EXPECT_EQ(visible("murphy10 #x=1"), "murphy10 #x=1");
  EXPECT_EQ(visible("a\\b"), "a\\\\b");
  EXPECT_EQ(visible(std::string("\r\x01\x7f\xce\xb1\0", 6)),
            "\\x0D\\x01\\x7F\\xCE\\xB1\\x00");
  // The ends of the printable range and the bytes just outside it.
  EXPECT_EQ(visible("\x1f ~\x7f"), "\\x1F ~\\x7F");
  EXPECT_EQ(quote("\x1f ~\x7f"), "'\\x1F ~\\x7F'");
}

// A message keeps tokens short and shows a backslash as a byte, so that
// the quotes around it stay unambiguous.
TEST(Quoted, QuotesEscapesAndCuts) {
  EXPECT_EQ(quote("0.5"), "'0.5'");
  EXPECT_EQ(quote("a\\b\t"), "'a\\x5Cb\\x09'");
  EXPECT_EQ(quote(std::string(32, 'x')), "'" + std::string(32, 'x') + "'");
  EXPECT_EQ(quote(std::string(33, 'x')), "'" + std::string(32, 'x') + "...'");
  EXPECT_EQ(quote("abcdef", 3), "'abc...'");
}

// Ten significant digits: the noise of a sum's rounding goes, the whole part
// stays in full, and no exponent is written.
TEST(RoundedText, TenSignificantDigitsInFixedNotation) {
  const std::pair<double, std::string> cases[] = {
      {1140047.2000000002, "1140047.2"},
      {28, "28"},
      {0, "0"},
      {-0.0, "0"},
      {88385.444444444482, "88385.44444"},
      {0.1 + 0.2, "0.3"},
      {1.5e-7, "0.00000015"},
      {-2.25, "-2.25"},
      {123456789012345.0, "123456789012345"},
      {9.99999999999, "10"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(rounded_text(value, 10), text) << shortest_text(value);
  }
}

}  // namespace
}  // namespace raa
