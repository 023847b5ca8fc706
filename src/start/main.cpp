// Entry: the command line picks the backend, then the menu runs until the
// pupil leaves; every way out ends through the platform's process end.
#include "shell/main_menu.h"
#include "start/start.h"

int main(int argc, char** argv) {
  shell::Lesson lesson;
  if (const int rc = start::start_program(argc, argv, lesson); rc >= 0) return rc;
  shell::run_program(lesson);
}
