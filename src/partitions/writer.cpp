/*
 * Gathers text and formatted numbers in a fixed buffer and passes them to a stream in order. A
 * flush throws WriteError if the stream has failed. The destructor sends what is left but reports
 * nothing, so flush last.
 */
#include "partitions/writer.hpp"

#include <charconv>
#include <cstdio>

#include "partitions/error.hpp"

namespace raa {

Writer::~Writer() {
  if (used_ != 0 && out_.good()) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
  }
}

void Writer::flush() {
  if (used_ != 0) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    // Reset before the check, so the destructor cannot write these bytes again after a throw.
    used_ = 0;
  }
  if (!out_.good()) throw WriteError();
}

void Writer::write(std::string_view text) {
  // Oversized text flushes here too, which keeps earlier bytes ahead of it.
  if (text.size() > buffer_.size() - used_) flush();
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

void Writer::write_fixed5(double value) {
  // printf's own rounding is the reference for these figures.
  std::array<char, 352> digits;
  // The largest double needs 309 digits before the point, 316 characters with sign, point and
  // decimals.
  const int length = std::snprintf(digits.data(), digits.size(), "%.5f", value);
  write({digits.data(), static_cast<std::size_t>(length)});
}

}  // namespace raa
