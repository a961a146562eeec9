#include "cli/tool_start.hpp"

#include <raa/data/version.hpp>
#include <raa/io/error.hpp>

namespace raa {

std::optional<int> start_tool(int argc, const char* const* argv,
                              const ToolText& text,
                              const std::function<Start()>& parse,
                              std::ostream& out, std::ostream& err) {
  const std::string_view program = argc > 0 ? argv[0] : text.name;
  try {
    switch (parse()) {
      case Start::help:
        text.help(program, out);
        flush_output(out);
        return 0;
      case Start::version:
        out << text.name << ' ' << VERSION << '\n';
        flush_output(out);
        return 0;
      case Start::run:
        return std::nullopt;
    }
  } catch (const UsageError& e) {
    err << " ERROR : " << e.reason << '\n';
    text.usage(program, err);
    return EXIT_USAGE;
  } catch (const Error& e) {
    err << e.what() << '\n';
    return EXIT_FAILED;
  }
  return std::nullopt;
}

int run_reporting_errors(std::ostream& err, const std::function<int()>& work) {
  try {
    return work();
  } catch (const Error& e) {
    err << e.what() << '\n';
    return EXIT_FAILED;
  }
}

int run_tool(int argc, const char* const* argv, const ToolText& text,
             const std::function<Start()>& parse,
             const std::function<int()>& work, std::ostream& out,
             std::ostream& err) {
  if (const auto status = start_tool(argc, argv, text, parse, out, err)) {
    return *status;
  }
  return run_reporting_errors(err, work);
}

void flush_output(std::ostream& out) {
  out.flush();
  if (!out.good()) throw WriteError();
}

}  // namespace raa
