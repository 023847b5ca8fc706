// Replays every play of plays.txt and compares what the program left with its
// recording: the exit code, the standard output, the trace line by line and
// every shot as pixels and palette. ALGO_UPDATE_GOLDENS=1 records them anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_files.h"
#include "support/run_algo.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AlgoRun;
using testing_support::RunOptions;
using testing_support::Shot;

// Root of the test data: plays.txt, the scripts and class lists in plays/, and one folder per play
// in expected/.
const fs::path GOLDEN_DIR = ALGO_GOLDEN_DIR;
constexpr int ZOOM = 3;
constexpr int GAP = 8;  // grey columns between the enlarged pictures

// One line of the table. The lines are read before the tests run, so a bad one cannot fail there:
// it carries its message in error, and ReplaysAsRecorded fails on it first. read_plays also fills
// a Play by position, so the order of the fields matters.
struct Play {
  std::string name, clock, options, covers;
  std::string error;  // a table line that could not be read
};

// Names the play in gtest's messages instead of dumping its bytes.
void PrintTo(const Play& play, std::ostream* os) { *os << play.name; }

// A file that cannot be opened reads as an empty text, not as an error. The test relies on that:
// an empty script or an empty exit_code.txt is how it notices that there is none. Binary mode
// keeps the line ends, which trace_difference compares too.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// name clock options what-it-covers; '#' starts a comment line.
std::vector<Play> read_plays() {
  std::vector<Play> plays;
  std::ifstream in(GOLDEN_DIR / "plays.txt");
  std::string line;
  // The number counts blank and comment lines as well, so that the message names the line as an
  // editor shows it.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Play play;
    fields >> play.name >> play.clock >> play.options;
    // The first three fields end at white space. The fourth is the rest of the line, so it may
    // contain spaces; std::ws only drops the blanks in front of it. A line with three fields
    // leaves covers empty and gets the error below.
    std::getline(fields >> std::ws, play.covers);
    if (play.options.empty() || play.covers.empty())
      play.error = "plays.txt:" + std::to_string(number) + ": want name, clock, options, comment";
    if (play.name.empty()) play.name = "line" + std::to_string(number);
    plays.push_back(play);
  }
  // With no plays there would be no test to fail. This entry has its error set, so an empty or
  // unreadable table shows up as a failing play "none".
  if (plays.empty()) plays.push_back(Play{"none", "", "", "", "no plays in plays.txt"});
  return plays;
}

bool updating() {
  const char* update = std::getenv("ALGO_UPDATE_GOLDENS");
  return update != nullptr && std::string(update) == "1";
}

// A picture file cut off inside the menu picture (picture 5).
fs::path short_res() {
  // The shortened copy goes to the folder for temporary files, so the real picture file is only
  // read.
  const fs::path path = fs::path(ALGO_TEST_TMP) / "golden-short-algo.res";
  std::string data = read_file(ALGO_RES);
  // Pictures count from 0 and take 64000 bytes each, so picture 5 starts at byte 320000. The cut
  // at 321000 leaves pictures 0 to 4 whole and 1000 bytes of the sixth.
  data.resize(5 * 64000 + 1000);
  fs::create_directories(path.parent_path());
  write_file(path, data);
  return path;
}

// Options: "-" or a comma list of res=missing|folder|short, heap-limit=N, linger=N,
// part=N, ask-name, pupil=NAME, roster=FILE (a class list in plays/).
bool run_options(const Play& play, RunOptions& options, std::string& error) {
  // Translates the options column into what run_algo is given. The first option that is not
  // understood ends the reading with false and its text in error, which the test reports instead
  // of running the play with half its options.
  options.clock = play.clock;
  if (play.options == "-") return true;
  std::istringstream list(play.options);
  std::string option;
  while (std::getline(list, option, ',')) {
    // Without a '=' find gives npos, and substr(0, npos) is the whole option: "ask-name" gets the
    // key "ask-name" and an empty value. "part=3" splits into "part" and "3".
    const auto eq = option.find('=');
    const std::string key = option.substr(0, eq),
                      value = eq == std::string::npos ? "" : option.substr(eq + 1);
    if (key == "res" && value == "missing") {
      options.res_file = "-";
    } else if (key == "res" && value == "folder") {
      options.res_file = fs::path(ALGO_TEST_TMP).string();  // any folder stands for one
    } else if (key == "res" && value == "short") {
      options.res_file = short_res().string();
    } else if ((key == "heap-limit" || key == "part" || key == "pupil") && !value.empty()) {
      // The option and its value go in as two arguments, "part=3" as "--part" and "3". The table's
      // keys must therefore be spelled like the program's own options.
      options.extra_args.insert(options.extra_args.end(), {"--" + key, value});
    } else if (key == "roster" && !value.empty()) {
      options.extra_args.insert(options.extra_args.end(),
                                {"--roster", (GOLDEN_DIR / "plays" / value).string()});
    } else if (key == "ask-name" && value.empty()) {
      options.extra_args.push_back("--ask-name");
    } else if (key == "linger" && !value.empty()) {
      options.linger = std::atoi(value.c_str());
    } else {
      // Known keys with the wrong kind of value end here too, such as "part=" without a value,
      // "ask-name=1" or "res=other".
      error = "unknown option \"" + option + "\"";
      return false;
    }
  }
  return true;
}

