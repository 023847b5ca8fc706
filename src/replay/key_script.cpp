/*
 * Parses key scripts into a list of steps and plays them back against the run's clock. Parser
 * draws tokens with next(), turns commands, key names and quoted texts into steps, and stops at
 * the first error. ScriptPlayer takes the result through load() and is then driven by repeated
 * run() calls, each carrying out steps until one must wait for time, for buffer room or for the
 * right kind of poll. Shot steps hold an index into shot_names, so the two lists belong together.
 */
#include "replay/key_script.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/clock.h"
#include "text/cp866.h"

namespace replay {

using platform::SUBTICKS_PER_TICK;
namespace {

using namespace platform::keys;

struct NamedKey {
  std::string_view name;  // lower case
  Keystroke key;
};

// named_key lowers the word before comparing, so a name with a capital here would never match. The
// size is written out: a row removed without lowering it leaves an entry with an empty name.
constexpr std::array<NamedKey, 27> NAMED_KEYS = {{
    {"enter", Keystroke::byte(KEY_ENTER)},         {"esc", Keystroke::byte(KEY_ESC)},
    {"backspace", Keystroke::byte(KEY_BACKSPACE)}, {"tab", Keystroke::byte(KEY_TAB)},
    {"space", Keystroke::byte(KEY_SPACE)},         {"up", Keystroke::extended(SCAN_UP)},
    {"down", Keystroke::extended(SCAN_DOWN)},      {"left", Keystroke::extended(SCAN_LEFT)},
    {"right", Keystroke::extended(SCAN_RIGHT)},    {"home", Keystroke::extended(SCAN_HOME)},
    {"end", Keystroke::extended(SCAN_END)},        {"pgup", Keystroke::extended(SCAN_PGUP)},
    {"pgdn", Keystroke::extended(SCAN_PGDN)},      {"ins", Keystroke::extended(SCAN_INS)},
    {"del", Keystroke::extended(SCAN_DEL)},        {"f1", Keystroke::extended(SCAN_F1)},
    {"f2", Keystroke::extended(SCAN_F1 + 1)},      {"f3", Keystroke::extended(SCAN_F1 + 2)},
    {"f4", Keystroke::extended(SCAN_F1 + 3)},      {"f5", Keystroke::extended(SCAN_F1 + 4)},
    {"f6", Keystroke::extended(SCAN_F1 + 5)},      {"f7", Keystroke::extended(SCAN_F1 + 6)},
    {"f8", Keystroke::extended(SCAN_F1 + 7)},      {"f9", Keystroke::extended(SCAN_F1 + 8)},
    {"f10", Keystroke::extended(SCAN_F10)},        {"f11", Keystroke::extended(SCAN_F11)},
    {"f12", Keystroke::extended(SCAN_F12)},
}};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::optional<Keystroke> named_key(std::string_view word) {
  const std::string name = lower(word);
  for (const NamedKey& k : NAMED_KEYS)
    if (k.name == name) return k.key;
  // The word is lowered by now, so Alt+X and alt+x both give index 23 of LETTER_SCANS.
  if (name.size() == 5 && name.starts_with("alt+") && name[4] >= 'a' && name[4] <= 'z')
    return Keystroke::extended(LETTER_SCANS[static_cast<std::size_t>(name[4] - 'a')]);
  return std::nullopt;
}

// Takes plain decimal digits only: from_chars refuses a sign or leading space and reports
// overflow, as for 4294967296, while the test of end refuses trailing characters, as in 10x.
bool number(std::string_view word, std::uint32_t& value) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size() && !word.empty();
}

// The slash is not among the allowed characters, so a shot cannot name another folder, and the
// rule on the first character keeps out "." and "..".
bool valid_shot_name(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.size() > 100) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";
constexpr std::size_t QUOTED_CHARACTERS = 40;

// A token as an error message shows it: in quotes, its first 40 characters,
// control bytes and bytes that are not UTF-8 as \xNN.
std::string quoted(std::string_view token) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out = "\"";
  std::size_t i = 0;
  for (std::size_t n = 0; i < token.size() && n < QUOTED_CHARACTERS; ++n) {
    const std::size_t start = i;
    const char32_t cp = cp866::next_utf8(token, i);
    const std::string_view character = token.substr(start, i - start);
    // A replacement character really written in the text is valid UTF-8 and is shown as it is; its
    // bytes tell it from a decoding failure.
    if ((cp == cp866::INVALID_UTF8 && character != REPLACEMENT_CHARACTER) || cp < 0x20 ||
        cp == 0x7F) {
      for (char c : character) {
        // Without the cast a byte from 0x80 up could be negative and index outside HEX. For
        // example, 0x1B becomes \x1B.
        const auto b = static_cast<unsigned char>(c);
        out += {'\\', 'x', HEX[b >> 4], HEX[b & 15]};
      }
    } else {
      out += character;
    }
  }
  if (i < token.size()) out += "...";
  return out + "\"";
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

struct Token {
  std::string text;  // a quoted text is unescaped
  bool quoted = false;
  int line = 0;
};

class Parser {
 public:
  // Both views are kept, not copied, so the text and the file name must outlive the parser.
  Parser(std::string_view text, std::string_view file_name) : text_(text), file_(file_name) {}

