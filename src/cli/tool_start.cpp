/*
 * Gives the tools one way to end: work throws an error carrying its status, and
 * run_reporting_errors turns it into a message and a return value. The named constructors fix
 * which status goes with which usage setting, and the two output helpers act directly on the
 * stream or descriptor.
 */
#include "cli/tool_start.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <raa/io/error.hpp>

namespace raa {

void report_error(std::ostream& err, std::string_view message) {
  err << " ERROR : " << message << '\n';
}

void report_warning(std::ostream& err, std::string_view message) {
  err << " WARNING : " << message << '\n';
}

ToolError::ToolError(int status, const std::string& message, Usage usage)
    : std::runtime_error(message), status_(status), usage_(usage) {}

ToolError ToolError::usage(const std::string& message) {
  return {EXIT_USAGE, message, Usage::shown};
}

ToolError ToolError::refused(const std::string& message) {
  return {EXIT_USAGE, message, Usage::not_shown};
}

ToolError ToolError::failed(const std::string& message) {
  return {EXIT_FAILED, message, Usage::not_shown};
}

int run_reporting_errors(std::ostream& err, const std::function<int()>& work,
                         const std::function<void(std::ostream&)>& usage) {
  try {
    // Exceptions of types other than the two caught below pass through to the caller.
    return work();
  } catch (const ToolError& e) {
    report_error(err, e.what());
    // The default usage is an empty function, which would throw if called.
    if (e.shows_usage() && usage) usage(err);
    return e.status();
  } catch (const Error& e) {
    report_error(err, e.what());
    return EXIT_FAILED;
  }
}

void flush_output(std::ostream& out) {
  out.flush();
  // Stream error bits stay set, so one check here also catches writes that failed earlier.
  if (!out.good()) throw WriteError();
}

void widen_output_pipe(int fd) {
#ifdef F_SETPIPE_SZ
  constexpr int WIDE_PIPE = 1 << 20;
  struct stat file {};
  if (fstat(fd, &file) != 0 || !S_ISFIFO(file.st_mode)) return;
  const int size = fcntl(fd, F_GETPIPE_SZ);
  if (size >= 0 && size < WIDE_PIPE) fcntl(fd, F_SETPIPE_SZ, WIDE_PIPE);
#else
  (void)fd;
#endif
}

}  // namespace raa
