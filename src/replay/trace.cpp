/*
 * Builds JSON objects one line at a time and writes them to a file, a vector in memory, or both. A
 * JsonLine gathers its text through chained calls, and emit closes the object and hands it to
 * trace_line if a sink is set. The sinks and the failure flag are shared by the whole process
 * without a lock. A write error closes the file but leaves the flag set, so trace_ok stays false
 * until another file is opened.
 */
#include "replay/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "replay/trace_sink.h"

namespace replay {
namespace {

std::FILE* trace_file = nullptr;
std::string trace_path;
bool trace_failed = false;
std::vector<std::string>* trace_lines = nullptr;

// A trace that cannot be written is closed, and the run told (trace_ok).
void fail_trace(int err) {
  // Needs an open trace_file. The error arrives as an argument because fclose may change errno
  // before the message is printed.
  std::fclose(trace_file);
  trace_file = nullptr;
  trace_failed = true;
  std::fprintf(stderr, "algo: cannot write the trace file \"%s\": %s\n", trace_path.c_str(),
               std::strerror(err));
}

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char HEX[] = "0123456789abcdef";
  out += '"';
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (b < 0x20) {
      out += "\\u00";
      out += HEX[b >> 4];
      out += HEX[b & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

bool open_trace_file(const std::filesystem::path& path) {
  close_trace();
  trace_failed = false;
  trace_path = path.string();
  trace_file = std::fopen(path.c_str(), "w");
  // Line buffered: a run that dies still leaves its log up to that point.
  if (trace_file) std::setvbuf(trace_file, nullptr, _IOLBF, 1 << 14);
  return trace_file != nullptr;
}

void trace_to_memory(std::vector<std::string>* lines) { trace_lines = lines; }

bool close_trace() {
  if (trace_file) {
    errno = 0;
    const bool written = std::fflush(trace_file) == 0 && !std::ferror(trace_file);
    if (!written) {
      fail_trace(errno);
    } else if (std::fclose(std::exchange(trace_file, nullptr)) != 0) {
      trace_failed = true;
      std::fprintf(stderr, "algo: cannot write the trace file \"%s\": %s\n", trace_path.c_str(),
                   std::strerror(errno));
    }
  }
  // Also false when an earlier write failed and the file is already closed.
  return trace_ok();
}

bool trace_ok() { return !trace_failed; }

bool tracing() { return trace_file != nullptr || trace_lines != nullptr; }

void trace_line(std::string_view json) {
  if (trace_lines) trace_lines->emplace_back(json);
  if (trace_file) {
    errno = 0;
    if (std::fwrite(json.data(), 1, json.size(), trace_file) != json.size() ||
        std::fputc('\n', trace_file) == EOF)
      fail_trace(errno);
  }
}

// The object stays open until emit: JsonLine("exit").num("code", 0) ends as
// {"ev":"exit","code":0}. As "ev" is already there, key can put a comma before every further name.
JsonLine::JsonLine(std::string_view event) {
  text_ = "{\"ev\":";
  append_json_string(text_, event);
}

void JsonLine::key(std::string_view k) {
  text_ += ',';
  append_json_string(text_, k);
  text_ += ':';
}

JsonLine& JsonLine::num(std::string_view k, long long value) {
  key(k);
  text_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::str(std::string_view k, std::string_view utf8) {
  key(k);
  append_json_string(text_, utf8);
  return *this;
}

JsonLine& JsonLine::pair(std::string_view k, long long a, long long b) {
  key(k);
  text_ += '[' + std::to_string(a) + ',' + std::to_string(b) + ']';
  return *this;
}

JsonLine& JsonLine::list(std::string_view k, std::span<const std::uint8_t> values) {
  key(k);
  text_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text_ += ',';
    text_ += std::to_string(values[i]);
  }
  text_ += ']';
  return *this;
}

void JsonLine::emit() {
  // Closes the text in place, so a JsonLine is to be emitted once, after its last field.
  text_ += '}';
  if (tracing()) trace_line(text_);
}

}  // namespace replay
