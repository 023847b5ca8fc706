/*
 * Checks the key script parser from both sides with two tables. Good scripts are parsed and their
 * steps turned back into short strings, so that a whole script compares as one list; bad ones must
 * be refused with exactly the expected message. The parser gets the text and the name to put
 * before the line number, and hands back its result through a script and an error string, both new
 * for each case.
 */
#include "replay/key_script.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/cp866.h"

namespace replay {
namespace {

// The keys of a script as the program reads them, waits as "w<N>", shots as "s:<name>".
std::vector<std::string> steps_of(const KeyScript& script) {
  // Steps are written out in script order, and a quoted text gives one entry for each of its
  // characters.
  std::vector<std::string> out;
  for (const ScriptStep& s : script.steps) {
    switch (s.kind) {
      case ScriptStep::Kind::KEY:
        // Code 0 marks a key that has only a scan code, so Up becomes "0,72" while Enter is plain
        // "13". F11 and ext 133 both give "0,133", as they are the same key.
        out.push_back(s.key.code == 0 ? "0," + std::to_string(s.key.scan)
                                      : std::to_string(s.key.code));
        break;
      case ScriptStep::Kind::WAIT:
        out.push_back("w" + std::to_string(s.value));
        break;
      case ScriptStep::Kind::SHOT:
        // A shot step holds an index into shot_names and not the name itself. With at, a wrong
        // index throws instead of reading past the end.
        out.push_back("s:" + script.shot_names.at(s.value));
        break;
      case ScriptStep::Kind::IDLE:
        out.push_back("idle");
        break;
    }
  }
  return out;
}

struct GoodScript {
  std::string text;
  std::vector<std::string> steps;
};

TEST(KeyScriptParse, GoodScripts) {
  // Words are matched without regard to case, but inside quotes they are plain text: idle is one
  // step and "idle" is four keys. An empty text adds no step. Codes are CP866, so Б, two bytes in
  // UTF-8, is the single key 129.
  const std::vector<GoodScript> cases = {
      {"Enter esc BACKSPACE Tab space", {"13", "27", "8", "9", "32"}},
      {"Up Down Left Right Home End PgUp PgDn Ins Del",
       {"0,72", "0,80", "0,75", "0,77", "0,71", "0,79", "0,73", "0,81", "0,82", "0,83"}},
      {"F1 f10 F11 F12 Alt+X alt+g ALT+A Alt+Z",
       {"0,59", "0,68", "0,133", "0,134", "0,45", "0,34", "0,30", "0,44"}},
      {"\"a1 Б\" \"\\\"\\\\\" \"\"", {"97", "49", "32", "129", "34", "92"}},
      {"byte 1 byte 255 ext 133 wait 0 wait 18 shot menu-1.a",
       {"1", "255", "0,133", "w0", "w18", "s:menu-1.a"}},
      {"Enter # Esc \"x\"\n  Tab#comment\n\"#\" # \"y\"", {"13", "9", "35"}},
      {"WAIT\n5 SHOT\nx", {"w5", "s:x"}},
      {"Enter idle IDLE \"idle\"", {"13", "idle", "idle", "105", "100", "108", "101"}},
      {"\"ёЁя\"", {"241", "240", "239"}},
      {"", {}},
      {"\xEF\xBB\xBF"
       "Enter",
       {"13"}},  // a byte-order mark at the start
  };
  for (const GoodScript& c : cases) {
    KeyScript script;
    std::string error;
    // ASSERT stops the whole test at the first script that is refused, since its steps would mean
    // nothing; the message shows the parser's own error.
    ASSERT_TRUE(parse_key_script(c.text, "keys.txt", script, error)) << c.text << ": " << error;
    EXPECT_EQ(steps_of(script), c.steps) << c.text;
  }
}

// Repeats a whole string, because the std::string constructor repeats only a single char and a
// letter such as Я takes two bytes in UTF-8.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct BadScript {
  std::string text;
  // The complete message, with file name and line, as the user would read it.
  std::string error;
};

TEST(KeyScriptParse, BadScriptsNameTheLine) {
  const std::vector<BadScript> cases = {
      {"Enter\n\nEntr", "keys.txt:3: unknown key name \"Entr\""},
      {"Alt+1", "keys.txt:1: unknown key name \"Alt+1\""},
      {"F13", "keys.txt:1: unknown key name \"F13\""},
      {"Enter\n\"a€\"", "keys.txt:2: character \"€\" has no CP866 key code"},
      {"byte 0", "keys.txt:1: byte needs a number from 1 to 255 (got \"0\")"},
      {"byte 256", "keys.txt:1: byte needs a number from 1 to 255 (got \"256\")"},
      {"\n ext x", "keys.txt:2: ext needs a number from 1 to 255 (got \"x\")"},
      {"wait", "keys.txt:1: wait needs a number of ticks"},
      {"wait -1", "keys.txt:1: wait needs a number of ticks (got \"-1\")"},
      {"wait 99999999999", "keys.txt:1: wait needs a number of ticks (got \"99999999999\")"},
      {"shot", "keys.txt:1: shot needs a file name of letters, digits, '-', '_' and '.'"},
      {"shot ../x",
       "keys.txt:1: shot needs a file name of letters, digits, '-', '_' and '.' "
       "(got \"../x\")"},
      {"Enter \"abc\nEsc", "keys.txt:1: text without its closing \""},
      {"\"a\\n\"", "keys.txt:1: only \\\" and \\\\ may follow \\ in a text"},
      {"\"a\"b", "keys.txt:1: white space must follow the closing \" of a text"},
      {"wait \"5\"", "keys.txt:1: wait needs a number of ticks"},
      // Not UTF-8: an overlong "/", a surrogate, a code point above U+10FFFF, a stray byte.
      {"\"\xC0\xAF\"", "keys.txt:1: text not valid UTF-8 at \"\\xC0\\xAF\""},
      {"\"ab\xED\xA0\x80"
       "c\"",
       "keys.txt:1: text not valid UTF-8 at \"\\xED\\xA0\\x80c\""},
      {"\"\xF4\x90\x80\x80\"", "keys.txt:1: text not valid UTF-8 at \"\\xF4\\x90\\x80\\x80\""},
      {"\"\xE0\x80\xAF\"", "keys.txt:1: text not valid UTF-8 at \"\\xE0\\x80\\xAF\""},
      {"\"" + std::string(50, 'a') + "\xFF\"", "keys.txt:1: text not valid UTF-8 at \"\\xFF\""},
      {"\"\xEF\xBF\xBD\"", "keys.txt:1: character \"\xEF\xBF\xBD\" has no CP866 key code"},
      // A byte-order mark only at the very start.
      {"Enter \xEF\xBB\xBF", "keys.txt:1: unknown key name \"\xEF\xBB\xBF\""},
      // Control bytes shown escaped, a NUL too; long tokens cut at 40 characters.
      {std::string("En\0ter", 6), "keys.txt:1: unknown key name \"En\\x00ter\""},
      {"shot a\x1B",
       "keys.txt:1: shot needs a file name of letters, digits, '-', '_' and '.' "
       "(got \"a\\x1B\")"},
      {std::string(50, 'x'), "keys.txt:1: unknown key name \"" + std::string(40, 'x') + "...\""},
      {"wait " + std::string(45, '9'),
       "keys.txt:1: wait needs a number of ticks (got \"" + std::string(40, '9') + "...\")"},
      {"Ключ" + repeat("Я", 40), "keys.txt:1: unknown key name \"Ключ" + repeat("Я", 36) + "...\""},
  };
  for (const BadScript& c : cases) {
    KeyScript script;
    std::string error;
    // EXPECT, unlike the ASSERT above, lets the remaining scripts run after a failure, and the
    // message is still compared.
    EXPECT_FALSE(parse_key_script(c.text, "keys.txt", script, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace replay
