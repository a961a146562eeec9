#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// How every tool begins and ends: the exit statuses, help, version and usage
// errors, and the flush that tells a failed write.
namespace raa {

// The exit statuses the tools share: a usage error, and a file that cannot
// be read or an output that cannot be written.
inline constexpr int EXIT_USAGE = 2;
inline constexpr int EXIT_FAILED = 255;

// Thrown by a tool's option parsing for a command line that cannot be run;
// the usage follows the reason.
struct UsageError {
  std::string reason;
};

// What the command line asks for.
enum class Start { run, help, version };

struct ToolText {
  std::string_view name;  // for --version: "NAME VERSION"
  std::function<void(std::string_view program, std::ostream&)> usage;
  std::function<void(std::string_view program, std::ostream&)> help;
};

// The opening every tool's run shares: parses the command line, then prints
// the help or the version on `out`, or " ERROR : reason" and the usage on
// `err`. Returns the exit status when the run ends there, and nothing when
// the tool is to go on.
std::optional<int> start_tool(int argc, const char* const* argv,
                              const ToolText& text,
                              const std::function<Start()>& parse,
                              std::ostream& out, std::ostream& err);

// Runs the tool's work and returns its status; a library error is its
// message on `err` and EXIT_FAILED.
int run_reporting_errors(std::ostream& err, const std::function<int()>& work);

// A tool's whole run: start_tool, then, when the command line asks for a
// run, `work` under run_reporting_errors. Returns the exit status.
int run_tool(int argc, const char* const* argv, const ToolText& text,
             const std::function<Start()>& parse,
             const std::function<int()>& work, std::ostream& out,
             std::ostream& err);

// Flushes the tool's output; throws WriteError when it cannot be written.
void flush_output(std::ostream& out);

}  // namespace raa
