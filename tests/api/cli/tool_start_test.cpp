/*
 * Runs small pieces of work through the wrapper that turns exceptions into a message and an exit
 * status, and checks both. A returned value passes through with nothing printed, while a thrown
 * error gets the error prefix and, for a usage error, the usage text after it. Flushing is tried
 * on a string stream and on a buffer that refuses bytes.
 */
#include "cli/tool_start.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <raa/io/error.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

void usage(std::ostream& out) { out << " * usage tool FILE\n"; }

struct Outcome {
  int status;
  std::string err;
};

Outcome run(const std::function<int()>& work) {
  std::ostringstream err;
  const int status = run_reporting_errors(err, work, usage);
  return {status, err.str()};
}

// The libraries' messages are plain; the tools' voice is added here, and
// the status chosen.
TEST(RunReportingErrors, EachErrorItsVoiceAndStatus) {
  EXPECT_EQ(run([] { return 1; }).status, 1);
  EXPECT_EQ(run([] { return 1; }).err, "");
  // The return type is spelled out because a lambda that just throws would deduce void, which does
  // not convert to std::function<int()>.
  const Outcome read = run([]() -> int { throw ReadError("x.txt"); });
  EXPECT_EQ(read.status, EXIT_FAILED);
  EXPECT_EQ(read.err, " ERROR : cannot read x.txt\n");
  const Outcome usage_error =
      run([]() -> int { throw ToolError::usage("no FILE"); });
  EXPECT_EQ(usage_error.status, EXIT_USAGE);
  EXPECT_EQ(usage_error.err, " ERROR : no FILE\n * usage tool FILE\n");
  // Same status as a usage error, but the usage text is left out.
  const Outcome refused =
      run([]() -> int { throw ToolError::refused("--line 9 is too far"); });
  EXPECT_EQ(refused.status, EXIT_USAGE);
  EXPECT_EQ(refused.err, " ERROR : --line 9 is too far\n");
  const Outcome failed =
      run([]() -> int { throw ToolError::failed("a.sto holds alignments"); });
  EXPECT_EQ(failed.status, EXIT_FAILED);
  EXPECT_EQ(failed.err, " ERROR : a.sto holds alignments\n");
}

TEST(Report, ErrorsAndWarningsInTheToolsVoice) {
  std::ostringstream err;
  report_error(err, "cannot open x (reading mode)");
  report_warning(err, "x has more than 256 lines");
  EXPECT_EQ(err.str(),
            " ERROR : cannot open x (reading mode)\n"
            " WARNING : x has more than 256 lines\n");
}

// A stream that takes nothing, as a full disk does.
class FullBuf : public std::streambuf {
 protected:
  // No put area is set, so the first character already lands here, and eof makes the stream set
  // its bad bit.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(FlushOutput, AFailedWriteIsAnError) {
  FullBuf full;
  std::ostream out(&full);
  out << "report\n";
  // The inherited sync() reports success, so the flush by itself would not fail; the lost write
  // shows in the state the insertion left on the stream.
  EXPECT_ERROR(WriteError, flush_output(out),
               "cannot write to standard output");
  std::ostringstream fine;
  fine << "report\n";
  EXPECT_NO_THROW(flush_output(fine));
}

}  // namespace
}  // namespace raa
