#include "base/tasks.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace raa::detail {

// One per core the process may run on (taskset, a cgroup's cores), not
// every core the machine has.
unsigned thread_count(unsigned asked) {
  return asked != 0 ? asked : cores_here();
}

unsigned cores_here() {
  cpu_set_t cores;
  const int count =
      sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
  return std::max(1U, static_cast<unsigned>(count));
}

}  // namespace raa::detail
