#include "cli/tool_start.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <raa/data/version.hpp>
#include <raa/io/error.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

const ToolText TEXT{"raa-tool",
                    [](std::string_view program, std::ostream& out) {
                      out << " * usage " << program << " FILE\n";
                    },
                    [](std::string_view program, std::ostream& out) {
                      out << "help of " << program << '\n';
                    }};

struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Outcome start(const std::function<Start()>& parse) {
  const char* argv[] = {"tool-as-called"};
  std::ostringstream out;
  std::ostringstream err;
  const auto status = start_tool(1, argv, TEXT, parse, out, err);
  return {status, out.str(), err.str()};
}

TEST(StartTool, HelpAndVersionOnStandardOutput) {
  const Outcome help = start([] { return Start::help; });
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, "help of tool-as-called\n");
  EXPECT_EQ(help.err, "");
  const Outcome version = start([] { return Start::version; });
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "raa-tool " + std::string(VERSION) + "\n");
}

TEST(StartTool, UsageErrorThenTheUsage) {
  const Outcome run = start([]() -> Start { throw UsageError{"no FILE"}; });
  EXPECT_EQ(run.status, EXIT_USAGE);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, " ERROR : no FILE\n * usage tool-as-called FILE\n");
}

TEST(StartTool, RunGoesOn) {
  const Outcome run = start([] { return Start::run; });
  EXPECT_EQ(run.status, std::nullopt);
  EXPECT_EQ(run.out + run.err, "");
}

TEST(RunReportingErrors, LibraryErrorsAreTheirMessageAndFailure) {
  std::ostringstream err;
  EXPECT_EQ(run_reporting_errors(err, [] { return 1; }), 1);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(
      run_reporting_errors(err, []() -> int { throw ReadError("x.txt"); }),
      EXIT_FAILED);
  EXPECT_EQ(err.str(), " ERROR : cannot read x.txt\n");
}

// The work runs only when the command line asks for a run.
TEST(RunTool, WorkOnlyForARun) {
  const char* argv[] = {"tool"};
  std::ostringstream out;
  std::ostringstream err;
  int runs = 0;
  const auto work = [&] { return ++runs, 7; };
  EXPECT_EQ(run_tool(
                1, argv, TEXT, [] { return Start::help; }, work, out, err),
            0);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(run_tool(
                1, argv, TEXT, [] { return Start::run; }, work, out, err),
            7);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(run_tool(
                1, argv, TEXT, [] { return Start::run; },
                []() -> int { throw OpenError("x"); }, out, err),
            EXIT_FAILED);
  EXPECT_EQ(err.str(), " ERROR : cannot open x (reading mode)\n");
}

// A stream that takes nothing, as a full disk does.
class FullBuf : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(FlushOutput, AFailedWriteIsAnError) {
  FullBuf full;
  std::ostream out(&full);
  out << "report\n";
  EXPECT_ERROR(WriteError, flush_output(out),
               " ERROR : cannot write to standard output");
  std::ostringstream fine;
  fine << "report\n";
  EXPECT_NO_THROW(flush_output(fine));
}

}  // namespace
}  // namespace raa
