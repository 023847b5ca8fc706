#include "services/class_client.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "platform/append_file.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "text/cp866.h"

namespace services {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* OUTBOX_FILE = "class-outbox.jsonl";
constexpr const char* DEVICE_FILE = "class-device.txt";
constexpr std::size_t BATCH = 100;  // the server's limit of events a request
constexpr int SEND_TIMEOUT_MS = 1000;
constexpr int LAST_TRY_TIMEOUT_MS = 700;
constexpr auto LONGEST_WAIT = std::chrono::seconds(30);
constexpr std::string_view NO_NAME = "без имени";

std::string dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// What the server takes for a name: UTF-8 without control characters (each
// made a space, runs of them one), at most chars characters; "" for none.
std::string plain(std::string_view bytes, std::size_t chars) {
  const std::string text = cp866::valid_utf8_of(bytes);
  std::string out;
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size() && n < chars;) {
    const std::size_t at = i;
    const char32_t cp = cp866::next_utf8(text, i);
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
    if (control && (out.empty() || out.back() == ' ')) continue;
    out += control ? std::string(" ") : text.substr(at, i - at);
    ++n;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Whether id is DEVICE-SEQ as the server takes it; device is its first part.
bool well_formed_id(std::string_view id, std::string_view& device) {
  const auto dash = id.find('-');
  if (dash == std::string_view::npos) return false;
  device = id.substr(0, dash);
  const std::string_view seq = id.substr(dash + 1);
  if (device.size() < 8 || device.size() > 32 || seq.empty() || seq.size() > 15 ||
      seq.front() == '0')
    return false;
  for (char c : device)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  for (char c : seq)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string new_device() {
  std::random_device random;
  constexpr std::string_view LETTERS =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string device;
  for (int i = 0; i < 16; ++i) device += LETTERS[random() % LETTERS.size()];
  return device;
}

// The outbox of a long lesson offline is some megabytes (an event is about
// 250 bytes); a file beyond this is no outbox of this program.
constexpr std::size_t OUTBOX_MAX_BYTES = 32 * 1024 * 1024;
// An event line as add() writes it is some 300 bytes.
constexpr std::size_t EVENT_MAX_BYTES = 600;
// The server's largest sequence (what a double holds exactly, for the pages).
constexpr std::uint64_t MAX_SEQ = std::uint64_t{1} << 53;

// 0 with the file's text, or an errno; a file that is not there is empty.
// Not a stream read: a FIFO would wait for ever, /dev/zero fill the memory.
int read_small(const std::filesystem::path& path, std::size_t max_bytes, std::string& out) {
  out.clear();
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return 0;
  std::string problem;
  switch (platform::read_text_file(path.string(), max_bytes, out, problem)) {
    case platform::TextFile::READ:
      return 0;
    case platform::TextFile::TOO_BIG:
      return EFBIG;
    case platform::TextFile::CANNOT_READ:
      break;
  }
  return problem == "not a regular file" ? EINVAL : EIO;
}

// Replaces the file's content at once (a stop leaves the old or the new one).
int replace_file(const std::filesystem::path& path, const std::string& content) {
  const auto temp = std::filesystem::path(path.string() + ".new");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << content;
    out.flush();
    if (!out) return EIO;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  return ec ? ec.value() : 0;
}

std::uint64_t seq_of(std::string_view id) {
  std::uint64_t seq = 0;
  const auto dash = id.find('-');
  if (dash != std::string_view::npos)
    std::from_chars(id.data() + dash + 1, id.data() + id.size(), seq);
  return seq;
}

}  // namespace

std::string result_event(const Result& r, std::string_view pupil) {
  const std::string name = plain(pupil, 32);
  return dump(json{{"ev", "result"},
                   {"pupil", name.empty() ? NO_NAME : name},
                   {"part", r.part},
                   {"stage", r.stage},
                   {"status", status_name(r.status)},
                   {"errors", r.errors},
                   {"grade", r.grade > 0 ? json(r.grade) : json(nullptr)},
                   {"right", r.right},
                   {"wrong", r.wrong},
                   {"hints", r.hints},
                   {"seconds", r.seconds},
                   {"date", date_text(r.when)},
                   {"time", time_text(r.when)}});
}

std::string answer_event(const AnswerJudged& a, std::string_view pupil) {
  const std::string name = plain(pupil, 32);
  return dump(json{{"ev", "answer"},
                   {"pupil", name.empty() ? NO_NAME : name},
                   {"part", a.part},
                   {"stage", a.stage},
                   {"n", a.n},
                   {"right", a.right},
                   {"date", date_text(a.when)},
                   {"time", time_text(a.when)}});
}

namespace {

// Held while either file is read, changed and written back: two windows of
// one account share the device, its sequence and the outbox.
constexpr const char* LOCK_FILE = "class-outbox.lock";

// The device and the last sequence the device file gives; false for a file
// that is not there or damaged.
bool read_device(const std::filesystem::path& dir, std::string& device, std::uint64_t& seq) {
  std::string text;
  if (read_small(dir / DEVICE_FILE, 256, text) != 0) return false;
  std::istringstream in(text);
  std::string_view named;
  return (in >> device >> seq) && well_formed_id(device + "-1", named) && seq <= MAX_SEQ;
}

// The events of the outbox file, id and line; 0 or an errno.
int read_events(const std::filesystem::path& dir,
                std::vector<std::pair<std::string, std::string>>& events) {
  events.clear();
  std::string text;
  if (const int err = read_small(dir / OUTBOX_FILE, OUTBOX_MAX_BYTES, text)) return err;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A line cut short by a stop, or one that is no event of this program.
    if (line.size() > EVENT_MAX_BYTES) continue;
    const json event = json::parse(line, nullptr, false);
    if (event.is_discarded() || !event.is_object() || !event.contains("id") ||
        !event["id"].is_string())
      continue;
    const std::string id = event["id"].get<std::string>();
    std::string_view device;
    if (well_formed_id(id, device)) events.emplace_back(id, dump(event));
  }
  return 0;
}

}  // namespace

int Outbox::open(const std::string& folder) {
  folder_ = folder;
  events_.clear();
  device_.clear();
  seq_ = 0;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path dir(folder);
  platform::FileLock lock;
  if (const int err = lock.lock((dir / LOCK_FILE).string())) return err;
  // A device file lost or damaged gives a new device: its sequence might
  // repeat ids the server has taken, which it would not write again. Lines
  // of the old device still go, under their own.
  if (!read_device(dir, device_, seq_)) {
    device_.clear();
    seq_ = 0;
  }
  if (const int err = read_events(dir, events_)) return err;
  // The sequence goes on after every id kept, whatever the device file says.
  for (const auto& [id, line] : events_)
    if (id.starts_with(device_ + "-")) seq_ = std::max(seq_, seq_of(id));
  if (device_.empty()) device_ = new_device();
  return replace_file(dir / DEVICE_FILE, device_ + " " + std::to_string(seq_) + "\n");
}

int Outbox::add(std::string_view event_json) {
  if (event_json.empty() || event_json.front() != '{') return EINVAL;
  const std::filesystem::path dir(folder_);
  platform::FileLock lock;
  if (const int err = lock.lock((dir / LOCK_FILE).string())) return err;
  // Another program of this device may have given numbers since.
  std::string device;
  std::uint64_t seq = 0;
  if (read_device(dir, device, seq) && device == device_) seq_ = std::max(seq_, seq);
  const std::string id = device_ + "-" + std::to_string(seq_ + 1);
  // The sequence first: a stop between the two skips a number, never reuses one.
  if (const int err =
          replace_file(dir / DEVICE_FILE, device_ + " " + std::to_string(seq_ + 1) + "\n"))
    return err;
  ++seq_;
  const std::string line = "{\"id\":\"" + id + "\"," + std::string(event_json.substr(1));
  if (const int err = platform::append_whole_line((dir / OUTBOX_FILE).string(), line + "\n", ""))
    return err;
  events_.emplace_back(id, line);
  return 0;
}

std::vector<std::string> Outbox::pending(std::size_t at_most) const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < events_.size() && i < at_most; ++i) out.push_back(events_[i].second);
  return out;
}

