// A replace that loses power part-way: this binary's own fsync, fdatasync,
// syncfs, sync and rename (the ones the app and libgit2 reach) pass through
// to the kernel and, while a test records, note what each made durable. A
// file's text is on disk as it was at its last flush. A folder's names are
// as they were at its last flush, or, as a file system that commits its
// journal on its own may leave them, as they are now. A power loss just
// before or after each flush and rename, and after the last, leaves one of
// those disks; each is built in a folder of its own and opened as the app
// would open it.
#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "native/support/storage_fixture.h"
#include "replace/pending.h"
#include "replace/replace.h"
#include "lib/storage/history.h"
#include "lib/storage/revisions.h"

namespace {

namespace fs = std::filesystem;

// What a power loss keeps under root.
class Disk {
 public:
  static Disk& shared() {
    static Disk disk;
    return disk;
  }

  // From now on, until stop(): everything under root is on disk as it is.
  void start(const fs::path& root) {
    std::lock_guard hold(mutex_);
    root_ = fs::canonical(root);
    folders_.clear();
    texts_.clear();
    after_loss_.clear();
    struct stat info;
    ASSERT_EQ(::lstat(root_.c_str(), &info), 0);
    root_inode_ = info.st_ino;
    device_ = info.st_dev;
    flush_everything();
    recording_ = true;
  }
  // The disks a loss could have left, each once, in the order they came.
  std::vector<std::map<std::string, std::string>> stop() {
    std::lock_guard hold(mutex_);
    note_loss_point();
    recording_ = false;
    return std::move(after_loss_);
  }

  // Called before and after each flush.
  void flushing(int fd, bool whole_file_system) {
    std::lock_guard hold(mutex_);
    if (!recording_) return;
    note_loss_point();
    struct stat info;
    if (::fstat(fd, &info) != 0 || info.st_dev != device_) return;
    if (whole_file_system) {
      flush_everything();
    } else if (S_ISDIR(info.st_mode)) {
      flush_folder(fs::read_symlink("/proc/self/fd/" + std::to_string(fd)), info.st_ino);
    } else if (S_ISREG(info.st_mode)) {
      texts_[info.st_ino] = read_through("/proc/self/fd/" + std::to_string(fd));
    }
  }
  // Called before and after each rename.
  void renaming() {
    std::lock_guard hold(mutex_);
    if (recording_) note_loss_point();
  }
  void syncing() {
    std::lock_guard hold(mutex_);
    if (!recording_) return;
    note_loss_point();
    flush_everything();
  }

 private:
  struct Entry {
    ino_t inode;
    bool folder;
  };

  static std::string read_through(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string out;
    if (fd < 0) return out;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
  }

  // The names in the folder as they are now; with everything set, what lies
  // below it too.
  void flush_folder(const fs::path& path, ino_t inode, bool everything = false) {
    std::map<std::string, Entry> entries;
    if (DIR* dir = ::opendir(path.c_str())) {
      while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        if (::lstat((path / name).c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)) entries[name] = Entry{info.st_ino, S_ISDIR(info.st_mode)};
      }
      ::closedir(dir);
    }
    if (everything)
      for (const auto& [name, entry] : entries) {
        if (entry.folder)
          flush_folder(path / name, entry.inode, true);
        else
          texts_[entry.inode] = read_through(path / name);
      }
    folders_[inode] = std::move(entries);
  }
  void flush_everything() { flush_folder(root_, root_inode_, true); }

  // The folder after a power loss now: the names its folders had at their
  // last flush, each file's text at its own (none: empty). Folders end in "/".
  void rebuild(ino_t folder, const std::string& prefix, std::map<std::string, std::string>& out) const {
    const auto entries = folders_.find(folder);
    if (entries == folders_.end()) return;
    for (const auto& [name, entry] : entries->second) {
      if (entry.folder) {
        out[prefix + name + "/"] = "";
        rebuild(entry.inode, prefix + name + "/", out);
      } else {
        const auto text = texts_.find(entry.inode);
        out[prefix + name] = text == texts_.end() ? "" : text->second;
      }
    }
  }
  // The same with the folders' names as they are now.
  void rebuild_with_names_now(const fs::path& path, const std::string& prefix,
                              std::map<std::string, std::string>& out) const {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct stat info;
      if (::lstat((path / name).c_str(), &info) != 0) continue;
      if (S_ISDIR(info.st_mode)) {
        out[prefix + name + "/"] = "";
        rebuild_with_names_now(path / name, prefix + name + "/", out);
      } else if (S_ISREG(info.st_mode)) {
        const auto text = texts_.find(info.st_ino);
        out[prefix + name] = text == texts_.end() ? "" : text->second;
      }
    }
    ::closedir(dir);
  }
  void note(std::map<std::string, std::string> disk) {
    if (std::find(after_loss_.begin(), after_loss_.end(), disk) == after_loss_.end())
      after_loss_.push_back(std::move(disk));
  }
  void note_loss_point() {
    std::map<std::string, std::string> disk;
    rebuild(root_inode_, "", disk);
    note(std::move(disk));
    std::map<std::string, std::string> names_now;
    rebuild_with_names_now(root_, "", names_now);
    note(std::move(names_now));
  }

  std::mutex mutex_;
  bool recording_ = false;
  fs::path root_;
  ino_t root_inode_ = 0;
  dev_t device_ = 0;
  std::map<ino_t, std::map<std::string, Entry>> folders_;
  std::map<ino_t, std::string> texts_;
  std::vector<std::map<std::string, std::string>> after_loss_;
};

}  // namespace

