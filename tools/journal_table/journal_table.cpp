// Writes the journal's table of facts (services/journal_format.h) as
// journal_table.js for the pages, so that web/journal.js writes and reads
// the journal's CSV by the program's own columns, words and rules.
// Usage: journal_table OUTPUT.js
#include <cstdio>
#include <string>
#include <string_view>

#include "services/journal_format.h"
#include "tools/common/js_text.h"

namespace {

namespace format = services::journal_format;

using tools::js_string;

// Builds a frozen JavaScript array literal in one string. The last character shows whether an item
// came before: right after the opening bracket no comma is put, so two items give
// Object.freeze([a, b]), with a and b as js_string writes them, and an empty list gives
// Object.freeze([]).
template <typename List>
std::string list(const List& items) {
  std::string out = "Object.freeze([";
  for (std::string_view item : items) out += (out.back() == '[' ? "" : ", ") + js_string(item);
  return out + "])";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: journal_table OUTPUT.js\n", stderr);
    return 64;
  }
  std::string statuses = "Object.freeze({";
  // The name becomes a bare property key, so it must be a valid one in JavaScript; only the text
  // goes through js_string.
  for (const format::StatusWords& s : format::STATUSES)
    statuses +=
        (statuses.back() == '{' ? "" : ", ") + std::string(s.name) + ": " + js_string(s.text);
  statuses += "})";
  std::string text =
      "// Made by tools/journal_table from the program's table of the journal's\n"
      "// CSV (services/journal_format.h): the columns, the statuses' words, when a\n"
      "// field is quoted or marked as text. An ES module for web/journal.js.\n";
  // Pastes value in unchanged, so it must already be a finished JavaScript expression.
  const auto add = [&](std::string_view name, const std::string& value) {
    text += "export const " + std::string(name) + " = " + value + ";\n";
  };
  add("COLUMNS", list(format::COLUMNS));
  add("SEPARATOR", js_string(std::string(1, format::SEPARATOR)));
  add("LINE_END", js_string(format::LINE_END));
  add("NO_NAME", js_string(format::NO_NAME));
  add("STATUS", statuses);
  add("QUOTED_WHEN", js_string(format::QUOTED_WHEN));
  add("VALUE_FIRST", js_string(format::VALUE_FIRST));
  add("NUMBER_LEAD", js_string(format::NUMBER_LEAD));
  add("TRUTH_WORDS", list(format::TRUTH_WORDS));
  std::FILE* out = std::fopen(argv[1], "wb");
  // A failed open stops before the write. fclose comes last, as buffered bytes may reach the disk
  // only then, so its result counts too.
  if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out)) {
    std::fprintf(stderr, "journal_table: cannot write %s\n", argv[1]);
    return 74;
  }
  return 0;
}
