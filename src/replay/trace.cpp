#include "replay/trace.h"

#include <cstdio>
#include <string_view>

#include "replay/trace_sink.h"

namespace replay {
namespace {

std::FILE* trace_file = nullptr;
std::vector<std::string>* trace_lines = nullptr;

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
  trace_file = std::fopen(path.c_str(), "w");
  // Line buffered: a run that dies still leaves its log up to that point.
  if (trace_file) std::setvbuf(trace_file, nullptr, _IOLBF, 1 << 14);
  return trace_file != nullptr;
}

void trace_to_memory(std::vector<std::string>* lines) { trace_lines = lines; }

void close_trace() {
  if (trace_file) std::fclose(trace_file);
  trace_file = nullptr;
}

bool tracing() { return trace_file != nullptr || trace_lines != nullptr; }

void trace_line(std::string_view json) {
  if (trace_lines) trace_lines->emplace_back(json);
  if (trace_file) {
    std::fwrite(json.data(), 1, json.size(), trace_file);
    std::fputc('\n', trace_file);
  }
}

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

void JsonLine::emit() {
  text_ += '}';
  if (tracing()) trace_line(text_);
}

}  // namespace replay
