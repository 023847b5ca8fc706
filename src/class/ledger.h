// The class journal written exactly once per result id. Beside the journal
// (class-….csv) the ids written so far are kept (class-….ids), each with the
// journal's size just before its line: an id goes to disk first, then its
// line. A stop between the two (kill -9, power) leaves an id whose size is
// not below the journal's size; open() drops it, so the pupil's resend
// writes the line then. Neither lost nor doubled.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace algo_class {

enum class Written { NOW, BEFORE, FAILED };

class Ledger {
 public:
  // Reads the ids and the journal's lines; 0, or the errno of what failed.
  int open(const std::string& journal_path);
  // Writes the line (its CRLF included) unless the id was written before.
  Written write(const std::string& id, const std::string& line, int& error);
  // The journal's lines after its header, without their ends.
  std::vector<std::string> lines() const;
  const std::string& journal_path() const { return journal_; }
  const std::string& ids_path() const { return ids_; }

 private:
  mutable std::mutex mutex_;
  std::string journal_, ids_;
  std::unordered_set<std::string> written_;
  std::vector<std::string> lines_;
};

// The ids file beside a journal: its name with ".ids" for ".csv".
std::string ids_path_for(const std::string& journal_path);

}  // namespace algo_class
