// Fuzzes the window's class outbox: the input split into its device file,
// a pupil's and a computer's name and its outbox file (as a stop, a full
// disk or a hand may leave them). Whatever was there, the outbox opens,
// every request it makes is one the server takes as a whole, and a result
// given now reaches the server once all before it are acknowledged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "class/batch.h"
#include "services/class_client.h"
#include "shell/exercise_table.h"

namespace {

void write(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("algo-outbox-fuzz-" + std::to_string(getpid()));
  if (size < 3) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
  const auto take = [&](std::size_t n) {
    const std::string_view part = rest.substr(0, n);
    rest.remove_prefix(part.size());
    return part;
  };
  const std::string_view device_file = take(data[0] % 64);
  const std::string_view pupil = take(data[1] % 128);
  const std::string_view computer = take(data[2] % 128);
  std::filesystem::create_directories(dir);
  write(dir / "class-device.txt", device_file);
  write(dir / "class-outbox.jsonl", rest);

  services::Outbox outbox;
  if (outbox.open(dir.string()) != 0) __builtin_trap();  // small regular files
  if (!algo_class::valid_device(outbox.device())) __builtin_trap();
  services::Result r;
  r.part = shell::EXERCISES[0].id;
  r.caption = shell::EXERCISES[0].caption;
  r.grade = 4;
  r.when = {2027, 1, 9, 9, 5, 7};
  if (outbox.add(services::result_event(r, pupil)) != 0) __builtin_trap();
  const std::string added = outbox.pending(outbox.size()).back();
  const std::string mine = added.substr(7, added.find('"', 7) - 7);  // {"id":"…"
  bool arrived = false;
  for (int round = 0; round < 1000 && outbox.size() > 0; ++round) {
    const std::string body = outbox.batch_body(computer, algo_class::MAX_EVENTS);
    algo_class::Batch batch;
    if (!algo_class::read_batch(body, batch).empty()) __builtin_trap();
    std::vector<std::string> ids = batch.refused;
    for (const algo_class::Event& e : batch.events) {
      ids.push_back(e.id);
      arrived = arrived || (e.kind == algo_class::EventKind::RESULT && e.id == mine);
    }
    const std::size_t before = outbox.size();
    if (outbox.acknowledge(ids) != 0 || outbox.size() >= before) __builtin_trap();
  }
  // The result given now is the device's newest event: it was sent and taken.
  if (outbox.size() != 0 || !arrived) __builtin_trap();
  services::Outbox again;
  if (again.open(dir.string()) != 0 || again.size() != 0 || again.device() != outbox.device())
    __builtin_trap();
  return 0;
}