  bool parse(KeyScript& script, std::string& error) {
    script = KeyScript{};
    if (text_.starts_with(BYTE_ORDER_MARK)) pos_ = BYTE_ORDER_MARK.size();
    Token t;
    // next() returns false both at the end and on an error, so error_ decides the result after the
    // loop. On failure the script keeps the steps parsed so far.
    while (next(t)) {
      // Quoted texts are handled before the words are compared, so "wait" in quotes is typed and
      // not obeyed.
      if (t.quoted) {
        if (!add_text(t, script)) break;
        continue;
      }
      const std::string word = lower(t.text);
      if (word == "idle") {
        script.steps.push_back({ScriptStep::Kind::IDLE, {}, 0});
      } else if (word == "wait" || word == "byte" || word == "ext" || word == "shot") {
        if (!command(word, t.line, script)) break;
      } else if (auto key = named_key(t.text)) {
        script.steps.push_back({ScriptStep::Kind::KEY, *key, 0});
      } else {
        fail(t.line, "unknown key name " + quoted(t.text));
        break;
      }
    }
    error = error_;
    return error_.empty();
  }

 private:
  bool command(const std::string& word, int line, KeyScript& script) {
    Token arg;
    // next() skips newlines, so the argument may stand on a later line; messages still name the
    // command's line. A malformed argument has already recorded its own error, which is the one
    // reported.
    const bool has_arg = next(arg) && !arg.quoted;
    if (!error_.empty()) return false;
    if (word == "shot") {
      if (!has_arg || !valid_shot_name(arg.text))
        return fail(line, "shot needs a file name of letters, digits, '-', '_' and '.'" +
                              (has_arg ? " (got " + quoted(arg.text) + ")" : std::string()));
      // The index is the size before the name is added, so the step has to be pushed first: the
      // first shot gets 0.
      script.steps.push_back(
          {ScriptStep::Kind::SHOT, {}, static_cast<std::uint32_t>(script.shot_names.size())});
      script.shot_names.push_back(arg.text);
      return true;
    }
    std::uint32_t value = 0;
    const bool valid = has_arg && number(arg.text, value);
    const std::string got = has_arg ? " (got " + quoted(arg.text) + ")" : std::string();
    if (word == "wait") {
      if (!valid) return fail(line, "wait needs a number of ticks" + got);
      script.steps.push_back({ScriptStep::Kind::WAIT, {}, value});
      return true;
    }
    // The range check comes before the narrowing below, where 300 would otherwise turn into 44.
    if (!valid || value < 1 || value > 255)
      return fail(line, word + " needs a number from 1 to 255" + got);
    const auto v = static_cast<std::uint8_t>(value);
    const Keystroke key = word == "byte" ? Keystroke::byte(v) : Keystroke::extended(v);
    script.steps.push_back({ScriptStep::Kind::KEY, key, 0});
    return true;
  }

  bool add_text(const Token& t, KeyScript& script) {
    std::size_t i = 0;
    while (i < t.text.size()) {
      const std::size_t start = i;
      const char32_t cp = cp866::next_utf8(t.text, i);
      const std::string_view character = std::string_view(t.text).substr(start, i - start);
      if (cp == cp866::INVALID_UTF8 && character != REPLACEMENT_CHARACTER)
        return fail(t.line,
                    "text not valid UTF-8 at " + quoted(std::string_view(t.text).substr(start)));
      const int b = cp866::from_unicode(cp);
      // A result of 0 is refused along with the negative ones, in line with the byte command,
      // which starts at 1.
      if (b <= 0) return fail(t.line, "character " + quoted(character) + " has no CP866 key code");
      script.steps.push_back(
          {ScriptStep::Kind::KEY, Keystroke::byte(static_cast<std::uint8_t>(b)), 0});
    }
    return true;
  }

