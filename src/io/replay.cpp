#include "io/replay.hpp"

#include <utility>

namespace raa {

ReplayBuf::ReplayBuf(std::string prefix, std::streambuf* source,
                     std::exception_ptr failure)
    : prefix_(std::move(prefix)), source_(source), failure_(failure) {
  setg(prefix_.data(), prefix_.data(), prefix_.data() + prefix_.size());
}

ReplayBuf::int_type ReplayBuf::underflow() {
  if (failure_) std::rethrow_exception(failure_);
  if (source_ == nullptr) return traits_type::eof();
  const std::streamsize got =
      source_->sgetn(buffer_.data(), static_cast<std::streamsize>(BUFFER));
  if (got <= 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(buffer_[0]);
}

}  // namespace raa
