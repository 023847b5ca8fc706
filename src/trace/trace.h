// The event log of a run (--trace): one JSON object per line.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace trace {

bool tracing();
void trace_line(std::string_view json);

// Builds one event: JsonLine("text").num("x", 5).str("text", utf8).emit();
// Keys and event names are the program's own plain names: nothing in them
// needs an escape. A line is built in place, on the heap only when long.
class JsonLine {
 public:
  explicit JsonLine(std::string_view event) {
    put("{\"ev\":\"");
    put(event);
    put('"');
  }
  JsonLine(const JsonLine&) = delete;  // it points into itself
  JsonLine& operator=(const JsonLine&) = delete;

  JsonLine& num(std::string_view k, long long value) {
    key(k);
    number(value);
    return *this;
  }
  JsonLine& str(std::string_view key, std::string_view utf8);
  JsonLine& str_cp866(std::string_view key, std::string_view cp866);  // as UTF-8
  JsonLine& pair(std::string_view k, long long a, long long b) {      // "key":[a,b]
    key(k);
    put('[');
    number(a);
    put(',');
    number(b);
    put(']');
    return *this;
  }
  JsonLine& list(std::string_view key, std::span<const std::uint8_t> values);  // "key":[a,b,...]
  JsonLine& raw(std::string_view k, std::string_view json) {  // a value written as it is
    key(k);
    put(json);
    return *this;
  }
  void emit() {
    finish();
    if (tracing()) trace_line({data_, size_});
  }
  // Closes the object without writing it to the trace; the line is text().
  std::string_view finish() {
    put('}');
    return {data_, size_};
  }
  std::string text() const { return {data_, size_}; }

 private:
  char* room(std::size_t n) {
    if (size_ + n > capacity_) grow(n);
    return data_ + size_;
  }
  void put(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    size_ += s.size();
  }
  void put(char c) {
    *room(1) = c;
    ++size_;
  }
  void key(std::string_view k) {
    char* p = room(k.size() + 4);
    p[0] = ',';
    p[1] = '"';
    std::memcpy(p + 2, k.data(), k.size());
    p[k.size() + 2] = '"';
    p[k.size() + 3] = ':';
    size_ += k.size() + 4;
  }
  void number(long long value) {
    char* p = room(20);
    size_ = static_cast<std::size_t>(std::to_chars(p, p + 20, value).ptr - data_);
  }
  void grow(std::size_t n);
  friend void append_json_string(JsonLine& line, std::string_view s);

  char inline_[256];
  char* data_ = inline_;
  std::size_t size_ = 0, capacity_ = sizeof inline_;
  std::unique_ptr<char[]> heap_;
};

}  // namespace trace
