#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <string_view>

// Output in large pieces, with the option line's own number formats.
namespace raa {

// Collects output in a fixed buffer and hands it to the stream in large
// pieces, so that echoing a file costs no stream call per character. Memory
// stays the same however much is written. A stream that fails raises
// WriteError at the next flush.
class Writer {
 public:
  explicit Writer(std::ostream& out) : out_(out) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  // Passes on what is left; errors then go unreported, so call flush() first.
  ~Writer();

  void put(char c) {
    if (used_ == buffer_.size()) flush();
    buffer_[used_++] = c;
  }
  void write(std::string_view text);
  // "%d"
  void write_int(long long value);
  // "%.5f"
  void write_fixed5(double value);
  // Passes the buffered bytes on to the stream, without flushing it.
  void flush();

 private:
  std::ostream& out_;
  std::array<char, 1 << 16> buffer_;
  std::size_t used_ = 0;
};

}  // namespace raa
