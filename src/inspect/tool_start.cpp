/*
 * Turns the outcome of a tool's parse callback into an exit status, or into nullopt when the run
 * should go on, and supplies the checked flush and the choice of pair tables.
 */
#include "inspect/tool_start.hpp"

#include "data/blosum62.hpp"
#include "partitions/error.hpp"
#include "tables/tables_input.hpp"

#ifndef RAA_VERSION
#error "RAA_VERSION must be defined by the build"
#endif

namespace raa {

std::optional<int> start_tool(int argc, const char* const* argv,
                              const ToolText& text,
                              const std::function<Start()>& parse,
                              std::ostream& out, std::ostream& err) {
  // With argc 0, argv[0] is null and cannot become a string_view.
  const std::string_view program = argc > 0 ? argv[0] : text.name;
  try {
    switch (parse()) {
      case Start::help:
        text.help(program, out);
        flush_output(out);
        return 0;
      case Start::version:
        out << text.name << ' ' << RAA_VERSION << '\n';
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

void flush_output(std::ostream& out) {
  // Buffered bytes may fail only now. Stream error bits persist, so good() also reveals an earlier
  // failed write.
  out.flush();
  if (!out.good()) throw WriteError();
}

PairTables chosen_tables(const std::optional<std::string>& file) {
  return file ? read_tables(*file, std::nullopt).tables : blosum62_tables();
}

}  // namespace raa
