// The program's messages to the terminal (--help, errors at the start) in
// the language of the locale, through gettext: Russian under a Russian
// locale, English otherwise and in builds without gettext (the page).
// Messages are written in English in the source as tr("..."); the
// translations are po/ru.po.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace text {

// Chooses the language from LC_ALL, LC_MESSAGES and LANG (the first one set)
// and finds the translations in locale_folder (…/share/locale). Once, at start.
void init_messages(const std::string& locale_folder);

// Whether the locale variables ask for Russian: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty is "ru" or "ru_…".
bool russian_locale(const char* lc_all, const char* lc_messages, const char* lang);

// The message in the chosen language (the English one when untranslated).
const char* tr(const char* english);

// format with each "%s" replaced by the next of args, in order.
std::string fill(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace text
