// A fresh headless machine with the graphics library and the main font ready.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/screen.h"
#include "services/main_font.h"
#include "support/testing.h"

namespace tk = platform::testkit;

inline void fresh_machine(tk::TestMachine machine = {}) {
  machine.trace = true;
  tk::start_headless_for_tests(machine);
  gfx::reset_graphics_state();
  gfx::reset_text_state();
  services::init_main_font();
  gfx::enter_graphics_mode();
}

// The trace lines that start with the given event.
inline std::vector<std::string> trace_of(const std::string& ev) {
  std::vector<std::string> out;
  const std::string prefix = "{\"ev\":\"" + ev + "\"";
  for (const auto& line : tk::trace_lines())
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

// Runs code that ends the process; returns the exit code, or -1 if it returned.
template <typename F>
int exit_code_of(F&& f) {
  try {
    f();
  } catch (const tk::ProcessEnded& e) {
    return e.code;
  }
  return -1;
}
