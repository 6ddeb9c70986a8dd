#pragma once
// The names of the backups a file written in place keeps while it is written, and what they
// tell: whose they are, where they go, and which are left by files since gone.
#include <sys/stat.h>

#include <string>
#include <vector>

namespace arven {

// Where a file written in place keeps its old content while it is written: a hidden name beside
// it, or in the user's state directory when its own directory takes no new file. The name says
// whose it is (device, inode and birth of the file, and the file's name), so it is matched to
// that file alone, never to a later file given the same inode number.
std::string backupNameBeside(const std::string& target, const struct stat& file);
std::string backupNameInStateDirectory(const std::string& target, const struct stat& file);

// Why a backup found no place (its file's directory takes no new file, and the state directory
// failed with err): "no place for a backup copy: HOME is not writable".
std::string noPlaceForBackup(int err);

// Backups in dir whose file is gone (or is another file now): each is renamed ".arven-kept-..."
// so that it is told once, and never removed; the sentences that tell them.
std::vector<std::string> tellBackupsOfFilesGone(const std::string& dir);

}  // namespace arven