  // The next token, skipping white space and comments; false at the end or on an error.
  bool next(Token& t) {
    for (;;) {
      while (pos_ < text_.size() && is_space(text_[pos_])) {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
      }
      if (pos_ >= text_.size()) return false;
      // The comment is skipped up to its newline but not past it, so the white-space loop still
      // counts the line.
      if (text_[pos_] != '#') break;
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    }
    t = Token{{}, false, line_};
    // A bare word also ends at a comment sign, so enter#note gives enter. A quote inside such a
    // word is an ordinary character.
    if (text_[pos_] != '"') {
      while (pos_ < text_.size() && !is_space(text_[pos_]) && text_[pos_] != '#')
        t.text += text_[pos_++];
      return true;
    }
    t.quoted = true;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n')
        return fail(t.line, "text without its closing \"");
      const char c = text_[pos_++];
      if (c == '"') break;
      if (c == '\\') {
        if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\\'))
          return fail(t.line, "only \\\" and \\\\ may follow \\ in a text");
        t.text += text_[pos_++];
      } else {
        t.text += c;
      }
    }
    // Makes "ab"enter an error instead of two tokens.
    if (pos_ < text_.size() && !is_space(text_[pos_]) && text_[pos_] != '#')
      return fail(t.line, "white space must follow the closing \" of a text");
    return true;
  }

  // Keeps the first message and ignores later ones. It returns false so that callers can fail and
  // return in one statement.
  bool fail(int line, const std::string& message) {
    if (error_.empty()) error_ = std::string(file_) + ":" + std::to_string(line) + ": " + message;
    return false;
  }

  std::string_view text_;
  std::string_view file_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::string error_;
};

}  // namespace

bool parse_key_script(std::string_view text, std::string_view file_name, KeyScript& script,
                      std::string& error) {
  return Parser(text, file_name).parse(script, error);
}

// Resets the position and the finish time too, so a player can be loaded again. Script time starts
// at the first run(), not here.
void ScriptPlayer::load(KeyScript script) {
  *this = ScriptPlayer{};
  script_ = std::move(script);
}

void ScriptPlayer::run(std::uint64_t now, KeyBuffer& keys, platform::Poll poll,
                       const ShotTaker& take_shot) {
  if (!started_) {
    started_ = true;
    origin_ = now;
  }
  const std::vector<ScriptStep>& steps = script_.steps;
  // A step that cannot be done yet leaves the loop without moving next_, so the next call tries
  // the same step again and the order is kept.
  while (next_ < steps.size()) {
    const ScriptStep& step = steps[next_];
    if (step.kind == ScriptStep::Kind::WAIT) {
      // Counted from the time the last wait was due, not from when it was noticed, so delays do
      // not add up. With 16 subticks, waits of 2 and 3 ticks end at 32 and 80 even if the first is
      // seen at 35. The subtraction below is unsigned, so now must not fall behind origin_.
      const std::uint64_t due = reached_ + step.value * SUBTICKS_PER_TICK;
      if (now - origin_ < due) break;
      reached_ = due;
    } else if (step.kind == ScriptStep::Kind::KEY) {
      // A full buffer refuses the key, which stays the pending step, so no key is lost.
      if (!keys.push(step.key)) break;
    } else if (step.kind == ScriptStep::Kind::IDLE) {
      // Keys pushed earlier in this call keep the buffer from being empty, so an idle right after
      // them holds until the program has taken them.
      if (poll != platform::Poll::KEYS || keys.waiting()) break;
      // The waits after it count from here.
      reached_ = now - origin_;
    } else {
      // The empty buffer means that the program has taken the keys before the shot. During the
      // callback the shot still counts as not taken, since next_ moves afterwards.
      if (poll == platform::Poll::TICKS || keys.waiting()) break;
      take_shot(script_.shot_names[step.value]);
    }
    ++next_;
  }
  // Set once and kept through later calls. An empty script finishes on its first run().
  if (next_ == steps.size() && !finished_at_) finished_at_ = now;
}

std::optional<std::uint64_t> ScriptPlayer::next_due() const {
  const std::vector<ScriptStep>& steps = script_.steps;
  if (!started_ || next_ >= steps.size() || steps[next_].kind != ScriptStep::Kind::WAIT)
    return std::nullopt;
  // The same sum as in run(), turned back into clock time by adding origin_; the two must agree,
  // or a caller waiting until this moment would find the step still pending.
  return origin_ + reached_ + steps[next_].value * SUBTICKS_PER_TICK;
}

std::vector<std::string> ScriptPlayer::shots_not_taken() const {
  std::vector<std::string> names;
  // Starts at the pending step, so a shot that is still waiting is included.
  for (std::size_t i = next_; i < script_.steps.size(); ++i)
    if (script_.steps[i].kind == ScriptStep::Kind::SHOT)
      names.push_back(script_.shot_names[script_.steps[i].value]);
  return names;
}

}  // namespace replay
