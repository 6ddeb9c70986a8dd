// A full file system that cannot reserve room ahead (ext2 has no fallocate): a 1 MiB ext2 image
// mounted in a private mount namespace of a child process, so nothing stays mounted whatever
// happens to the test. Needs root (CI runs as root).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "console/channels_file.hpp"
#include "saved_decks.hpp"
#include "support/child_run.hpp"
#include "support/harness.hpp"

namespace fs = std::filesystem;
using arven::test::deck;
using arven::test::readFile;
using arven::test::save;
using arven::test::writeFile;

namespace {

// Mounts a fresh 1 MiB ext2 image on dir/mnt in this (child) process's own mount namespace and
// enters it. "" when done, else why not.
std::string mountSmallExt2(const std::string& dir) {
  if (::unshare(CLONE_NEWNS) != 0) return "no private mount namespace";
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "no private /";
  const std::string cmd = "cd '" + dir +
                          "' && truncate -s 1M img && mkfs.ext2 -q -F -b 1024 -m 0 -N 32 img && "
                          "mkdir mnt && mount -o loop img mnt";
  if (std::system(cmd.c_str()) != 0) return "cannot mount an ext2 image";
  fs::current_path(dir + "/mnt");
  return {};
}

// Fills the file system, then frees about `room` bytes.
void fillLeaving(std::size_t room) {
  const int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string block(1024, 'f');
  off_t size = 0;
  while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()))
    size += static_cast<off_t>(block.size());
  if (::ftruncate(fd, size > static_cast<off_t>(room) ? size - static_cast<off_t>(room) : 0) != 0)
    ADD_FAILURE() << "the filler could not be cut back";
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// 11 KiB free and a 1 KB old deck under the name. A 7 KB deck fits: saved whole (the new file
// and the old one both fit until the old is let go). A 60 KB deck does not: the save fails with
// the reason and the old deck stays whole. Both for a plain file (replaced) and a hard-linked
// one (written in place behind a backup, the old content put back on failure).
TEST(FullDisk, WithoutFallocateTheOldFileStaysWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount an ext2 image (CI runs as root)";
  const arven::test::TempDir dir("full-ext2");
  const std::string old = deck('o', 1000);
  const std::string said = arven::test::inChild([&]() -> std::string {
    if (const std::string why = mountSmallExt2(dir.path()); !why.empty()) return "skip: " + why;
    std::string report;
    for (const bool linked : {false, true}) {
      for (const std::size_t size : {7000u, 60000u}) {
        const std::string fresh = deck('n', size);
        writeFile("keep.NEC", old);
        if (linked) fs::create_hard_link("keep.NEC", "keep-too.NEC");
        fillLeaving(11 * 1024);
        const std::string error = save("keep.NEC", fresh);
        const std::string now = readFile("keep.NEC");
        report += (error.empty() ? "saved" : error) + "|" +
                  (now == old     ? "old whole"
                   : now == fresh ? "new whole"
                                  : "lost") +
                  "|";
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename());
        std::set<std::string> want = {"filler", "keep.NEC", "lost+found"};
        if (linked) want.insert("keep-too.NEC");
        report += names == want ? "nothing left over\n" : "left over\n";
        fs::remove("filler");
        fs::remove("keep-too.NEC");
      }
    }
    return report;
  });
  if (said.rfind("skip: ", 0) == 0) GTEST_SKIP() << said;
  EXPECT_EQ(said,
            "saved|new whole|nothing left over\n"
            "No space left on device|old whole|nothing left over\n"
            "saved|new whole|nothing left over\n"
            "No space left on device|old whole|nothing left over\n");
}
