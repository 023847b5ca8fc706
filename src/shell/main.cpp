// Entry: the command line picks the backend, then the menu runs until the
// pupil leaves; every way out ends through the platform's process end.
#include "platform/platform.h"
#include "replay/options.h"
#include "shell/main_menu.h"

int main(int argc, char** argv) {
  if (const int rc = replay::start(argc, argv); rc >= 0) return rc;
  shell::run_program();
}
