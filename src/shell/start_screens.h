// The screens around the exercises that the menu does not show: the pupil's
// name asked before the menu, and the end of a lone exercise (--part).
#pragma once

#include <string>
#include <vector>

#include "shell/pupil_name.h"

namespace shell {

// «Как тебя зовут?»: the name as the pupil types it (the keyboard's layout,
// both cases), or, with a class list, picked from it («Нет в списке» leads
// to typing). Returns UTF-8 («без имени» when nothing was typed). Esc, F10
// and Alt+X end the program, as in the menu; Esc while typing goes back to
// the list when there is one.
std::string ask_pupil_name(const std::vector<RosterEntry>& roster);

// «Упражнение выполнено» with «Пройти ещё раз» and «ВЫХОД»: true when the
// pupil chooses to play again; Esc and F10 end the program, as in the menu.
bool ask_play_again();

}  // namespace shell