// What a run left behind, or what was recorded for it.
struct Outcome {
  // A fresh run and a recording are brought into this same form, by outcome_of and recorded, so
  // the test compares them field by field. Both fill it by position. The shots stay paths here and
  // are read only when they are compared or recorded.
  std::string exit_code, out, trace;
  std::map<std::string, fs::path> shots;  // name without ".png" -> file
};

// With the error code passed in, a folder that does not exist gives an empty map instead of an
// exception. A new play has no shots folder yet when it is first recorded, and a play may take no
// shots.
std::map<std::string, fs::path> shots_in(const fs::path& folder) {
  std::map<std::string, fs::path> shots;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".png") shots[entry.path().stem().string()] = entry.path();
  return shots;
}

// The line end after the exit code is part of the recorded text: exit code 0 is "0\n" here and in
// exit_code.txt, as record writes this very string.
Outcome outcome_of(const AlgoRun& run) {
  return {std::to_string(run.exit_code) + "\n", run.out, read_file(run.dir / "trace.jsonl"),
          shots_in(run.shots)};
}

fs::path recording_dir(const Play& play) { return GOLDEN_DIR / "expected" / play.name; }

Outcome recorded(const Play& play) {
  const fs::path dir = recording_dir(play);
  return {read_file(dir / "exit_code.txt"), read_file(dir / "stdout.txt"),
          read_file(dir / "trace.jsonl"), shots_in(dir / "shots")};
}

// getline drops the line ends, so "a\nb" and "a\nb\n" both give two lines. trace_difference has to
// catch that difference on its own.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first line where the traces part, or an empty text when they agree.
std::string trace_difference(const std::string& expected, const std::string& got) {
  const auto want = lines_of(expected), have = lines_of(got);
  for (std::size_t i = 0; i < std::max(want.size(), have.size()); ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* h = i < have.size() ? &have[i] : nullptr;
    if (w != nullptr && h != nullptr && *w == *h) continue;
    std::ostringstream s;
    s << "trace line " << i + 1 << " differs (expected " << want.size() << " lines, got "
      << have.size() << ")\n  expected: " << (w != nullptr ? *w : "(end of trace)")
      << "\n  got:      " << (h != nullptr ? *h : "(end of trace)");
    return s.str();
  }
  // Reached when the lines agree one by one but the texts do not, as when the last line end is
  // absent from one of them.
  if (expected != got) return "the traces differ only in their line ends";
  return {};
}

// Draws one panel of the comparison picture, starting at column left. Without differs it is a
// plain enlarged copy; with it, the differing pixels turn magenta and the others keep a quarter of
// their brightness, so that a few wrong pixels stand out.
void put_enlarged(std::vector<unsigned char>& rgb, int width, int left, const Shot& shot,
                  const std::vector<bool>* differs) {
  for (int y = 0; y < testing_support::SHOT_HEIGHT * ZOOM; ++y)
    for (int x = 0; x < testing_support::SHOT_WIDTH * ZOOM; ++x) {
      // The division maps each 3 x 3 block back to one pixel of the shot: x 4, y 7 comes from
      // column 1, row 2, which is index 2 * 320 + 1 = 641.
      const std::size_t source =
          static_cast<std::size_t>(y / ZOOM * testing_support::SHOT_WIDTH + x / ZOOM);
      const std::size_t colour = shot.pixels[source];
      unsigned char* to = &rgb[(static_cast<std::size_t>(y) * width + left + x) * 3];
      for (int c = 0; c < 3; ++c) to[c] = shot.palette[colour * 3 + static_cast<std::size_t>(c)];
      if (differs == nullptr) continue;
      if ((*differs)[source]) {
        to[0] = 255, to[1] = 0, to[2] = 255;
      } else {
        for (int c = 0; c < 3; ++c) to[c] = static_cast<unsigned char>(to[c] / 4);
      }
    }
}