std::string Outbox::batch_body(std::string_view computer, std::size_t at_most) const {
  if (events_.empty()) return "";
  // The server takes one device's ids in a request.
  std::string_view device;
  well_formed_id(events_.front().first, device);
  const std::string name = plain(computer, 64);
  std::string body = "{\"device\":\"" + std::string(device) + "\"";
  if (!name.empty()) body += ",\"computer\":" + dump(json(name));
  body += ",\"events\":[";
  std::size_t n = 0;
  for (std::size_t i = 0; i < events_.size() && n < at_most; ++i) {
    std::string_view of;
    if (!well_formed_id(events_[i].first, of) || of != device) continue;
    body += (n++ ? "," : "") + events_[i].second;
  }
  return body + "]}";
}

int Outbox::acknowledge(const std::vector<std::string>& ids) {
  const auto before = events_.size();
  std::erase_if(events_, [&](const auto& e) {
    return std::find(ids.begin(), ids.end(), e.first) != ids.end();
  });
  if (events_.size() == before) return 0;
  // The file as it is now, less the acknowledged: it holds another window's
  // events too, which this one never read.
  const std::filesystem::path dir(folder_);
  platform::FileLock lock;
  if (const int err = lock.lock((dir / LOCK_FILE).string())) return err;
  std::vector<std::pair<std::string, std::string>> now;
  if (const int err = read_events(dir, now)) return err;
  std::string content;
  for (const auto& e : now)
    if (std::find(ids.begin(), ids.end(), e.first) == ids.end()) content += e.second + "\n";
  return replace_file(dir / OUTBOX_FILE, content);
}

