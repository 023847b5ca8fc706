// The server's class list as a hostile or careless teacher's file gives it:
// what is read, and what is refused at once (without waiting or filling the
// memory) with a message.
#include "class/roster.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <fstream>
#include <functional>

#include "class/batch.h"
#include "server_fixture.h"

namespace class_test {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(ClassRoster, FilesThatAreReadAndFilesThatAreRefused) {
  std::string many;
  for (std::size_t i = 0; i <= algo_class::MAX_ROSTER; ++i) many += "Ученик\n";
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path&)> make;
    std::vector<std::string> names;
    std::string message;  // a part of the error; "" when read
  };
  const Case cases[] = {
      {"a class list",
       [](const fs::path& d) {
         write(d / "7a.txt", "\xEF\xBB\xBFИванова Маша\r\n\r\n  Петров Саша \t\r\n \r\n");
         return d / "7a.txt";
       },
       {"Иванова Маша", "Петров Саша"},
       ""},
#ifndef _WIN32  // POSIX's: Windows has no FIFO nor /dev/zero, the runtime no symbolic links
      {"a FIFO, which a stream would wait on for ever",
       [](const fs::path& d) {
         ::mkfifo((d / "fifo").c_str(), 0600);
         return d / "fifo";
       },
       {},
       "not a regular file"},
      {"/dev/zero, which a line reader would read into all the memory",
       [](const fs::path&) { return fs::path("/dev/zero"); },
       {},
       "not a regular file"},
      {"a link loop",
       [](const fs::path& d) {
         fs::create_symlink(d / "b", d / "a");
         fs::create_symlink(d / "a", d / "b");
         return d / "a";
       },
       {},
       "не удалось прочитать"},
#endif
      {"a folder", [](const fs::path& d) { return d; }, {}, "not a regular file"},
      {"a huge file",
       [](const fs::path& d) {
         write(d / "big.txt", std::string(algo_class::ROSTER_MAX_BYTES + 1, 'A'));
         return d / "big.txt";
       },
       {},
       "больше 64 КБ"},
      {"an overlong \"/\", which the JSON of /api/roster cannot carry",
       [](const fs::path& d) {
         write(d / "c.txt", "Иванова Маша\nПетров\xC0\xAF\n");
         return d / "c.txt";
       },
       {},
       "строка 2"},
      {"a surrogate",
       [](const fs::path& d) {
         write(d / "c.txt", "\xED\xA0\x80\n");
         return d / "c.txt";
       },
       {},
       "строка 1"},
      {"a NUL inside a name",
       [](const fs::path& d) {
         write(d / "c.txt", std::string("Маша") + '\0' + "Иванова\n");
         return d / "c.txt";
       },
       {},
       "строка 1"},
      {"more names than a class has",
       [&](const fs::path& d) {
         write(d / "c.txt", many);
         return d / "c.txt";
       },
       {},
       "больше 200 имён"},
  };
  for (const Case& c : cases) {
    const fs::path dir = fresh_dir();
    std::vector<std::string> names;
    std::string error;
    const bool read = algo_class::read_roster(c.make(dir).string(), names, error);
    EXPECT_EQ(read, c.message.empty()) << c.what << ": " << error;
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

// The same rule for names in a request and in a class list: UTF-8 in its
// shortest form, no control character, 1 to 32 characters.
TEST(ClassRoster, PlainTextIsStrictUtf8) {
  const std::pair<std::string_view, bool> cases[] = {
      {"Иванова Маша", true},
      {"\xEF\xBF\xBD", true},  // U+FFFD as written
      {"\xC0\xAF", false},
      {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"\xF7\xBF\xBF\xBF", false},
      {"a\tb", false},
      {"a\xC2\x85", false},
      {"", false},
      {std::string_view("a\0b", 3), false},
      {"\xE2\x80\xA8", false},
  };
  for (const auto& [text, plain] : cases)
    EXPECT_EQ(algo_class::plain_text(text, algo_class::MAX_PUPIL_CHARS), plain) << text;
  EXPECT_TRUE(algo_class::plain_text(std::string(32, 'a'), 32));
  EXPECT_FALSE(algo_class::plain_text(std::string(33, 'a'), 32));
}

}  // namespace
}  // namespace class_test