// Got, expected and the differing pixels (magenta on the dimmed expected
// picture), each enlarged three times.
fs::path write_comparison(const AlgoRun& run, const std::string& name, const Shot& got,
                          const Shot& expected, const std::vector<bool>& differs) {
  constexpr int PANEL = testing_support::SHOT_WIDTH * ZOOM;
  const int width = 3 * PANEL + 2 * GAP, height = testing_support::SHOT_HEIGHT * ZOOM;
  // The panels are 960 wide, so the picture is 3 * 960 + 2 * 8 = 2896 by 600. Filling it with 128
  // first makes the gaps grey, since no panel draws there.
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3, 128);
  put_enlarged(rgb, width, 0, got, nullptr);
  put_enlarged(rgb, width, PANEL + GAP, expected, nullptr);
  put_enlarged(rgb, width, 2 * (PANEL + GAP), expected, &differs);
  // A yellow frame around the differing pixels, which may be a single one.
  int x1 = testing_support::SHOT_WIDTH, y1 = testing_support::SHOT_HEIGHT, x2 = -1, y2 = -1;
  for (std::size_t i = 0; i < differs.size(); ++i)
    if (differs[i]) {
      const int x = static_cast<int>(i) % testing_support::SHOT_WIDTH;
      const int y = static_cast<int>(i) / testing_support::SHOT_WIDTH;
      x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
  // Takes coordinates within the third panel and moves them there. Points outside it are dropped:
  // for a pixel at the shot's edge the frame would otherwise run into the gap or write outside
  // rgb.
  const auto yellow = [&](int x, int y) {
    x += 2 * (PANEL + GAP);
    if (x < 2 * (PANEL + GAP) || x >= width || y < 0 || y >= height) return;
    unsigned char* to = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    to[0] = 255, to[1] = 255, to[2] = 0;
  };
  // x2 is still -1 when only the palettes differ; there is then nothing to frame.
  if (x2 >= 0) {
    // The frame leaves two picture pixels free around the block. A single differing pixel at
    // column 10 covers columns 30 to 32, and its frame stands at 27 and 35.
    const int left = x1 * ZOOM - 3, top = y1 * ZOOM - 3;
    const int right = (x2 + 1) * ZOOM + 2, bottom = (y2 + 1) * ZOOM + 2;
    for (int x = left; x <= right; ++x) yellow(x, top), yellow(x, bottom);
    for (int y = top; y <= bottom; ++y) yellow(left, y), yellow(right, y);
  }
  const fs::path path = run.dir / ("got-expected-" + name + ".png");
  if (!testing_support::write_rgb_png(path, width, height, rgb))
    ADD_FAILURE() << "cannot write " << path;
  return path;
}

// The ASSERTs leave only this function, so after an unreadable shot the test still goes on to the
// next one.
void compare_shot(const Play& play, const AlgoRun& run, const std::string& name,
                  const fs::path& got_file, const fs::path& expected_file) {
  Shot got, expected;
  ASSERT_TRUE(testing_support::read_shot_png(got_file, got))
      << "play " << play.name << ": shot " << name << " is not a 320 x 200 palette PNG";
  ASSERT_TRUE(testing_support::read_shot_png(expected_file, expected))
      << "play " << play.name << ": cannot read " << expected_file;
  // Equality covers the palette as well. Shots with the same pixels but other colours go on from
  // here, with a pixel count of 0.
  if (got == expected) return;
  std::vector<bool> differs(got.pixels.size());
  std::size_t count = 0, first = got.pixels.size();
  for (std::size_t i = 0; i < got.pixels.size(); ++i) {
    differs[i] = got.pixels[i] != expected.pixels[i];
    // The count goes up only for a differing pixel, and its old value of 0 marks the first one.
    if (differs[i] && count++ == 0) first = i;
  }
  std::size_t colours = 0;
  for (std::size_t i = 0; i < 256; ++i)
    colours += !std::equal(got.palette.begin() + static_cast<std::ptrdiff_t>(3 * i),
                           got.palette.begin() + static_cast<std::ptrdiff_t>(3 * i + 3),
                           expected.palette.begin() + static_cast<std::ptrdiff_t>(3 * i));
  std::ostringstream where;
  // Without a differing pixel, first is still one past the end and must not be used as an index.
  if (count > 0)
    where << ", first at x " << first % 320 << " y " << first / 320 << " (expected colour "
          << int{expected.pixels[first]} << ", got " << int{got.pixels[first]} << ")";
  const fs::path picture = write_comparison(run, name, got, expected, differs);
  ADD_FAILURE() << "play " << play.name << ": shot " << name << " differs: " << count << " pixels"
                << where.str() << ", " << colours
                << " palette colours\n  got | expected | difference: " << picture.string();
}

