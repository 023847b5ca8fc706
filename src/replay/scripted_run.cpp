/*
 * Drives a run from a key script: each poll passes the clock and key buffer to the script player,
 * along with a callback into save_shot for the shots. A failed shot sets a flag, and run ends the
 * process as soon as that flag or a failed trace shows. At the end the final screen is saved, the
 * exit event traced and the trace closed, in that order, so that the log still takes both events.
 */
#include "replay/scripted_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/clock.h"
#include "platform/system/system.h"
#include "trace/trace.h"
#include "trace/trace_sink.h"

namespace replay {

using trace::close_trace;
using trace::JsonLine;
using trace::trace_ok;

ScriptedRun::ScriptedRun(KeyScript script, std::optional<ShotFolder> shots,
                         std::uint32_t linger_ticks)
    : shots_(std::move(shots)),
      linger_ticks_(linger_ticks),
      take_shot_([this](const std::string& name) { save_shot(name, platform::machine().screen); }) {
  player_.load(std::move(script));
}

void ScriptedRun::run(std::uint64_t now, platform::KeyBuffer& keys, platform::Poll poll) {
  player_.run(now, keys, poll, take_shot_);
  // What the run writes is its point: it does not go on without it.
  if (shot_failed_ || !trace_ok()) platform::end_process(EXIT_WRITE_FAILED);
}

std::optional<std::uint64_t> ScriptedRun::ends_at() const {
  const auto finished = player_.finished_at();
  if (!finished) return std::nullopt;
  // Widened to 64 bits before the multiplication, so a large linger count cannot wrap around.
  return *finished + std::uint64_t{linger_ticks_} * platform::SUBTICKS_PER_TICK;
}

int ScriptedRun::on_end(int code, const platform::Screen& shown) {
  // A shot the teacher asked for and did not get is said, not left to be
  // missed in the folder later.
  if (shots_)
    for (const std::string& name : player_.shots_not_taken())
      std::fprintf(stderr,
                   "algo: the shot \"%s\" was never taken: the run ended before the program "
                   "next waited for a key\n",
                   name.c_str());
  // The code is settled before the exit event that records it; a failure in close_trace comes too
  // late for the event and changes only the returned code.
  if (shot_failed_ || !trace_ok()) code = EXIT_WRITE_FAILED;
  if (!shot_failed_ && !save_shot("final", shown)) code = EXIT_WRITE_FAILED;
  JsonLine("exit").num("code", code).emit();
  if (!close_trace()) code = EXIT_WRITE_FAILED;
  return code;
}

bool ScriptedRun::save_shot(const std::string& name, const platform::Screen& screen) const {
  // Without a shots folder a shot counts as saved, but no event is traced.
  if (!shots_) return true;
  const std::filesystem::path file = shots_->dir / platform::system::path_of(name + ".png");
  // Cleared so that a writer failing without setting errno is reported as EIO, not as an older
  // error.
  errno = 0;
  if (!shots_->write(file, screen)) {
    const int err = errno ? errno : EIO;
    std::error_code ec;
    // A target such as a directory is named as the cause; if it is missing or cannot be queried,
    // the errno text stands.
    const auto kind = std::filesystem::status(file, ec).type();
    const bool odd = !ec && kind != std::filesystem::file_type::regular &&
                     kind != std::filesystem::file_type::not_found;
    std::fprintf(stderr, "algo: cannot write the shot \"%s\": %s\n",
                 platform::system::utf8_of(file).c_str(),
                 odd ? "not a regular file" : std::strerror(err));
    shot_failed_ = true;
    return false;
  }
  JsonLine("shot").str("name", name).emit();
  return true;
}

}  // namespace replay
