/*
 * Turns the JSON body a pupil's program sends into a Batch, checking the type and range of what it
 * reads. read_batch() checks the envelope first (device, computer, the list of events), then each
 * event's id, and leaves the rest of the event to read_event(). A bad envelope or id refuses the
 * whole request; a bad field elsewhere in an event only moves its id to the refused ones, and
 * reading goes on. The small readers return false for a bad value and may leave their output half
 * filled, so a caller that gets false must drop it.
 */
#include "class/batch.h"

#include <charconv>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "shell/exercise_table.h"
#include "text/cp866.h"

namespace algo_class {

namespace {

using nlohmann::json;

// 2^53: up to here a double holds every whole number exactly, so an id's number survives a program
// that counts in doubles.
constexpr std::int64_t MAX_SEQ = std::int64_t{1} << 53;

// The field, or null when missing (a const json's [] on a missing key is undefined).
const json& at(const json& object, const char* name) {
  // A default json is null. It is static because at() returns a reference, which has to outlive
  // the call.
  static const json missing;
  const auto it = object.find(name);
  return it == object.end() ? missing : *it;
}

// Only JSON integers pass: 3 does, 3.0 and "3" do not. The range is tested on 64 bits before the
// cast, so 4294967297 is refused instead of becoming 1. An unsigned value past the signed range
// turns negative here, so lo must not be negative; the callers pass 0 or 1.
bool in(const json& v, std::int64_t lo, std::int64_t hi, int& out) {
  if (!v.is_number_integer()) return false;
  const std::int64_t x = v.get<std::int64_t>();
  if (x < lo || x > hi) return false;
  out = static_cast<int>(x);
  return true;
}

// Each character is tested before converting, since from_chars alone would take a minus sign or
// stop early at a letter. From "08:05:30", from 3 and count 2 give 5. On false, out is untouched.
bool digits(std::string_view s, std::size_t from, std::size_t count, int& out) {
  if (s.size() < from + count) return false;
  const char* b = s.data() + from;
  for (std::size_t i = 0; i < count; ++i)
    if (b[i] < '0' || b[i] > '9') return false;
  std::from_chars(b, b + count, out);
  return true;
}

// The fixed length and separators are tested first, so the digit positions below are certain. text
// is set only once every part has passed.
bool read_date(const json& v, platform::LocalDateTime& when, std::string& text) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  if (!digits(s, 0, 4, when.year) || !digits(s, 5, 2, when.month) || !digits(s, 8, 2, when.day))
    return false;
  if (when.year < 2000 || when.month < 1 || when.month > 12 || when.day < 1 || when.day > 31)
    return false;
  text = s;
  return true;
}

bool read_time(const json& v, platform::LocalDateTime& when, std::string& text) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
  if (!digits(s, 0, 2, when.hour) || !digits(s, 3, 2, when.minute) || !digits(s, 6, 2, when.second))
    return false;
  // A second of 60 is let through: clocks can show it at a leap second.
  if (when.hour > 23 || when.minute > 59 || when.second > 60) return false;
  text = s;
  return true;
}

// Looks only for keys outside names. A missing field goes unnoticed here, so the callers test the
// required ones themselves.
bool only_fields(const json& object, std::initializer_list<std::string_view> names) {
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (std::string_view n : names) known = known || key == n;
    if (!known) return false;
  }
  return true;
}

// The accepted words come from services::status_name(), so their spelling lives in one place; the
// match is exact, case included.
bool read_status(const json& v, services::ResultStatus& status) {
  if (!v.is_string()) return false;
  for (auto s : {services::ResultStatus::GRADED, services::ResultStatus::INTERRUPTED,
                 services::ResultStatus::SKIPPED})
    if (v.get_ref<const std::string&>() == services::status_name(s)) {
      status = s;
      return true;
    }
  return false;
}

