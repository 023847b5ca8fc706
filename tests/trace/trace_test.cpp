// The trace file: lines gathered in a buffer come out whole and in order.
#include "trace/trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "trace/trace_sink.h"

namespace trace {
namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TraceFile, LinesOfEverySizeComeOutWholeAndInOrderByTheClose) {
  const auto dir = std::filesystem::path(TRACE_TEST_TMP);
  std::filesystem::create_directories(dir);
  const auto path = dir / "trace_test.jsonl";
  ASSERT_TRUE(open_trace_file(path));
  std::string expected;
  // Short lines past one buffer's worth, then lines longer than the buffer.
  for (int i = 0; i < 5000; ++i) {
    const std::string line = R"({"ev":"fill","n":)" + std::to_string(i) + "}";
    trace_line(line);
    expected += line + "\n";
  }
  for (std::size_t size : {70000u, 10u, 65535u, 65536u, 1u}) {
    const std::string line(size, 'x');
    trace_line(line);
    expected += line + "\n";
  }
  flush_trace();
  EXPECT_EQ(read_all(path), expected);
  trace_line("last");
  close_trace();
  EXPECT_FALSE(tracing());
  EXPECT_EQ(read_all(path), expected + "last\n");
}

}  // namespace
}  // namespace trace