ClassClient::ClassClient(ClassAddress address, std::string computer)
    : address_(std::move(address)), computer_(std::move(computer)) {}

ClassClient::~ClassClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

int ClassClient::open(const std::string& folder) {
  std::lock_guard lock(mutex_);
  return outbox_.open(folder);
}

void ClassClient::start() { thread_ = std::thread(&ClassClient::run, this); }

std::size_t ClassClient::waiting() const {
  std::lock_guard lock(mutex_);
  return outbox_.size();
}

void ClassClient::add(std::string_view json_text) {
  {
    std::lock_guard lock(mutex_);
    if (outbox_.add(json_text) != 0) return;
  }
  wake_.notify_all();
}

void ClassClient::add_result(const Result& r, std::string_view pupil) {
  add(result_event(r, pupil));
}

void ClassClient::add_answer(const AnswerJudged& a, std::string_view pupil) {
  add(answer_event(a, pupil));
}

bool ClassClient::send_once(int timeout_ms) {
  std::string body;
  {
    std::lock_guard lock(mutex_);
    body = outbox_.batch_body(computer_, BATCH);
    if (body.empty()) return true;
  }
  platform::HttpAnswer answer;
  if (!platform::http_post_json(address_.host, address_.port, "/api/send?class=" + address_.code,
                                body, timeout_ms, answer) ||
      answer.status != 200)
    return false;
  const json doc = json::parse(answer.body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("ack") || !doc["ack"].is_array())
    return false;
  std::vector<std::string> ids;
  for (const json& id : doc["ack"])
    if (id.is_string()) ids.push_back(id.get<std::string>());
  std::lock_guard lock(mutex_);
  return outbox_.acknowledge(ids) == 0;
}

void ClassClient::run() {
  std::mt19937 random(std::random_device{}());
  std::chrono::milliseconds wait(1000);
  auto next_try = Clock::now();
  bool failed_last = false;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (outbox_.size() == 0) {
      wake_.wait(lock, [&] { return stopping_ || outbox_.size() > 0; });
      continue;
    }
    if (Clock::now() < next_try) {
      wake_.wait_until(lock, next_try, [&] { return stopping_; });
      continue;
    }
    lock.unlock();
    const bool sent = send_once(SEND_TIMEOUT_MS);
    lock.lock();
    failed_last = !sent;
    if (sent) {
      wait = std::chrono::milliseconds(1000);
      next_try = Clock::now();
      continue;
    }
    // 1, 2, 4 … 30 s, each a little shorter or longer, so a class whose
    // server came back does not all send at the same moment.
    const double spread = std::uniform_real_distribution<double>(0.8, 1.2)(random);
    next_try = Clock::now() + std::chrono::milliseconds(
                                  static_cast<long>(static_cast<double>(wait.count()) * spread));
    wait = std::min<std::chrono::milliseconds>(wait * 2, LONGEST_WAIT);
  }
  // The program ends: one last short try, unless the last one just failed.
  const bool left = outbox_.size() > 0;
  lock.unlock();
  if (left && !failed_last) send_once(LAST_TRY_TIMEOUT_MS);
}

namespace {

struct Joined {
  std::unique_ptr<ClassClient> client;
  std::string pupil_otherwise;
};
Joined joined;

std::string_view pupil_now() {
  const std::string& named = named_pupil();
  return !named.empty() ? std::string_view(named) : std::string_view(joined.pupil_otherwise);
}

struct ToClass final : LessonObserver {
  void on_result(const Result& r) override {
    if (joined.client) joined.client->add_result(r, pupil_now());
  }
  void on_answer(const AnswerJudged& a) override {
    if (joined.client) joined.client->add_answer(a, pupil_now());
  }
};
ToClass to_class;

void at_end() { joined.client.reset(); }

}  // namespace

bool join_class(const ClassAddress& address, const std::string& folder, std::string pupil_otherwise,
                std::string computer) {
  auto client = std::make_unique<ClassClient>(address, std::move(computer));
  if (const int err = client->open(folder)) {
    platform::write_error_line("algo: cannot keep the class outbox in \"" + folder +
                               "\": " + std::strerror(err) + "; results go to the journal only");
    return false;
  }
  if (!platform::http_available())
    platform::write_error_line("algo: built without HTTP: results wait in the class outbox");
  client->start();
  joined.client = std::move(client);
  joined.pupil_otherwise = std::move(pupil_otherwise);
  add_lesson_observer(to_class);
  platform::call_at_end(&at_end);
  return true;
}

}  // namespace services
