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

namespace services {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* OUTBOX_FILE = "class-outbox.jsonl";
constexpr const char* DEVICE_FILE = "class-device.txt";
// Held while either file above is read, changed and written back: two
// windows of one account share the device, its sequence and the outbox.
constexpr const char* LOCK_FILE = "class-outbox.lock";
constexpr std::size_t BATCH = 100;  // the server's limit of events a request
constexpr int SEND_TIMEOUT_MS = 1000;
constexpr int LAST_TRY_TIMEOUT_MS = 700;
constexpr auto LONGEST_WAIT = std::chrono::seconds(30);
constexpr std::string_view NO_NAME = "без имени";

std::string dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// At most chars characters of UTF-8 text (the server refuses longer names).
std::string cut(std::string_view text, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t n = 0; i < text.size() && n < chars; ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return std::string(text.substr(0, i));
}

std::string new_device() {
  std::random_device random;
  constexpr std::string_view LETTERS =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string device;
  for (int i = 0; i < 16; ++i) device += LETTERS[random() % LETTERS.size()];
  return device;
}

bool read_whole(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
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

std::uint64_t seq_of(std::string_view id, std::string_view device) {
  std::uint64_t seq = 0;
  if (id.size() > device.size() + 1 && id.starts_with(device) && id[device.size()] == '-')
    std::from_chars(id.data() + device.size() + 1, id.data() + id.size(), seq);
  return seq;
}

// The outbox file's events: id and line.
std::vector<std::pair<std::string, std::string>> read_outbox(const std::filesystem::path& path) {
  std::vector<std::pair<std::string, std::string>> events;
  std::string text;
  if (!read_whole(path, text)) return events;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const json event = json::parse(line, nullptr, false);
    if (event.is_discarded() || !event.is_object() || !event.contains("id") ||
        !event["id"].is_string())
      continue;  // a line cut short by a stop
    events.emplace_back(event["id"].get<std::string>(), line);
  }
  return events;
}

// The device file's device and last sequence ("" when there is none).
void read_device(const std::filesystem::path& dir, std::string& device, std::uint64_t& seq) {
  device.clear();
  seq = 0;
  std::string text;
  if (read_whole(dir / DEVICE_FILE, text)) {
    std::istringstream in(text);
    in >> device >> seq;
  }
}

}  // namespace

int Outbox::open(const std::string& folder) {
  folder_ = folder;
  events_.clear();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path dir(folder);
  platform::FileLock lock;
  if (const int err = lock.lock((dir / LOCK_FILE).string())) return err;
  read_device(dir, device_, seq_);
  if (device_.size() < 8 || device_.size() > 32) {
    device_ = new_device();
    seq_ = 0;
  }
  events_ = read_outbox(dir / OUTBOX_FILE);
  // The sequence goes on after every id kept, whatever the device file says.
  for (const auto& e : events_) seq_ = std::max(seq_, seq_of(e.first, device_));
  return replace_file(dir / DEVICE_FILE, device_ + " " + std::to_string(seq_) + "\n");
}

int Outbox::add(std::string_view event_json) {
  if (event_json.empty() || event_json.front() != '{') return EINVAL;
  const std::filesystem::path dir(folder_);
  platform::FileLock lock;
  if (const int err = lock.lock((dir / LOCK_FILE).string())) return err;
  // Another window of the account may have given numbers since.
  std::string device;
  std::uint64_t seq = 0;
  read_device(dir, device, seq);
  if (device == device_) seq_ = std::max(seq_, seq);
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
  std::string content;
  for (const auto& e : read_outbox(dir / OUTBOX_FILE))
    if (std::find(ids.begin(), ids.end(), e.first) == ids.end()) content += e.second + "\n";
  return replace_file(dir / OUTBOX_FILE, content);
}

ClassClient::ClassClient(ClassAddress address, std::string computer)
    : address_(std::move(address)), computer_(cut(computer, 64)) {}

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
  json e = {{"ev", "result"},
            {"pupil", cut(pupil.empty() ? NO_NAME : pupil, 32)},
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
            {"time", time_text(r.when)}};
  add(dump(e));
}

void ClassClient::add_answer(const AnswerJudged& a, std::string_view pupil) {
  json e = {{"ev", "answer"},
            {"pupil", cut(pupil.empty() ? NO_NAME : pupil, 32)},
            {"part", a.part},
            {"stage", a.stage},
            {"n", a.n},
            {"right", a.right},
            {"date", date_text(a.when)},
            {"time", time_text(a.when)}};
  add(dump(e));
}

bool ClassClient::send_once(int timeout_ms) {
  std::string body;
  {
    std::lock_guard lock(mutex_);
    const auto events = outbox_.pending(BATCH);
    if (events.empty()) return true;
    body = "{\"device\":\"" + outbox_.device() + "\",\"computer\":" + dump(json(computer_)) +
           ",\"events\":[";
    for (std::size_t i = 0; i < events.size(); ++i) body += (i ? "," : "") + events[i];
    body += "]}";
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
