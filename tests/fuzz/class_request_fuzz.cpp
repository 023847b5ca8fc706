// Fuzzes the class server's reading of POST /api/send: the input as the
// request's body, every event kept checked as the journal and the
// teacher's page get it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "class/batch.h"
#include "services/journal.h"
#include "shell/exercise_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  algo_class::Batch batch;
  const std::string why = algo_class::read_batch(body, batch);
  if (!why.empty()) return 0;  // refused whole: the server answers 400
  if (!algo_class::valid_device(batch.device)) __builtin_trap();
  if (!batch.computer.empty() &&
      !algo_class::plain_text(batch.computer, algo_class::MAX_COMPUTER_CHARS))
    __builtin_trap();
  if (batch.events.size() + batch.refused.size() > algo_class::MAX_EVENTS) __builtin_trap();
  for (const algo_class::Event& e : batch.events) {
    if (!e.id.starts_with(batch.device + "-")) __builtin_trap();
    if (!algo_class::plain_text(e.pupil, algo_class::MAX_PUPIL_CHARS)) __builtin_trap();
    if (e.kind != algo_class::EventKind::RESULT) continue;
    const services::Result& r = e.result;
    bool known = false;
    for (const auto& x : shell::EXERCISES)
      if (x.id == r.part) known = r.stage >= 1 && r.stage <= x.stages;
    if (!known || r.grade < 0 || r.grade > 5) __builtin_trap();
    // The journal's line of it is one whole line.
    const std::string line = services::journal_line(r, e.pupil, batch.computer);
    if (line.find_first_of("\r\n") != line.size() - 2) __builtin_trap();
  }
  return 0;
}
