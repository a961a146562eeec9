/*
 * Gathers output in a buffer and passes it to the stream in blocks. The number writers format into
 * a local array and go through write, so the pieces keep their order. The destructor sends what is
 * left but throws no WriteError, so a caller that must know of a failure has to call flush last.
 */
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <raa/io/error.hpp>
#include <raa/io/writer.hpp>

namespace raa {

Writer::~Writer() {
  if (used_ != 0 && out_.good()) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
  }
}

void Writer::flush() {
  if (used_ != 0) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }
  if (!out_.good()) throw WriteError();
}

void Writer::write(std::string_view text) {
  if (text.size() > buffer_.size() - used_) flush();
  // The flush above has emptied the buffer, so writing straight to the stream keeps the order.
  if (text.size() > buffer_.size()) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out_.good()) throw WriteError();
    return;
  }
  text.copy(buffer_.data() + used_, text.size());
  used_ += text.size();
}

void Writer::write_int(long long value) {
  std::array<char, 24> digits;
  const auto result =
      std::to_chars(digits.data(), digits.data() + digits.size(), value);
  write({digits.data(), static_cast<std::size_t>(result.ptr - digits.data())});
}

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t SCALE = 100000;

// value * 10^5 rounded to the nearest integer, ties to even, exactly as
// printf rounds: value is m * 2^-s, and m * 10^5 fits in 128 bits. For
// values from 0 below 2^32, where s is at least 21.
std::uint64_t scaled_fixed5(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // This takes the sign bit along, so the value must not be negative, nor -0; write_fixed5 sends
  // those to snprintf.
  const auto exponent = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t m =
      exponent == 0 ? fraction : fraction | std::uint64_t{1} << 52;
  const int s = exponent == 0 ? 1074 : 1075 - exponent;
  // Here the value is below 2^-75 and rounds to 0; shifting a 128-bit number by 128 or more would
  // be undefined.
  if (s >= 128) return 0;
  const Wide n = Wide{m} * SCALE;
  auto q = static_cast<std::uint64_t>(n >> s);
  const Wide rest = n & ((Wide{1} << s) - 1);
  const Wide half = Wide{1} << (s - 1);
  // 0.015625 gives exactly 1562.5: q is 1562, even, and stays, so 0.01562 is printed. 0.046875
  // gives 4687.5 and goes up to 4688.
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  return q;
}

}  // namespace

void Writer::write_fixed5(double value) {
  std::array<char, 352> digits;
  if (!(value >= 0 && value < 4294967296.0) || std::signbit(value)) {
    // printf itself for what the option line never holds: negative, large
    // or not finite values.
    const int length =
        std::snprintf(digits.data(), digits.size(), "%.5f", value);
    write({digits.data(), static_cast<std::size_t>(length)});
    return;
  }
  const std::uint64_t scaled = scaled_fixed5(value);
  char* end =
      std::to_chars(digits.data(), digits.data() + 24, scaled / SCALE).ptr;
  *end++ = '.';
  std::uint64_t decimals = scaled % SCALE;
  // Filling all five places from the right keeps leading zeros: 1562 becomes "01562".
  for (int d = 4; d >= 0; --d) {
    end[d] = static_cast<char>('0' + decimals % 10);
    decimals /= 10;
  }
  write({digits.data(), static_cast<std::size_t>(end + 5 - digits.data())});
}

}  // namespace raa
