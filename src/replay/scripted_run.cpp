/*
 * Drives a scripted run: each call to run hands the time and the key buffer to player_, together
 * with take_shot_, which saves the live screen. A shot that fails sets shot_failed_, and both run
 * and on_end check it along with trace_ok, so lost output turns into EXIT_WRITE_FAILED. on_end has
 * to come last, because it closes the trace.
 */
#include "replay/scripted_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/clock.h"
#include "replay/png.h"
#include "replay/trace.h"
#include "replay/trace_sink.h"

namespace replay {

ScriptedRun::ScriptedRun(KeyScript script, std::optional<std::filesystem::path> shots_dir,
                         std::uint32_t linger_ticks)
    : shots_dir_(std::move(shots_dir)),
      linger_ticks_(linger_ticks),
      take_shot_([this](const std::string& name) { save_shot(name, platform::machine().screen); }) {
  player_.load(std::move(script));
}

void ScriptedRun::run(std::uint64_t now, platform::KeyBuffer& keys, bool key_poll) {
  player_.run(now, keys, key_poll, take_shot_);
  // What the run writes is its point: it does not go on without it.
  if (shot_failed_ || !trace_ok()) platform::end_process(EXIT_WRITE_FAILED);
}

std::optional<std::uint64_t> ScriptedRun::ends_at() const {
  const auto finished = player_.finished_at();
  if (!finished) return std::nullopt;
  // Widened before the multiplication, so a long linger does not wrap at 32 bits.
  return *finished + std::uint64_t{linger_ticks_} * platform::SUBTICKS_PER_TICK;
}

int ScriptedRun::on_end(int code, const platform::Screen& shown) {
  if (shot_failed_ || !trace_ok()) code = EXIT_WRITE_FAILED;
  if (!shot_failed_ && !save_shot("final", shown)) code = EXIT_WRITE_FAILED;
  // Comes after the final shot, so that the code covers a failed one, and before close_trace,
  // which still has to write this line out.
  JsonLine("exit").num("code", code).emit();
  if (!close_trace()) code = EXIT_WRITE_FAILED;
  return code;
}

bool ScriptedRun::save_shot(const std::string& name, const platform::Screen& screen) const {
  if (!shots_dir_) return true;
  const auto png = encode_indexed_png(platform::SCREEN_WIDTH, platform::SCREEN_HEIGHT,
                                      screen.pixels, screen.dac);
  const std::filesystem::path file = *shots_dir_ / (name + ".png");
  // When encoding gave nothing, write_file is not called and errno stays 0, so the message reports
  // EIO and not some older error.
  errno = 0;
  if (png.empty() || !write_file(file, png)) {
    std::fprintf(stderr, "algo: cannot write the shot \"%s\": %s\n", file.c_str(),
                 std::strerror(errno ? errno : EIO));
    shot_failed_ = true;
    return false;
  }
  JsonLine("shot").str("name", name).emit();
  return true;
}

}  // namespace replay
