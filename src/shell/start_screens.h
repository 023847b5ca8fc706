// The screens around the exercises that the menu does not show: the pupil's
// name asked before the menu, and the end of a lone exercise (--part).
#pragma once

#include <string>

namespace shell {

// «Как тебя зовут?» with an answer field; the name typed, as UTF-8 («без
// имени» when empty). Esc, F10 and Alt+X end the program, as in the menu.
std::string ask_pupil_name();

// «Упражнение выполнено» with «Пройти ещё раз» and «ВЫХОД»: true when the
// pupil chooses to play again; Esc and F10 end the program, as in the menu.
bool ask_play_again();

}  // namespace shell
