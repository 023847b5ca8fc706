#include "replay/scripted_run.h"

#include <cstdio>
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
}

std::optional<std::uint64_t> ScriptedRun::ends_at() const {
  const auto finished = player_.finished_at();
  if (!finished) return std::nullopt;
  return *finished + std::uint64_t{linger_ticks_} * platform::SUBTICKS_PER_TICK;
}

void ScriptedRun::on_end(int code, const platform::Screen& shown) {
  save_shot("final", shown);
  JsonLine("exit").num("code", code).emit();
  close_trace();
}

void ScriptedRun::save_shot(const std::string& name, const platform::Screen& screen) const {
  if (!shots_dir_) return;
  const auto png = encode_indexed_png(platform::SCREEN_WIDTH, platform::SCREEN_HEIGHT,
                                      screen.pixels, screen.dac);
  if (png.empty() || !write_file(*shots_dir_ / (name + ".png"), png)) {
    std::fprintf(stderr, "algo: cannot write the shot %s.png\n", name.c_str());
    return;
  }
  JsonLine("shot").str("name", name).emit();
}

}  // namespace replay