extern "C" {
int fsync(int fd) {
  Disk::shared().flushing(fd, false);
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
int fdatasync(int fd) {
  Disk::shared().flushing(fd, false);
  return static_cast<int>(::syscall(SYS_fdatasync, fd));
}
int syncfs(int fd) noexcept {
  Disk::shared().flushing(fd, true);
  return static_cast<int>(::syscall(SYS_syncfs, fd));
}
int rename(const char* from, const char* to) noexcept {
  Disk::shared().renaming();
  const int rc = static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
  Disk::shared().renaming();
  return rc;
}
void sync() noexcept {
  Disk::shared().syncing();
  ::syscall(SYS_sync);
}
}

namespace {

using mq::replace::apply_replace_in_workspace;
using mq::replace::ReplaceSelection;
using storage_test::read_text;
using storage_test::ScratchFolder;
using storage_test::write_text;

TEST(ReplacePowerLoss, EachDocumentIsOldOrNewAndTheHistorySound) {
  const std::vector<std::string> names = {"one.md", "Notes/two.md", "Notes/Deep/three.md"};
  const auto old_text = [](std::size_t i) { return "Dear Anna, number " + std::to_string(i) + ".\n"; };
  const auto new_text = [](std::size_t i) { return "Dear Hannah, number " + std::to_string(i) + ".\n"; };
  struct Case {
    const char* what;
    bool history_before;  // the documents are in the history already
  };
  for (const Case c : {Case{"with a history", true}, Case{"the first history", false}}) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    for (std::size_t i = 0; i < names.size(); ++i) write_text(folder / names[i], old_text(i));
    if (c.history_before) {
      std::vector<mq::storage::HistoryChange> changes;
      for (std::size_t i = 0; i < names.size(); ++i)
        changes.push_back(mq::storage::HistoryChange::write(names[i], old_text(i)));
      mq::storage::commit_auto_save(folder.path(), changes, mq::storage::unix_now_secs(), mq::storage::BurstRule::end);
    }
    std::vector<ReplaceSelection> chosen;
    for (const std::string& name : names)
      chosen.push_back(
          ReplaceSelection{name, mq::storage::file_revision(folder / name, read_text(folder / name)), {0}});

    Disk::shared().start(folder.path());
    const auto applied = apply_replace_in_workspace(folder.str(), "Anna", "Hannah", true, false, chosen);
    const auto disks = Disk::shared().stop();
    ASSERT_EQ(applied.status, "applied");
    // At least the disk before, the one holding the record and the
    // checkpoint, the one with the documents placed, and the finished one.
    ASSERT_GE(disks.size(), 4u);
    // The finished replace is among them.
    EXPECT_TRUE(std::any_of(disks.begin(), disks.end(), [&](const auto& disk) {
      for (std::size_t i = 0; i < names.size(); ++i)
        if (disk.at(names[i]) != new_text(i)) return false;
      return true;
    }));

    for (std::size_t k = 0; k < disks.size(); ++k) {
      SCOPED_TRACE("power lost at point " + std::to_string(k) + " of " + std::to_string(disks.size()));
      ScratchFolder after;
      for (const auto& [path, text] : disks[k]) {
        if (path.back() == '/')
          fs::create_directories(after / path);
        else
          write_text(after / path, text);
      }
      // The folder is opened after the machine starts again, long after
      // the last write: the locks the replace held are stale by then.
      for (const auto& [path, text] : disks[k]) {
        const timespec hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, (after / path).c_str(), hour_ago, AT_SYMLINK_NOFOLLOW);
      }
      const auto each_old_or_new = [&] {
        for (std::size_t i = 0; i < names.size(); ++i) {
          const std::string text = read_text(after / names[i]);
          EXPECT_TRUE(text == old_text(i) || text == new_text(i)) << names[i] << ": \"" << text << "\"";
        }
      };
      // Sound: git finds no fault, and HEAD names its branch and, once the
      // history holds a commit, a commit it can read. True when it does.
      const auto history_sound = [&] {
        const auto fsck = storage_test::git(after.path(), "fsck --strict");
        EXPECT_EQ(fsck.status, 0) << fsck.output;
        EXPECT_EQ(fsck.output.find("error"), std::string::npos) << fsck.output;
        EXPECT_EQ(storage_test::git(after.path(), "symbolic-ref HEAD").status, 0);
        const bool born = storage_test::git(after.path(), "rev-parse -q --verify HEAD").status == 0;
        EXPECT_TRUE(born || !c.history_before);
        if (born) {
          const auto head = storage_test::git(after.path(), "log -1 --format=%s HEAD");
          EXPECT_EQ(head.status, 0) << head.output;
        }
        return born;
      };
      const auto has_history = [&] { return fs::exists(after / ".mossquill/history.git/HEAD"); };
      each_old_or_new();
      if (c.history_before || has_history()) history_sound();
      // Opening the folder finishes what the replace had recorded; then the
      // history holds each document as it is, or holds none when nothing
      // was replaced.
      EXPECT_NO_THROW(mq::replace::finish_interrupted_replace(after.str()));
      each_old_or_new();
      const bool born = (c.history_before || has_history()) && history_sound();
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (born)
          EXPECT_EQ(storage_test::git(after.path(), "show HEAD:" + storage_test::shell_quote(names[i])).output,
                    read_text(after / names[i]))
              << names[i];
        else
          EXPECT_EQ(read_text(after / names[i]), old_text(i)) << names[i];
      }
    }
  }
}

}  // namespace
