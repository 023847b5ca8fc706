/*
 * Turns the command line into an Options value or a Russian error message, and builds the --help
 * and --version texts. parse_options() walks the arguments once: it splits off a value joined by
 * an equals sign or fetches it from the next argument, then checks and stores it. The first bad
 * argument ends the walk.
 */
#include "class/options.h"

#include <charconv>
#include <string_view>

#ifndef ALGO_VERSION
// A definition from the build must be a string literal too, since version_text() joins it to its
// neighbours at compile time.
#define ALGO_VERSION "1.0.0"
#endif

namespace algo_class {

namespace {

bool code_like(std::string_view code) {
  if (code.size() != 6) return false;
  for (char c : code)
    if (std::string_view("ABCDEFGHJKLMNPQRSTUVWXYZ23456789").find(c) == std::string_view::npos)
      return false;
  return true;
}

// Lower case only, as random_key() writes it: the server compares keys byte by byte, so a capital
// A would make another key.
bool key_like(std::string_view key) {
  if (key.size() != 32) return false;
  for (char c : key)
    if (std::string_view("0123456789abcdef").find(c) == std::string_view::npos) return false;
  return true;
}

}  // namespace

bool parse_options(int argc, char** argv, Options& options, std::string& error) {
  // Nothing survives from an earlier call. After a failure options holds what was parsed before
  // the bad argument.
  options = Options{};
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool has_value = false;
    // --journal=a=b splits at the first equals sign into --journal and a=b. An empty value, as in
    // --port=, still counts as given, so the next argument is not swallowed.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_value = true;
    }
    const bool takes_value = arg == "--port" || arg == "--roster" || arg == "--journal" ||
                             arg == "--site" || arg == "--code" || arg == "--key";
    if (takes_value && !has_value) {
      if (i + 1 >= argc) {
        error = "после " + std::string(arg) + " нужно значение";
        return false;
      }
      value = argv[++i];
    } else if (!takes_value && has_value) {
      error = std::string(arg) + " не принимает значения";
      return false;
    }
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--lan") {
      options.lan = true;
    } else if (arg == "--no-browser") {
      options.no_browser = true;
    } else if (arg == "--port") {
      int port = -1;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
      // from_chars stops at the first character that is no digit, so end must reach the end of the
      // text: 80a parses as 80 but is refused. 70000 fails on the range, a number too big for int
      // on ec.
      if (value.empty() || ec != std::errc() || end != value.data() + value.size() || port < 0 ||
          port > 65535) {
        error = "--port: нужен номер порта от 1 до 65535 (а не \"" + std::string(value) + "\")";
        return false;
      }
      options.port = port;
    } else if (arg == "--code") {
      if (!code_like(value)) {
        error = "--code: нужны 6 знаков из ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        return false;
      }
      options.code = value;
    } else if (arg == "--key") {
      if (!key_like(value)) {
        error = "--key: нужны 32 шестнадцатеричные цифры (0-9, a-f)";
        return false;
      }
      options.key = value;
    } else if (takes_value) {
      // Only the three path options are left here; the conditional below picks the field to assign
      // to.
      if (value.empty()) {
        error = std::string(arg) + ": нужно имя файла или папки";
        return false;
      }
      (arg == "--roster"    ? options.roster
       : arg == "--journal" ? options.journal
                            : options.site) = value;
    } else {
      error = "неизвестный параметр \"" + std::string(arg) + "\"";
      return false;
    }
  }
  return true;
}

std::string version_text() { return "algo-class (Алгоритмы) " ALGO_VERSION "\n"; }

std::string help_text() {
  return "algo-class: урок в классе. Ученики открывают программу по адресу, который\n"
         "показан учителю; каждый результат приходит на страницу учителя и в журнал.\n"
         "\n"
         "Запуск: algo-class [ПАРАМЕТР]...\n"
         "\n"
         "  --lan            принимать учеников из сети класса (без него: только с этого\n"
         "                   компьютера, адрес 127.0.0.1)\n"
         "  --port N         порт (по умолчанию 8080)\n"
         "  --roster ФАЙЛ    список класса: по ученику в строке («Фамилия Имя», UTF-8)\n"
         "  --journal ФАЙЛ   журнал (по умолчанию\n"
         "                   $XDG_DATA_HOME/algo/class-ГГГГ-ММ-ДД.csv)\n"
         "  --site ПАПКА     страницы программы (по умолчанию установленные)\n"
         "  --no-browser     не открывать страницу учителя в браузере\n"
         "  --code КОД       постоянный код класса вместо случайного (6 знаков из\n"
         "                   ABCDEFGHJKLMNPQRSTUVWXYZ23456789): для файла настроек кабинета\n"
         "  --key КЛЮЧ       ключ учителя вместо случайного (для проверок)\n"
         "  --help           эта справка\n"
         "  --version        версия\n"
         "\n"
         "Урок заканчивается кнопкой на странице учителя или Ctrl+C.\n"
         "Код выхода: 0 после урока, 64 при неверных параметрах, 1 если порт занят\n"
         "или журнал, страницы или список нельзя прочитать.\n";
}

}  // namespace algo_class