// Writes the run as the new recording; shots whose pixels did not change keep
// their file, so that re-recording leaves them alone.
void record(const Play& play, const Outcome& got) {
  const fs::path dir = recording_dir(play);
  std::error_code ec;
  fs::create_directories(dir / "shots", ec);
  ASSERT_FALSE(ec) << dir << ": " << ec.message();
  ASSERT_TRUE(write_file(dir / "exit_code.txt", got.exit_code));
  ASSERT_TRUE(write_file(dir / "stdout.txt", got.out));
  ASSERT_TRUE(write_file(dir / "trace.jsonl", got.trace));
  // shots_in has returned a finished map, so removing files does not disturb the loop. Shots the
  // play no longer takes must go, or the next comparison would miss them in the run.
  for (const auto& [name, file] : shots_in(dir / "shots"))
    if (got.shots.count(name) == 0) fs::remove(file);
  for (const auto& [name, file] : got.shots) {
    Shot shot, old;
    ASSERT_TRUE(testing_support::read_shot_png(file, shot)) << file;
    const fs::path to = dir / "shots" / (name + ".png");
    // A shot not recorded before cannot be read, which makes the condition false and gets it
    // written.
    if (testing_support::read_shot_png(to, old) && old == shot) continue;
    ASSERT_TRUE(testing_support::write_shot_png(to, shot)) << to;
  }
}

class GoldenPlay : public ::testing::TestWithParam<Play> {};

TEST_P(GoldenPlay, ReplaysAsRecorded) {
  const Play& play = GetParam();
  ASSERT_TRUE(play.error.empty()) << play.error;
  const std::string script = read_file(GOLDEN_DIR / "plays" / (play.name + ".keys"));
  ASSERT_FALSE(script.empty()) << "play " << play.name << ": no plays/" << play.name << ".keys";
  RunOptions options;
  std::string error;
  ASSERT_TRUE(run_options(play, options, error)) << "play " << play.name << ": " << error;

  const AlgoRun run = testing_support::run_algo(script, options);
  const Outcome got = outcome_of(run);
  // When recording, the run is not compared with anything; it becomes what later runs are measured
  // against.
  if (updating()) {
    record(play, got);
    return;
  }
  const Outcome expected = recorded(play);
  ASSERT_FALSE(expected.exit_code.empty())
      << "play " << play.name << " has no recording; run ALGO_UPDATE_GOLDENS=1 ctest -R golden";
  // From here on a difference does not end the test, so a single run reports exit code, output,
  // trace and shots together.
  EXPECT_EQ(got.exit_code, expected.exit_code) << "play " << play.name << ": exit code";
  EXPECT_EQ(got.out, expected.out) << "play " << play.name << ": standard output";
  const std::string trace = trace_difference(expected.trace, got.trace);
  EXPECT_TRUE(trace.empty()) << "play " << play.name << ": " << trace
                             << "\n  run folder: " << run.dir.string();
  for (const auto& [name, file] : expected.shots) {
    const auto it = got.shots.find(name);
    if (it == got.shots.end())
      ADD_FAILURE() << "play " << play.name << ": shot " << name << " was not taken";
    else
      compare_shot(play, run, name, it->second, file);
  }
  // The loop above goes by the recorded names and cannot see a shot that only the new run took.
  for (const auto& [name, file] : got.shots)
    if (expected.shots.count(name) == 0)
      ADD_FAILURE() << "play " << play.name << ": shot " << name << " was not expected";
}

// A script or a recording without its line in plays.txt is a play that was
// renamed or dropped halfway; re-recording removes such recordings.
TEST(golden, EveryScriptAndRecordingBelongsToAPlay) {
  // names is matched against the folders in expected/, named_files against plays/, where the class
  // lists named by roster options lie beside the scripts.
  std::set<std::string> names, named_files;
  for (const Play& play : read_plays()) {
    names.insert(play.name);
    named_files.insert(play.name + ".keys");
    std::istringstream list(play.options);
    for (std::string option; std::getline(list, option, ',');)
      if (option.starts_with("roster=")) named_files.insert(option.substr(7));
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(GOLDEN_DIR / "plays", ec))
    EXPECT_TRUE(named_files.count(entry.path().filename().string()) != 0)
        << entry.path().filename() << " in plays/ is no play of plays.txt nor a file one names";
  for (const auto& entry : fs::directory_iterator(GOLDEN_DIR / "expected", ec)) {
    if (names.count(entry.path().filename().string()) != 0) continue;
    if (updating())
      fs::remove_all(entry.path());
    else
      ADD_FAILURE() << "expected/" << entry.path().filename().string()
                    << " is the recording of no play of plays.txt";
  }
}

INSTANTIATE_TEST_SUITE_P(golden, GoldenPlay, ::testing::ValuesIn(read_plays()),
                         [](const ::testing::TestParamInfo<Play>& play) {
                           // gtest accepts only letters, digits and underscores here, and no name
                           // twice, so the first column of plays.txt is bound by that.
                           return play.param.name;
                         });

}  // namespace
