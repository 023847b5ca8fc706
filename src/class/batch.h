// What a pupil's program sends (POST /api/send): its device, its computer and
// up to 100 events, read from JSON and checked field by field as
// docs/class-server.md lists them. Nothing here knows HTTP or the journal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/results.h"

namespace algo_class {

enum class EventKind { RESULT, ANSWER, HERE };

struct Event {
  std::string id;
  EventKind kind = EventKind::HERE;
  std::string pupil;
  std::string part;         // "" for the menu (a "here" without a part)
  services::Result result;  // RESULT: what the journal line is made of
  int stage = 0, n = 0;     // ANSWER
  bool right = false;       // ANSWER
  std::string date, time;
};

struct Batch {
  std::string device, computer;
  std::vector<Event> events;         // the ones kept
  std::vector<std::string> refused;  // the ids of events out of range
};

constexpr std::size_t MAX_EVENTS = 100;
constexpr std::size_t MAX_PUPIL_CHARS = 32;
constexpr std::size_t MAX_COMPUTER_CHARS = 64;

// Reads the body into batch; "" when it is a batch, else why not (the
// whole request is refused then).
std::string read_batch(std::string_view body, Batch& batch);

// Whether text is UTF-8 without control characters, of 1 .. max_chars characters.
bool plain_text(std::string_view text, std::size_t max_chars);
// Whether the device is [A-Za-z0-9]{8,32}.
bool valid_device(std::string_view device);

}  // namespace algo_class
