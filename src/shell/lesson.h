// What the command line asks of the lesson, beyond the scripted run: where
// results are kept, who plays, and whether one exercise runs alone.
#pragma once

#include <string>
#include <vector>

#include "shell/exercise_table.h"
#include "shell/pupil_name.h"

namespace shell {

struct Lesson {
  std::string journal;              // the journal file; "" for none
  std::string pupil;                // UTF-8; "" when the command line names none
  std::string pupil_otherwise;      // the account's name, for a journal without a named pupil
  std::string computer;             // for the journal
  bool ask_name = false;            // the start screen asks the pupil's name
  std::vector<RosterEntry> roster;  // the class list to pick the name from; empty for none
  int part = 0;                     // 1 .. EXERCISE_COUNT: that exercise alone; 0: the menu
  std::string class_address;        // --class: the class server's address; "" for none
  std::string class_folder;         // where the class outbox is kept (beside the journal)
};

}  // namespace shell
