#include <gtest/gtest.h>

#include <string>

#include <raa/io/text.hpp>

namespace raa {
namespace {

TEST(Visible, KeepsPrintableAsciiAndEscapesTheRest) {
  EXPECT_EQ(visible("murphy10 #x=1"), "murphy10 #x=1");
  EXPECT_EQ(visible("a\\b"), "a\\\\b");
  EXPECT_EQ(visible(std::string("\r\x01\x7f\xce\xb1\0", 6)),
            "\\x0D\\x01\\x7F\\xCE\\xB1\\x00");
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

}  // namespace
}  // namespace raa
