// The Writer's numbers against printf.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <raa/io/writer.hpp>

#include "random_input.hpp"

namespace raa {
namespace {

using bench::pick;
using bench::Rng;

// The option line's figures against printf's "%.5f".
TEST(WriterAgreement, FixedFiveDecimalsAsPrintf) {
  Rng rng(21);
  std::vector<double> values = {0.0,      1.0,          0.000005,
                                0.000015, 0.999995,     0.123455,
                                9.999995, 12345.678905, 1e-300};
  for (int i = 0; i < 20000; ++i) {
    values.push_back(
        std::bit_cast<double>((std::uint64_t{rng()} << 32 | rng()) >> 2) /
        (1 << pick(rng, 30)));
    values.push_back(static_cast<double>(rng()) / 4294967296.0);
    // Values within a few units of the last place of a rounding midpoint.
    const double midpoint =
        (static_cast<double>(pick(rng, 200000)) + 0.5) / 1e5;
    values.push_back(std::nextafter(midpoint, pick(rng, 2) ? 0.0 : 2.0));
    values.push_back(midpoint);
  }
  for (const double value : values) {
    std::ostringstream out;
    Writer writer(out);
    writer.write_fixed5(value);
    writer.flush();
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.5f", value);
    ASSERT_EQ(out.str(), expected) << std::hexfloat << value;
  }
}

}  // namespace
}  // namespace raa
