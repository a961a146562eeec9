#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <raa/partitions/reader.hpp>
#include <raa/reduce/letter_map.hpp>

namespace raa {
namespace {

// The alphabet of the examples: AST RQEK ND C G H ILMV FY P W, whose
// representatives are A R N C G H I F P W.
constexpr const char* EXAMPLE = "AST RQEK ND C G H ILMV FY P W";
constexpr const char* SINGLETONS = "A R N D C Q E G H I L K M F P S T W Y V";

struct MapCase {
  std::string name;
  friend void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }
  std::string alphabet;  // one line of an alphabet file
  std::string text;
  std::string reduced;  // worked out by hand from the rules
};

class ReduceSequence : public ::testing::TestWithParam<MapCase> {};

TEST_P(ReduceSequence, FollowsTheRules) {
  const MapCase& c = GetParam();
  const ByteMap map = byte_map(letter_map(parse_partition(c.alphabet)));
  EXPECT_EQ(reduce_sequence(c.text, map), c.reduced);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ReduceSequence,
    ::testing::ValuesIn(std::vector<MapCase>{
        // Each letter to the first letter of its group in AA order.
        {"twenty_letters", EXAMPLE, "ARNDCQEGHILKMFPSTWYV",
         "ARNNCRRGHIIRIFPAAWFI"},
        {"lower_case_stays_lower", EXAMPLE, "arndcqeghilkmfpstwyv",
         "arnncrrghiirifpaawfi"},
        // D and N, E and Q, I and L share groups here.
        {"ambiguity_codes_shared", EXAMPLE, "BZJbzj", "NRInri"},
        {"u_as_c_o_as_k", EXAMPLE, "UOuo", "CRcr"},
        {"x_stays", EXAMPLE, "Xx", "Xx"},
        // With every letter alone, B, Z and J span two groups.
        {"ambiguity_codes_split", SINGLETONS, "BZJbzj", "XXXxxx"},
        {"singletons_change_nothing", SINGLETONS, "ARNDCQEGHILKMFPSTWYVUOXuox",
         "ARNDCQEGHILKMFPSTWYVCKXckx"},
        // One shared pair and two split ones: DN together, E and Q apart,
        // I and L apart.
        {"ambiguity_codes_mixed", "A DN EK QR IV LM C G H F P S T W Y", "BZJ",
         "NXX"},
        // A letter the line does not name joins the subset of its first
        // token, as the alphabet file reader has it: here all of them.
        {"unnamed_letters_join_the_first_subset", "ILMV FWY", "ILMVFWYKDE",
         "AAAAFFFAAA"},
        {"one_subset", "", "ARNDCQEGHILKMFPSTWYVBZJUOXbzj",
         "AAAAAAAAAAAAAAAAAAAAAAAAAXaaa"},
        // Every byte that is not a letter passes: signs, digits, white
        // space, the bytes just around the letters and above 127.
        {"non_letters_pass", EXAMPLE,
         std::string("*-.0129 \t\r\n>@[\\]^_`{|}~\x7f\x80\xc1\xe1\xff\0", 29),
         std::string("*-.0129 \t\r\n>@[\\]^_`{|}~\x7f\x80\xc1\xe1\xff\0", 29)},
    }),
    [](const auto& test_case) { return test_case.param.name; });

TEST(LetterMap, PrintsTwentySixLines) {
  std::ostringstream out;
  print_letter_map(letter_map(parse_partition(EXAMPLE)), out);
  EXPECT_EQ(out.str(),
            "A\tA\nB\tN\nC\tC\nD\tN\nE\tR\nF\tF\nG\tG\nH\tH\nI\tI\nJ\tI\n"
            "K\tR\nL\tI\nM\tI\nN\tN\nO\tR\nP\tP\nQ\tR\nR\tR\nS\tA\nT\tA\n"
            "U\tC\nV\tI\nW\tW\nX\tX\nY\tF\nZ\tR\n");
}

// Labels need not be normalized: any labels give the same map.
TEST(LetterMap, IgnoresTheLabelsThemselves) {
  PartitionRow row = parse_partition(EXAMPLE);
  PartitionRow shifted = row;
  for (auto& label : shifted) label = 1000 - 7 * label;
  EXPECT_EQ(letter_map(shifted), letter_map(row));
}

}  // namespace
}  // namespace raa
