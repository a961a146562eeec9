#include "base/tasks.hpp"

#include <algorithm>
#include <thread>

namespace raa::detail {

unsigned thread_count(unsigned asked) {
  return asked != 0 ? asked : std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace raa::detail
