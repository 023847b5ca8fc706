// What the command line asks of the lesson, beyond the scripted run: where
// results are kept, who plays, and whether one exercise runs alone.
#pragma once

#include <string>

namespace shell {

// The exercises of the menu, numbered from 1 as --part takes them.
constexpr int EXERCISE_COUNT = 6;

struct Lesson {
  std::string journal;          // the journal file; "" for none
  std::string pupil;            // UTF-8; "" when the command line names none
  std::string pupil_otherwise;  // the account's name, for a journal without a named pupil
  std::string computer;         // for the journal
  bool ask_name = false;        // the start screen asks the pupil's name
  int part = 0;                 // 1 .. 6: only that exercise, again and again; 0: the menu
  std::string class_address;    // --class: the class server's address; "" for none
  std::string class_folder;     // where the class outbox is kept (beside the journal)
};

}  // namespace shell
