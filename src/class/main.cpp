// algo-class: the class server of a lesson (see --help and docs/class-server.md).
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "class/batch.h"
#include "class/hub.h"
#include "class/ledger.h"
#include "class/options.h"
#include "class/roster.h"
#include "class/server.h"
#include "class/site.h"
#include "platform/append_file.h"
#include "platform/file.h"
#include "platform/net.h"
#include "platform/system/system.h"

namespace {

using namespace algo_class;

// Returned for arguments that do not parse; the other failures here return 1.
constexpr int EXIT_USAGE = 64;

void say(const std::string& text) {
  std::fputs((text + "\n").c_str(), stdout);
  // Flushed line by line, so the text shows at once even when the output goes to a pipe or file.
  std::fflush(stdout);
}

// Hands the code back so that main() can report and leave in one statement.
int fail(const std::string& text, int code = 1) {
  std::fputs(("algo-class: " + text + "\n").c_str(), stderr);
  return code;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  const std::tm* t = std::localtime(&now);
  // The fallback date stays if localtime() fails, so the journal's name is always well formed.
  char text[16] = "2000-01-01";
  if (t) std::strftime(text, sizeof text, "%Y-%m-%d", t);
  return text;
}

// The site folder: --site, else site/ or web/site/ in the folders where the
// program finds its data (beside it, the installed share/algo).
std::string find_site(const Options& options) {
  // A folder named by the user is the only one tried: if it does not serve, main() stops instead
  // of quietly using another.
  if (!options.site.empty()) return site_root(options.site);
  // The first folder with an index.html wins, and in each "site" is tried before "web/site". An
  // empty folder name means the current one.
  for (const std::string& folder : platform::data_folders()) {
    const std::filesystem::path base = platform::system::path_of(folder.empty() ? "." : folder);
    for (const char* sub : {"site", "web/site"})
      if (std::filesystem::exists(base / sub / "index.html"))
        return site_root(platform::system::utf8_of(base / sub));
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  platform::StopSignals signals;  // before any thread: they all inherit it
  platform::system::prepare_process();
  // UTF-8 on every system (Windows hands argv in its ANSI code page).
  std::vector<std::string> arguments = platform::system::arguments(argc, argv);
  // These pointers lead into arguments, which must stay alive and unchanged while they are used.
  // The null added at the end matches the usual argv layout.
  std::vector<char*> utf8_argv;
  for (std::string& a : arguments) utf8_argv.push_back(a.data());
  utf8_argv.push_back(nullptr);
  Options options;
  std::string error;
  if (!parse_options(static_cast<int>(arguments.size()), utf8_argv.data(), options, error))
    return fail(error + "\nСправка: algo-class --help", EXIT_USAGE);
  // Answered before a journal is opened or a port taken, so it works while a lesson is running.
  if (options.help || options.version) {
    std::fputs((options.help ? help_text() : version_text()).c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  ServerSettings settings;
  settings.lan = options.lan;
  settings.port = options.port;
  settings.code = options.code.empty() ? random_code() : options.code;
  settings.key = options.key.empty() ? random_key() : options.key;
  settings.site_root = find_site(options);
  // Only a folder asked for with --site is worth stopping for. Without one the server still
  // starts, and the lack of pages is told further down.
  if (settings.site_root.empty() && !options.site.empty())
    return fail("нет папки со страницами \"" + options.site + "\"");
  if (!options.roster.empty() && !read_roster(options.roster, settings.roster, error))
    return fail(error);

  std::string journal = options.journal;
  if (journal.empty()) {
    const std::string data = platform::user_data_folder();
    if (data.empty()) return fail("не знаю, где хранить журнал: укажите --journal ФАЙЛ");
    journal = platform::system::utf8_of(platform::system::path_of(data) / "algo" /
                                        ("class-" + today() + ".csv"));
  }
  std::error_code ec;
  const auto folder = platform::system::path_of(journal).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // Ledger and hub are declared before the server that is given them, so they are destroyed after
  // it. The hub gets the old lines before any page can connect, so a restarted lesson shows its
  // earlier results.
  Ledger ledger;
  if (const int err = ledger.open(journal))
    return fail("не удалось открыть журнал \"" + journal + "\": " + std::strerror(err));
  Hub hub;
  hub.start_with(ledger.lines());

  Server server(settings, ledger, hub);
  // Bound here rather than in the thread: a taken port can still end the program with a message,
  // and port() is known for the addresses below.
  if (!server.bind())
    return fail("порт " + std::to_string(options.port) +
                " занят: урок, наверное, уже идёт (algo-class запущен), или порт занят другой "
                "программой. Закройте её или выберите другой порт: --port 8081");
  // If run() fails, the stop request wakes wait_for_stop() below; otherwise the main thread would
  // go on waiting with no server behind it.
  std::thread serving([&] {
    if (server.run()) return;
    say("Сервер остановился с ошибкой.");
    platform::request_stop();
  });

  // The key stands after "#", the part of an address that browsers keep to themselves and do not
  // send in the request.
  const std::string teacher =
      "http://127.0.0.1:" + std::to_string(server.port()) + "/teacher.html#key=" + settings.key;
  say("Урок начался. Порт: " + std::to_string(server.port()));
  say("Адрес для учеников: " + server.pupils_address());
  say("Код класса: " + settings.code);
  say(options.lan ? "Ученики подключаются из сети класса."
                  : "Только с этого компьютера (127.0.0.1). Чтобы ученики подключались из "
                    "сети класса, запустите algo-class --lan.");
  if (settings.site_root.empty())
    say("Страницы программы не найдены: ученикам нечего открыть (укажите --site ПАПКА).");
  say("Журнал: " + journal);
  say("Страница учителя: " + teacher);
  // Not fatal: the address has just been printed and can be opened by hand.
  if (!options.no_browser && !platform::open_in_browser(teacher))
    say("Не удалось открыть браузер: откройте страницу учителя сами.");
  // Started from the Start menu, this window is all the teacher sees of the server.
  say("Урок идёт, не закрывайте это окно.");
  say("Чтобы закончить урок, нажмите «Закончить урок» на странице учителя или Ctrl+C.");

  signals.wait_for_stop();
  // stop() comes before join(), which would otherwise wait for a run() nobody has ended. The join
  // cannot be left out either: destroying a thread still joinable terminates the program, and the
  // thread uses server by reference.
  server.stop();
  serving.join();
  say("Урок окончен. Журнал: " + journal);
  return 0;
}
