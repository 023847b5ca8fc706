/*
 * Keeps the lesson's events in one growing list and lets each teacher's stream read it at its own
 * pace. Writers add under the mutex and wake the waiting streams; a stream brings its own position
 * in the list and the presence version it last sent, so a page opened late gets everything from
 * the start. Presence is not queued: only its version counts up, and the current list is built
 * when a stream needs it.
 */
#include "class/hub.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace algo_class {

namespace {

// A pupil not heard from for so long is no longer shown as here.
constexpr auto GONE_AFTER = std::chrono::minutes(5);

// data must be a single line: a line break inside would end the field early.
std::string event(std::string_view name, std::string_view data) {
  return "event: " + std::string(name) + "\ndata: " + std::string(data) + "\n\n";
}

}  // namespace

// Wakes no stream, so it belongs before the server runs, as in main().
void Hub::start_with(const std::vector<std::string>& journal_lines) {
  std::lock_guard lock(mutex_);
  for (const auto& line : journal_lines) events_.push_back(event("line", line));
}

void Hub::add_line(const std::string& csv_line) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(event("line", csv_line));
  }
  // Notified after the lock is released, so a woken stream does not at once block on the mutex.
  changed_.notify_all();
}

void Hub::add_answer(const std::string& json) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(event("answer", json));
  }
  changed_.notify_all();
}

void Hub::seen(const std::string& device, const Presence& presence) {
  bool told = false;
  {
    std::lock_guard lock(mutex_);
    // A device is any string a pupil sends: those gone make room, and beyond
    // MAX_HERE a new one is not kept (nor listed at every change).
    if (here_.size() >= MAX_HERE && !here_.contains(device)) {
      // The newcomer's own time serves as now. If all 200 were heard from within five minutes,
      // nothing is erased and the newcomer is left out.
      std::erase_if(here_,
                    [&](const auto& e) { return presence.seen - e.second.seen > GONE_AFTER; });
      if (here_.size() >= MAX_HERE) return;
    }
    Presence& p = here_[device];
    // Compared before p is overwritten, and without the seen time: a device that only repeats
    // itself refreshes its time but wakes nobody.
    told = p.pupil != presence.pupil || p.part != presence.part ||
           p.computer != presence.computer || p.last != presence.last;
    p = presence;
    if (told) ++presence_version_;
  }
  if (told) changed_.notify_all();
}

std::size_t Hub::pupils_here() const {
  std::lock_guard lock(mutex_);
  return here_.size();
}

// The caller must hold mutex_; locking it again here would deadlock. Those gone are skipped, not
// erased. Invalid UTF-8 is replaced in the output, where dump() would throw by default.
std::string Hub::presence_event_locked() const {
  nlohmann::json pupils = nlohmann::json::array();
  const auto now = std::chrono::steady_clock::now();
  for (const auto& [device, p] : here_) {
    if (now - p.seen > GONE_AFTER) continue;
    pupils.push_back(
        {{"pupil", p.pupil}, {"computer", p.computer}, {"part", p.part}, {"last", p.last}});
  }
  nlohmann::json doc = {{"pupils", pupils}};
  return event("presence", doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::uint64_t Hub::open_stream() {
  std::lock_guard lock(mutex_);
  // Numbers are added in rising order, so the front is the oldest: with 1 to 8 open, stream 9
  // pushes out 1. The notify below wakes it, and its next() returns false.
  if (streams_.size() >= MAX_STREAMS) streams_.erase(streams_.begin());
  streams_.push_back(next_stream_);
  changed_.notify_all();
  return next_stream_++;
}

void Hub::close_stream(std::uint64_t stream) {
  std::lock_guard lock(mutex_);
  std::erase(streams_, stream);
}

bool Hub::next(std::uint64_t stream, std::size_t& sent, std::uint64_t& presence_sent,
               std::string& out) {
  out.clear();
  std::unique_lock lock(mutex_);
  const auto open = [&] {
    return !stopping_ && std::find(streams_.begin(), streams_.end(), stream) != streams_.end();
  };
  const bool news = changed_.wait_for(lock, heartbeat_, [&] {
    return !open() || sent < events_.size() || presence_sent != presence_version_;
  });
  // Tested before any news is gathered, so a stopped or replaced stream ends even with events
  // unsent.
  if (!open()) return false;
  if (!news) {
    // The heartbeat: a closed page's stream fails on this write and ends;
    // and who left is told.
    out = ": \n\n";
    out += presence_event_locked();
    return true;
  }
  for (; sent < events_.size(); ++sent) out += events_[sent];
  // Versions start at 1, so a stream that begins with 0 gets the presence list at once. Several
  // changes between two calls are told as one list.
  if (presence_sent != presence_version_) {
    presence_sent = presence_version_;
    out += presence_event_locked();
  }
  return true;
}

void Hub::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
}

std::size_t Hub::streams_open() const {
  std::lock_guard lock(mutex_);
  return streams_.size();
}

}  // namespace algo_class
