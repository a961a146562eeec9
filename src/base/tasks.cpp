#include "base/tasks.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace raa::detail {

unsigned thread_count(unsigned asked) {
  return asked != 0 ? asked : std::max(1U, std::thread::hardware_concurrency());
}

unsigned cores_here() {
  cpu_set_t cores;
  const int count =
      sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
  return std::max(1U, static_cast<unsigned>(count));
}

}  // namespace raa::detail
