// Writes the exercises' table (shell/exercise_table.h) as exercises.js for
// the pages, so that they and the program name the same exercises and stages.
// Usage: exercise_table OUTPUT.js
#include "shell/exercise_table.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "text/cp866.h"
#include "tools/common/js_text.h"

namespace {

// A CP866 text as a JavaScript string literal.
std::string quoted(std::string_view cp866_text) {
  return tools::js_string(cp866::to_utf8(cp866_text));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: exercise_table OUTPUT.js\n", stderr);
    return 64;
  }
  std::string text =
      "// Made by tools/exercise_table from the program's table of exercises: the\n"
      "// menu's order, n as ?part= and --part take it, the grades in one run\n"
      "// (stages), what a stage is called. An ES module: the pages' bundles and\n"
      "// the tests import it.\n"
      "export const EXERCISES = Object.freeze([\n";
  int n = 0;
  for (const shell::ExerciseInfo& e : shell::EXERCISES)
    text += "  Object.freeze({id: " + quoted(e.id) + ", n: " + std::to_string(++n) +
            ", caption: " + quoted(e.caption) + ", stages: " + std::to_string(e.stages) +
            ", stageWord: " + quoted(e.stage_word) + "}),\n";
  text += "]);\n";
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out)) {
    std::fprintf(stderr, "exercise_table: cannot write %s\n", argv[1]);
    return 74;
  }
  return 0;
}
