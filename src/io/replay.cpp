/*
 * Collects lines from a stream into a string until the caller's test passes, then serves that
 * string and the unread remainder through one new stream.
 */
#include "io/replay.hpp"

#include <utility>

namespace raa::detail {

ReplayBuf::ReplayBuf(std::string prefix, std::streambuf* source,
                     std::exception_ptr failure)
    : prefix_(std::move(prefix)), source_(source), failure_(failure) {
  // The get area points into the member, so the prefix is served without copying; an empty one
  // sends the first read to underflow().
  setg(prefix_.data(), prefix_.data(), prefix_.data() + prefix_.size());
}

ReplayBuf::int_type ReplayBuf::underflow() {
  // Tested before the source, which is null after a failure too and would pass for a plain end.
  if (failure_) std::rethrow_exception(failure_);
  if (source_ == nullptr) return traits_type::eof();
  const std::streamsize got =
      source_->sgetn(buffer_.data(), static_cast<std::streamsize>(BUFFER));
  if (got <= 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(buffer_[0]);
}

LookAhead::LookAhead(std::istream& in,
                     const std::function<bool(const std::string&)>& enough)
    : stream_(nullptr) {
  std::string prefix;
  std::string text;
  bool at_end = false;
  std::exception_ptr failure;
  for (;;) {
    try {
      if (!std::getline(in, text)) {
        // A stream without exceptions tells a failure by its badbit; the
        // readers then name it as they do any read error.
        if (in.bad()) {
          failure = std::make_exception_ptr(
              std::ios_base::failure("the input failed"));
        }
        at_end = true;
        break;
      }
    } catch (...) {
      failure = std::current_exception();
      at_end = true;
      break;
    }
    prefix += text;
    // A last line without a newline sets eof, so "a\nb" is replayed without gaining one.
    if (in.eof()) {
      at_end = true;
    } else {
      prefix += '\n';
    }
    if (enough(text) || at_end) break;
  }
  // The rest is pulled straight from in's buffer, which must outlive this object.
  replay_ = std::make_unique<ReplayBuf>(std::move(prefix),
                                        at_end ? nullptr : in.rdbuf(), failure);
  stream_.rdbuf(replay_.get());
  // Set after rdbuf(), which clears the badbit left by the null buffer; earlier, this could throw.
  stream_.exceptions(in.exceptions());
}

}  // namespace raa::detail
