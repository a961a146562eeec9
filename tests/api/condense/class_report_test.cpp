#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <raa/condense/class_report.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/tables/scaling.hpp>

namespace raa {
namespace {

// "A R" parts R from the other 19 letters (the 18 unnamed ones join A's
// subset): its 19 unordered pairs with R are split, 38 ordered pairs, and
// the other 362 share a subset. With every pair weighing the same, a
// class's sums are its share of the 400: 38/400 = 0.095 and 362/400.
TEST(PrintClasses, OneLineByHand) {
  std::istringstream text("A R\n");
  const Inspection inspection = inspect_partitions(text);
  std::array<double, PAIR_COUNT> ones;
  ones.fill(1.0);
  std::ostringstream out;
  print_classes(inspection, scaled_tables(ones), out);
  EXPECT_EQ(out.str(),
            "class\tflags\tordered_pairs\tpairs\tf\tb\n"
            "1\t0\t38\tAR RN RD RC RQ RE RG RH RI RL RK RM RF RP RS RT RW RY "
            "RV\t0.09500\t0.09500\n"
            "2\t1\t362\tAA AN AD AC AQ AE AG AH AI AL AK AM AF AP AS AT AW "
            "AY AV RR NN ND NC NQ NE NG NH NI NL NK NM NF NP NS NT NW NY NV "
            "DD DC DQ DE DG DH DI DL DK DM DF DP DS DT DW DY DV CC CQ CE CG "
            "CH CI CL CK CM CF CP CS CT CW CY CV QQ QE QG QH QI QL QK QM QF "
            "QP QS QT QW QY QV EE EG EH EI EL EK EM EF EP ES ET EW EY EV GG "
            "GH GI GL GK GM GF GP GS GT GW GY GV HH HI HL HK HM HF HP HS HT "
            "HW HY HV II IL IK IM IF IP IS IT IW IY IV LL LK LM LF LP LS LT "
            "LW LY LV KK KM KF KP KS KT KW KY KV MM MF MP MS MT MW MY MV FF "
            "FP FS FT FW FY FV PP PS PT PW PY PV SS ST SW SY SV TT TW TY TV "
            "WW WY WV YY YV VV\t0.90500\t0.90500\n");
}

// The listing of the same line: its two classes, each spelled out.
TEST(ListClasses, OneLineByHand) {
  std::istringstream text("A R\n");
  const Inspection inspection = inspect_partitions(text);
  PartitionTable rows{};
  rows[0] = inspection.lines[0].partition;
  std::array<double, PAIR_COUNT> ones;
  ones.fill(1.0);
  const ClassListing listing = list_classes(1, rows, scaled_tables(ones));
  ASSERT_EQ(listing.listed.size(), 2u);
  EXPECT_EQ(listing.classes.count, 2u);
  const ListedClass& apart = listing.listed[0];
  const ListedClass& together = listing.listed[1];
  EXPECT_EQ(apart.flags, std::vector<bool>{false});
  EXPECT_EQ(together.flags, std::vector<bool>{true});
  EXPECT_EQ((std::pair{apart.ordered_pairs, together.ordered_pairs}),
            (std::pair{std::size_t{38}, std::size_t{362}}));
  // 19 pairs with R apart, 210 - 19 together.
  EXPECT_EQ((std::pair{apart.pairs.size(), together.pairs.size()}),
            (std::pair{std::size_t{19}, std::size_t{191}}));
  EXPECT_EQ(apart.pairs.front(), "AR");
  EXPECT_EQ(apart.pairs.back(), "RV");
  EXPECT_EQ(together.pairs[19], "RR");
  // Sums of 38 and 362 terms of 1/400: to within their rounding.
  EXPECT_NEAR(apart.f, 0.095, 1e-13);
  EXPECT_NEAR(together.b, 0.905, 1e-13);
  EXPECT_THROW(list_classes(MAX_PARTITIONS + 1, rows, scaled_tables(ones)),
               Error);
}

// No partition: one class of all 400 pairs, with no flags, its pairs in the
// order the man page gives: AA AR AN ... AV RR RN ... VV.
TEST(PrintClasses, EmptyFile) {
  std::string pairs;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = i; j < AA_COUNT; ++j) {
      pairs += std::string(pairs.empty() ? "" : " ") + AA[i] + AA[j];
    }
  }
  std::istringstream text("");
  std::array<double, PAIR_COUNT> ones;
  ones.fill(1.0);
  std::ostringstream out;
  print_classes(inspect_partitions(text), scaled_tables(ones), out);
  EXPECT_EQ(out.str(), "class\tflags\tordered_pairs\tpairs\tf\tb\n1\t\t400\t" +
                           pairs + "\t1.00000\t1.00000\n");
}

}  // namespace
}  // namespace raa
