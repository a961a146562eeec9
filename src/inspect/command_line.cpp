#include "inspect/command_line.hpp"

#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/line_report.hpp"
#include "partitions/error.hpp"
#include "partitions/evaluation.hpp"

#ifndef RAA_VERSION
#error "RAA_VERSION must be defined by the build"
#endif

namespace raa {
namespace {

constexpr int EXIT_NOTES = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FAILED = 255;

void print_usage(std::string_view program, std::ostream& out) {
  out << " * usage " << program << " [--strict] Alphabet.file\n"
      << " * usage " << program << " --matrix N Alphabet.file\n"
      << " * usage " << program << " --help | --version\n";
}

void print_help(std::string_view program, std::ostream& out) {
  print_usage(program, out);
  out << "Prints one tab-separated row per partition of Alphabet.file:\n"
         "line, name, subsets, score, partition and notes.\n"
         "  --strict    exit with status 1 when any line has a note\n"
         "  --matrix N  print only the same-subset matrix of partition N\n"
         "              (1 for the first line)\n"
         "  -h, --help  print this help\n"
         "  --version   print the version\n";
}

struct Options {
  bool strict = false;
  std::optional<std::size_t> matrix;  // the partition number, from 1
  std::string matrix_text;            // as it was given
  std::string file;
};

// Thrown for a command line that cannot be run; the usage follows the reason.
struct UsageError {
  std::string reason;
};

// A string of decimal digits; numbers too large for size_t become its
// largest value, which is out of range for any file.
std::optional<std::size_t> partition_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::size_t number = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), number);
  if (result.ec == std::errc::result_out_of_range) {
    return std::numeric_limits<std::size_t>::max();
  }
  return number;
}

enum class Action { inspect, help, version };

Action parse(int argc, const char* const* argv, Options& options) {
  std::vector<std::string_view> files;
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (only_files || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
    } else if (arg == "--") {
      only_files = true;
    } else if (arg == "-h" || arg == "--help") {
      return Action::help;
    } else if (arg == "--version") {
      return Action::version;
    } else if (arg == "--strict") {
      options.strict = true;
    } else if (arg == "--matrix") {
      if (options.matrix) throw UsageError{"--matrix is given twice"};
      if (i + 1 == argc) throw UsageError{"--matrix needs a partition number"};
      const std::string_view value = argv[++i];
      options.matrix = partition_number(value);
      options.matrix_text = value;
      if (!options.matrix) {
        throw UsageError{"--matrix needs a partition number, not '" +
                         std::string(value) + "'"};
      }
    } else {
      throw UsageError{"unknown option " + std::string(arg)};
    }
  }
  if (options.strict && options.matrix) {
    throw UsageError{"--strict and --matrix cannot be used together"};
  }
  if (files.empty()) throw UsageError{"no alphabet file is given"};
  if (files.size() > 1) throw UsageError{"only one alphabet file is read"};
  options.file = files.front();
  return Action::inspect;
}

bool has_notes(const Inspection& inspection) {
  for (const LineReport& line : inspection.lines) {
    if (!line.clean()) return true;
  }
  return false;
}

void flush(std::ostream& out) {
  out.flush();
  if (!out.good()) throw WriteError();
}

}  // namespace

int run_inspect(int argc, const char* const* argv, std::ostream& out,
                std::ostream& err) {
  const std::string_view program = argc > 0 ? argv[0] : "raa-inspect";
  Options options;
  try {
    switch (parse(argc, argv, options)) {
      case Action::help:
        print_help(program, out);
        flush(out);
        return 0;
      case Action::version:
        out << "raa-inspect " << RAA_VERSION << '\n';
        flush(out);
        return 0;
      case Action::inspect:
        break;
    }
  } catch (const UsageError& e) {
    err << " ERROR : " << e.reason << '\n';
    print_usage(program, err);
    return EXIT_USAGE;
  } catch (const Error& e) {
    err << e.what() << '\n';
    return EXIT_FAILED;
  }

  try {
    const Inspection inspection = inspect_partitions(options.file);
    // Like raa-condense, warn once the output is out.
    const auto warn = [&] {
      if (!inspection.truncated) return;
      err << " WARNING : " << options.file << " has more than "
          << MAX_PARTITIONS << " lines; only the first " << MAX_PARTITIONS
          << " are read\n";
    };
    if (options.matrix) {
      const std::size_t n = *options.matrix;
      const std::size_t count = inspection.lines.size();
      if (n == 0 || n > count) {
        warn();
        err << " ERROR : --matrix " << options.matrix_text
            << " is out of range for " << options.file;
        if (count == 0) {
          err << ", which has no partition\n";
        } else {
          err << " (partitions 1 to " << count << ")\n";
        }
        return EXIT_USAGE;
      }
      display_subset_matching_matrix(inspection.lines[n - 1].partition, out);
      out << '\n';
      flush(out);
      warn();
      return 0;
    }
    print_table(inspection, out);
    flush(out);
    warn();
    return options.strict && has_notes(inspection) ? EXIT_NOTES : 0;
  } catch (const Error& e) {
    err << e.what() << '\n';
    return EXIT_FAILED;
  }
}

}  // namespace raa
