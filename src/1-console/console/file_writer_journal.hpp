#pragma once
// The journal of a set of outputs being put in place, so that a run killed part way leaves no set
// with some outputs old and some new once the next writer has looked: a small hidden file beside
// the first output names, before anything is placed, each output, where its old version will be
// kept (a name no sweep of leftovers takes) and the new file's identity; it is marked done when
// every output stands. Its writer holds it locked while it lives. A journal nobody holds was left
// by a killed run: marked done, the old versions are removed (the set is new); not marked, every
// output is put back as it was (the set is old).
#include <sys/types.h>

#include <string>
#include <vector>

#include "console/file_steps.hpp"

namespace arven {

class SetJournal {
 public:
  struct Entry {
    std::string target;  // absolute
    std::string aside;   // absolute; empty when no file stood under the name
    dev_t dev = 0;       // the new file
    ino_t ino = 0;
  };

  // The name an output's old version is kept under while the set is placed.
  std::string asideName(const std::string& targetDir, std::size_t index) const;
  // Made, written and synced in dir, and held; false when it could not be (the set is then
  // written without one, as before).
  bool start(const std::string& dir, const std::vector<Entry>& entries);
  // Every output stands: marked so, synced.
  void done();
  // Removed (after done(), or after a failure put everything back).
  void end();
  ~SetJournal();

 private:
  std::string id_ = file_steps::randomDigits();
  std::string path_;
  file_steps::UniqueFd fd_;
};

// Completes or rolls back every set in dir whose run was killed (its journal free): what was
// done is told in notices.
void recoverInterruptedSets(const std::string& dir, std::vector<std::string>& notices);

}  // namespace arven
