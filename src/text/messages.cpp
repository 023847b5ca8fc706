#include "text/messages.h"

#include <cstdlib>

#if ALGO_GETTEXT
#include <libintl.h>

#include <clocale>
#endif

namespace text {
namespace {

constexpr const char* DOMAIN = "algo";
bool translating = false;

}  // namespace

bool russian_locale(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* value : {lc_all, lc_messages, lang})
    if (value && *value) {
      const std::string_view v(value);
      return v == "ru" || v.starts_with("ru_") || v.starts_with("ru.") || v.starts_with("ru@");
    }
  return false;
}

void init_messages([[maybe_unused]] const std::string& locale_folder) {
#if ALGO_GETTEXT
  if (!russian_locale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")))
    return;
  // Messages only: numbers, file names and character classes stay as the C
  // locale has them. Where the Russian locale is not installed (a bare
  // system), the built-in C.UTF-8 with LANGUAGE still finds the
  // translations: gettext ignores LANGUAGE only under "C".
  if (!std::setlocale(LC_MESSAGES, "") && !std::setlocale(LC_MESSAGES, "C.UTF-8")) return;
  ::setenv("LANGUAGE", "ru", 1);
  if (!locale_folder.empty()) ::bindtextdomain(DOMAIN, locale_folder.c_str());
  ::bind_textdomain_codeset(DOMAIN, "UTF-8");
  translating = true;
#endif
}

const char* tr(const char* english) {
#if ALGO_GETTEXT
  if (translating) return ::dgettext(DOMAIN, english);
#endif
  return english;
}

std::string fill(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace text
