// Whole lines appended to a file that several programs may write at once (a
// class journal on a shared folder): each append takes the file's lock, goes
// out in one write at the end of the file, and is synced before the lock is
// given back, so lines never interleave and a line reported written is on disk.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// How long an append waits for a lock that another program holds.
constexpr int APPEND_LOCK_WAIT_MS = 1500;

// What an append that went out had to do without.
struct AppendNote {
  bool without_lock = false;  // the filesystem offers no locks (ENOLCK)
};

// Appends line (its line end included) to the file at path, making the file
// and its folders when missing. header goes first when the file is new or
// empty; a file whose last line was left without its end (edited by hand,
// cut short) gets a line end before line, and a closing quote first when
// that line was cut inside a quoted field. Returns 0, or the errno of the
// step that failed (nothing, or not all of it, was written then); a path
// that is a symbolic link gives ELOOP, one that is no regular file ESPIPE,
// a lock held for longer than APPEND_LOCK_WAIT_MS EWOULDBLOCK.
//
// A new file may be written by everyone who may write its folder: it is made
// group-writable in a group-writable folder and writable by all in a folder
// that all may write (a shared folder with one account per pupil).
int append_whole_line(const std::string& path, std::string_view line, std::string_view header);
int append_whole_line(const std::string& path, std::string_view line, std::string_view header,
                      AppendNote& note);
// A file's lock held while files that other programs change too are read,
// changed and written back (the class outbox of two windows of one
// account); given back when it goes. The file is made when missing.
class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
  // Waits APPEND_LOCK_WAIT_MS at most; 0, or the errno (EWOULDBLOCK: held
  // by another program for longer). A filesystem without locks (ENOLCK)
  // gives 0 without a lock, as an append goes on without one.
  int lock(const std::string& path);

 private:
  int fd_ = -1;
};

// Why an append failed, in words for whoever looks after the machine.
std::string append_error_text(int err);

// The computer's name; "" when the system cannot tell.
std::string computer_name();
// The full name of the account the program runs under (its first GECOS
// field), else its login name (on Windows the login name); "" when neither is known.
std::string account_name();
// $XDG_DATA_HOME, else $HOME/.local/share (%APPDATA% on Windows); "" without either.
std::string user_data_folder();

}  // namespace platform
