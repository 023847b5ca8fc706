// The contract every exercise fulfils: constructed again before each run,
// run until the pupil leaves or finishes, and stop, which ends the program.
#pragma once

namespace services {

// Text mode, keyboard emptied, exit code 0, nothing printed.
[[noreturn]] void stop_program();

class Exercise {
 public:
  [[noreturn]] virtual void stop() { stop_program(); }
  virtual void run() = 0;

 protected:
  ~Exercise() = default;
};

}  // namespace services
