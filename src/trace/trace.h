// The event log of a run (--trace): one JSON object per line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace trace {

bool tracing();
void trace_line(std::string_view json);

// Builds one event: JsonLine("text").num("x", 5).str("text", utf8).emit();
class JsonLine {
 public:
  explicit JsonLine(std::string_view event);
  JsonLine& num(std::string_view key, long long value);
  JsonLine& str(std::string_view key, std::string_view utf8);
  JsonLine& str_cp866(std::string_view key, std::string_view cp866);           // as UTF-8
  JsonLine& pair(std::string_view key, long long a, long long b);              // "key":[a,b]
  JsonLine& list(std::string_view key, std::span<const std::uint8_t> values);  // "key":[a,b,...]
  JsonLine& raw(std::string_view key, std::string_view json);  // a value written as it is
  void emit();
  // Closes the object without writing it to the trace; the line is text().
  const std::string& finish();
  const std::string& text() const { return text_; }

 private:
  void key(std::string_view k);
  std::string text_;
};

}  // namespace trace