// The event's fields beyond its id; false when one is missing, unknown or out of range.
bool read_event(const json& e, Event& out) {
  const json& ev = at(e, "ev");
  if (!ev.is_string()) return false;
  const std::string& kind = ev.get_ref<const std::string&>();
  if (!e.contains("pupil") || !at(e, "pupil").is_string() ||
      !plain_text(at(e, "pupil").get_ref<const std::string&>(), MAX_PUPIL_CHARS))
    return false;
  out.pupil = at(e, "pupil").get<std::string>();
  const shell::ExerciseInfo* part = nullptr;
  if (e.contains("part")) {
    if (!at(e, "part").is_string()) return false;
    const std::string& id = at(e, "part").get_ref<const std::string&>();
    // The id must match a table entry exactly. part then points into the table, and its stages
    // limit the stage an event may name.
    for (const auto& x : shell::EXERCISES)
      if (x.id == id) part = &x;
    if (!part) return false;
    out.part = std::string(part->id);
  }
  // Settled before the test that demands a part, because a "here" from the menu has none. A date
  // or time in it counts as an unknown field.
  if (kind == "here") {
    out.kind = EventKind::HERE;
    return only_fields(e, {"id", "ev", "pupil", "part"});
  }
  if (!part) return false;
  platform::LocalDateTime when{};
  if (!e.contains("date") || !e.contains("time") || !read_date(at(e, "date"), when, out.date) ||
      !read_time(at(e, "time"), when, out.time))
    return false;
  if (kind == "answer") {
    out.kind = EventKind::ANSWER;
    if (!only_fields(e, {"id", "ev", "pupil", "part", "stage", "n", "right", "date", "time"}))
      return false;
    if (!e.contains("stage") || !in(at(e, "stage"), 1, part->stages, out.stage)) return false;
    if (!e.contains("n") || !in(at(e, "n"), 1, 10000, out.n)) return false;
    if (!e.contains("right") || !at(e, "right").is_boolean()) return false;
    out.right = at(e, "right").get<bool>();
    return true;
  }
  if (kind != "result") return false;
  out.kind = EventKind::RESULT;
  if (!only_fields(e, {"id", "ev", "pupil", "part", "stage", "status", "errors", "grade", "right",
                       "wrong", "hints", "seconds", "date", "time"}))
    return false;
  services::Result& r = out.result;
  r.part = part->id;
  r.caption = part->caption;
  r.when = when;
  for (const char* f : {"stage", "status", "errors", "grade", "right", "wrong", "hints", "seconds"})
    if (!e.contains(f)) return false;
  if (!in(at(e, "stage"), 1, part->stages, r.stage) || !read_status(at(e, "status"), r.status) ||
      !in(at(e, "errors"), 0, 10000, r.errors) || !in(at(e, "right"), 0, 10000, r.right) ||
      !in(at(e, "wrong"), 0, 10000, r.wrong) || !in(at(e, "hints"), 0, 10000, r.hints) ||
      !in(at(e, "seconds"), 0, 86400, r.seconds))
    return false;
  // 0 stands for a null grade. A number must be 1 to 5, so a 0 that was sent is refused and cannot
  // pass for "no grade".
  r.grade = 0;
  if (!at(e, "grade").is_null() && !in(at(e, "grade"), 1, 5, r.grade)) return false;
  out.stage = r.stage;
  return true;
}

}  // namespace

// Counts code points, not bytes: "Аня" is 6 bytes but 3 characters. next_utf8() moves i past each
// character, which is why the loop itself steps only chars. An empty text fails at the end.
bool plain_text(std::string_view text, std::size_t max_chars) {
  std::size_t chars = 0;
  // The decoder's own rule (shortest forms only, no surrogates, nothing past
  // U+10FFFF): a JSON body has been checked by its parser, a class list not.
  if (!cp866::valid_utf8(text)) return false;
  for (std::size_t i = 0; i < text.size(); ++chars) {
    const char32_t cp = cp866::next_utf8(text, i);
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) return false;
    // Marks that change how the text around them is shown: a name could
    // show reversed or hidden on the teacher's page.
    if ((cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
        (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF)
      return false;
  }
  return chars >= 1 && chars <= max_chars;
}

// The letters are compared as ASCII ranges, so the locale has no say. A device cannot contain "-",
// which keeps it apart from the number in an event's id.
bool valid_device(std::string_view device) {
  if (device.size() < 8 || device.size() > 32) return false;
  for (char c : device)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string read_batch(std::string_view body, Batch& batch) {
  // A reused batch starts empty. It may already hold events when a reason is returned further
  // down, so use it only after "".
  batch = Batch{};
  // The last argument turns exceptions off: malformed JSON gives a discarded value instead.
  const json doc = json::parse(body.begin(), body.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return "not a JSON object";
  if (!only_fields(doc, {"device", "computer", "events"})) return "unknown field";
  if (!doc.contains("device") || !at(doc, "device").is_string() ||
      !valid_device(at(doc, "device").get_ref<const std::string&>()))
    return "bad device";
  batch.device = at(doc, "device").get<std::string>();
  if (doc.contains("computer")) {
    if (!at(doc, "computer").is_string() ||
        !plain_text(at(doc, "computer").get_ref<const std::string&>(), MAX_COMPUTER_CHARS))
      return "bad computer";
    batch.computer = at(doc, "computer").get<std::string>();
  }
  if (!doc.contains("events") || !at(doc, "events").is_array() || at(doc, "events").empty() ||
      at(doc, "events").size() > MAX_EVENTS)
    return "events: 1 to 100";
  const std::string prefix = batch.device + "-";
  for (const json& e : at(doc, "events")) {
    if (!e.is_object() || !e.contains("id") || !at(e, "id").is_string())
      return "an event without id";
    const std::string& id = at(e, "id").get_ref<const std::string&>();
    std::int64_t seq = 0;
    const char* digits_begin = id.data() + prefix.size();
    const char* end = id.data() + id.size();
    // For device "abcd1234" the id "abcd1234-17" gives 17. The length is tested first because the
    // later tests need a character after the prefix. Refusing a leading zero leaves each number
    // one spelling. A minus sign parses but fails seq < 1, and a number too big for 64 bits leaves
    // seq at 0 and fails there too.
    if (id.size() <= prefix.size() || id.compare(0, prefix.size(), prefix) != 0 ||
        *digits_begin == '0' || std::from_chars(digits_begin, end, seq).ptr != end || seq < 1 ||
        seq > MAX_SEQ)
      return "bad id";
    Event event;
    event.id = id;
    if (read_event(e, event))
      batch.events.push_back(std::move(event));
    else
      batch.refused.push_back(id);
  }
  return "";
}

}  // namespace algo_class
