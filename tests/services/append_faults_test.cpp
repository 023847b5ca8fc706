// Appending a journal's line where the file or its filesystem is hostile:
// links, a FIFO, a held lock, no locks at all, a last line cut inside
// quotes, a folder shared by several accounts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/append_file.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using platform::append_whole_line;
using testing_support::read_all;

fs::path fresh_folder(const std::string& name) {
  return testing_support::fresh_folder(fs::path(SERVICES_TEST_TMP) / "append" / name);
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Runs body in a forked child (for conditions a test must not leave behind:
// a system-call filter); its exit code.
int in_child(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Every flock of this process fails with ENOLCK, as on a filesystem
// without locks.
bool without_locks() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOLCK & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// What is not a file of the program's own is refused, and left as it was.
TEST(AppendFaults, LinksAndFifosAreRefusedAndLeftAlone) {
  const fs::path dir = fresh_folder("refused");
  write_file(dir / "other.csv", "someone else's\n");
  fs::create_symlink("other.csv", dir / "link.csv");
  fs::create_symlink("nowhere.csv", dir / "dangling.csv");
  ASSERT_EQ(::mkfifo((dir / "fifo.csv").c_str(), 0600), 0);
  struct Case {
    const char* name;
    int err;
  } const cases[] = {{"link.csv", ELOOP}, {"dangling.csv", ELOOP}, {"fifo.csv", ESPIPE}};
  for (const auto& c : cases) {
    // A line far longer than a FIFO holds: refused, not blocked in the write.
    const std::string line(70000, 'x');
    EXPECT_EQ(append_whole_line((dir / c.name).string(), line + "\r\n", "head\r\n"), c.err)
        << c.name;
    EXPECT_NE(platform::append_error_text(c.err), std::strerror(c.err)) << c.name;
  }
  EXPECT_EQ(read_all(dir / "other.csv"), "someone else's\n");
  EXPECT_FALSE(fs::exists(dir / "nowhere.csv"));
}

// Another program holding the lock makes the append give up after a while
// (EWOULDBLOCK), not wait for ever; a filesystem without locks still takes
// the line, without one.
TEST(AppendFaults, AHeldLockIsWaitedForABoundedTimeAndNoLocksAtAllStillAppend) {
  const fs::path dir = fresh_folder("locks");
  const fs::path file = dir / "journal.csv";
  write_file(file, "head\r\n");
  const int other = ::open(file.c_str(), O_RDWR);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_EQ(append_whole_line(file.string(), "one\r\n", "head\r\n"), EWOULDBLOCK);
  ::close(other);
  EXPECT_EQ(read_all(file), "head\r\n");

  const int code = in_child([&] {
    if (!without_locks()) return 10;
    if (::flock(::open(file.c_str(), O_RDONLY), LOCK_EX) == 0 || errno != ENOLCK) return 11;
    platform::AppendNote note;
    if (append_whole_line(file.string(), "two\r\n", "head\r\n", note) != 0) return 12;
    return note.without_lock ? 0 : 13;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_all(file), "head\r\ntwo\r\n");
}

// A last line without its end is ended; cut inside a quoted field, its quote
// is closed first, so that no reader takes the next lines into it.
TEST(AppendFaults, ALastLineLeftOpenIsEndedWithItsQuoteClosed) {
  const fs::path dir = fresh_folder("repair");
  struct Case {
    std::string before, after;
  } const cases[] = {
      {"head\r\nmine;typed", "head\r\nmine;typed\r\nnext\r\n"},
      {"head\r\n2027-01-09;\"Иванов; Пе", "head\r\n2027-01-09;\"Иванов; Пе\"\r\nnext\r\n"},
      {"head\r\n2027-01-09;\"a\"\"b\";c", "head\r\n2027-01-09;\"a\"\"b\";c\r\nnext\r\n"},
      {"head\r\n2027-01-09;\"a\"\"", "head\r\n2027-01-09;\"a\"\"\"\r\nnext\r\n"},
      {"head\r\n\"two\r\nlines\";x\r\n\"open",
       "head\r\n\"two\r\nlines\";x\r\n\"open\"\r\nnext\r\n"},
      {"head\r\nit's 5\" wide;x", "head\r\nit's 5\" wide;x\r\nnext\r\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path file = dir / (std::to_string(++n) + ".csv");
    write_file(file, c.before);
    ASSERT_EQ(append_whole_line(file.string(), "next\r\n", "head\r\n"), 0);
    EXPECT_EQ(read_all(file), c.after) << c.before;
  }
}

// A new journal may be written by everyone who may write its folder.
TEST(AppendFaults, ANewJournalIsWritableByThoseWhoMayWriteItsFolder) {
  const mode_t umask_was = ::umask(022);
  struct Case {
    mode_t folder, file;
  } const cases[] = {
      {0755, 0644}, {0775, 0664}, {02775, 0664}, {0777, 0666}, {01777, 0666}, {0700, 0644},
  };
  for (const auto& c : cases) {
    const fs::path dir = fresh_folder("mode" + std::to_string(c.folder));
    ASSERT_EQ(::chmod(dir.c_str(), c.folder), 0);
    const fs::path file = dir / "journal.csv";
    ASSERT_EQ(append_whole_line(file.string(), "one\r\n", "head\r\n"), 0);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.file) << std::oct << c.folder;
    // An existing journal keeps the mode it has.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(append_whole_line(file.string(), "two\r\n", "head\r\n"), 0);
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  }
  ::umask(umask_was);
}

// Pupils of one room, each with an account of their own, write one journal
// in a folder all may write: the second pupil's line goes in after the
// first's (run as root, which can be either pupil).
TEST(AppendFaults, PupilsOfTwoAccountsWriteOneJournalInASharedFolder) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as two accounts";
  std::error_code ec;
  std::string shared = (fs::temp_directory_path(ec) / "algo-shared-XXXXXX").string();
  ASSERT_NE(::mkdtemp(shared.data()), nullptr);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string file = shared + "/journal.csv";
  for (const uid_t pupil : {65534u, 65533u}) {
    const int code = in_child([&] {
      ::umask(022);
      if (::setgid(pupil) != 0 || ::setuid(pupil) != 0) return 10;
      const int err =
          append_whole_line(file, "line of " + std::to_string(pupil) + "\r\n", "head\r\n");
      return err == 0 ? 0 : 20 + err;
    });
    EXPECT_EQ(code, 0) << pupil;
  }
  EXPECT_EQ(read_all(file), "head\r\nline of 65534\r\nline of 65533\r\n");
  fs::remove_all(shared);
}

}  // namespace
