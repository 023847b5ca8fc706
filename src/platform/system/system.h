// What each operating system does its own way, below the trace and the rest
// of the platform: files by descriptor (paths in UTF-8, bytes as they are),
// their locks, the process's streams, signals, names and the local time.
// posix/ and win32/ implement it; the build picks one. Calls that fail
// return -1 or an errno value, as each says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::system {

enum class Open {
  read,    // an existing file, without waiting for a FIFO's writer
  write,   // made when missing, not truncated, without waiting for a FIFO's reader
  append,  // read and appended to, made when missing
};
// A descriptor, or -1 with errno set (ENXIO: a FIFO that no program reads).
int open_file(const std::string& path, Open how);
// Reads and writes that wait again, once a file opened without waiting is ours.
int end_nonblocking(int fd);  // 0 or errno
int close_file(int fd);       // 0 or errno
// Bytes moved, or -1 with errno set.
long long write_some(int fd, const void* bytes, std::size_t n);
long long read_some(int fd, void* bytes, std::size_t n);
long long read_at(int fd, void* bytes, std::size_t n, std::uint64_t offset);

// A journal's opening: read and appended to, never through a symbolic link
// (ELOOP), never waiting on a FIFO; made when missing (made tells), without
// asking to create a file that another account has already made.
int open_journal(const std::string& path, bool& made);
// A file just made in a folder that others may write is theirs to write
// too (Windows: the folder's rights pass to its files by themselves).
void share_like_folder(int fd, const std::string& folder);
// Where reads and writes go next, or -1.
long long file_position(int fd);

enum class Kind { regular, folder, fifo, socket, device, other };
// 0 or errno.
int file_kind(int fd, Kind& kind, std::uint64_t& size);
// The file's lock for this descriptor, given back when it is closed: waits
// for it, or else fails with EWOULDBLOCK when another holds it. 0 or errno.
int lock_file(int fd, bool wait);
int sync_file(int fd);                            // 0 or errno
int truncate_file(int fd, std::uint64_t length);  // 0 or errno

// A path from UTF-8, and back.
std::filesystem::path path_of(std::string_view utf8);
std::string utf8_of(const std::filesystem::path& path);

// The running program's own file, absolute; "" when the system cannot say.
// Beneath a path too long to name, the one it was started by.
std::string executable_path();
// The computer's name, the account's full name (else its login), the folder
// of the user's own data: "" when the system cannot tell.
std::string computer_name();
std::string account_name();
std::string user_data_folder();
// The account's home folder ($HOME; %USERPROFILE% on Windows), for "~/".
std::string home_folder();
// The folders of settings files, the weakest first: the computer's, then
// the account's.
std::vector<std::string> settings_folders();

std::tm local_time(std::time_t when);

// Run first: standard streams that are closed are taken by the null device
// (so that files opened later cannot get their numbers), output in binary
// and in UTF-8, a reader that goes away a write that fails.
void prepare_process();
// Whether standard output is a terminal that shows what is written.
bool output_is_terminal();
// The command line as UTF-8 strings, the program's name first.
std::vector<std::string> arguments(int argc, char** argv);

// The signals that stop a run from outside, and the faults, as the system has them.
std::span<const int> stop_signals();
std::span<const int> fault_signals();
// Whether the signal still has its default action (not a library's handler).
bool signal_has_default_action(int signal_number);
// Waits for a signal handler on another thread to end the process.
void wait_a_moment();

}  // namespace platform::system
