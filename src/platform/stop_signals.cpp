#include "platform/stop_signals.h"

#include <csignal>
#include <utility>

#include "platform/machine.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr int STOP_SIGNALS[] = {
    SIGTERM,
    SIGINT,
#ifdef SIGHUP
    SIGHUP,
#endif
};
constexpr int SIGNAL_SLOTS = 64;

using Handler = void (*)(int);
Handler previous[SIGNAL_SLOTS] = {};
volatile std::sig_atomic_t signalled = 0;
volatile std::sig_atomic_t result_pending = 0;

bool armed() { return result_pending != 0; }

// The signal's end as it was before: the earlier handler, or the default.
void stop_as_before(int s) {
  const Handler before = s >= 0 && s < SIGNAL_SLOTS ? previous[s] : SIG_DFL;
  std::signal(s, before == nullptr || before == SIG_IGN ? SIG_DFL : before);
  std::raise(s);
}

// Only a flag while a result waits to be given; the run's loop looks at it.
void on_stop(int s) {
  if (armed() && signalled == 0) {
    signalled = s;
    return;
  }
  stop_as_before(s);
}

}  // namespace

void catch_stop_signals() {
  for (int s : STOP_SIGNALS) {
    const Handler before = std::signal(s, on_stop);
    if (before == SIG_ERR) continue;
    if (before == SIG_IGN) {
      std::signal(s, SIG_IGN);  // a background job keeps SIGINT ignored
      continue;
    }
    if (s < SIGNAL_SLOTS) previous[s] = before;
  }
}

bool stop_signals_armed() { return armed(); }

void note_result_pending(bool pending) { result_pending = pending ? 1 : 0; }

void stop_if_signalled() {
  const int s = signalled;
  if (s == 0) return;
  note_result_pending(false);
  if (auto* before = std::exchange(machine().before_end, nullptr)) before();
  stop_as_before(s);
}

}  // namespace platform
