#include "lib/storage/atomic_write.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/share_out.h"
#include "lib/base/clock.h"
#include "lib/base/runtime.h"
#include "lib/storage/os_error.h"
#include "lib/storage/revisions.h"
#include "lib/storage/unique_fd.h"
#include "lib/storage/utf8.h"

namespace mq::storage {

unsigned long long unix_now_nanos() {
  const std::int64_t ns = mq::current_time_ns();
  return ns < 0 ? 0 : static_cast<unsigned long long>(ns);
}

std::string temporary_name(std::string_view target_name, long pid, unsigned long long now_ns, int attempt) {
  const std::string tail = "." + std::to_string(pid) + "." + std::to_string(now_ns) + "." + std::to_string(attempt);
  std::string name = parsel::utf8_replace_invalid(target_name);
  // A long document name would make the temporary longer than a folder
  // entry may be; a digest of the name keeps it short and still distinct.
  if (2 + name.size() + tail.size() > NAME_MAX) name = sha256_hex(target_name).substr(0, 16);
  return ".~" + name + tail;
}

std::optional<long> temporary_owner(std::string_view entry_name) {
  if (entry_name.size() < 2 || entry_name.substr(0, 2) != ".~") return std::nullopt;
  std::string_view rest = entry_name.substr(2);
  std::string_view fields[3];
  for (int k = 2; k >= 0; --k) {
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    fields[k] = rest.substr(dot + 1);
    rest = rest.substr(0, dot);
    if (fields[k].empty() || fields[k].size() > 20 ||
        fields[k].find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
  }
  if (rest.empty() || fields[0].size() > 10) return std::nullopt;
  return std::stol(std::string(fields[0]));
}

void sync_directory(const std::filesystem::path& dir) {
  const UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return;
  // A failure here cannot be undone: the rename already happened, and
  // reporting the save as failed would be wrong.
  (void)::fsync(fd.get());
}

bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  int err = errno;
  if (err == EEXIST) return false;
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP) throw_os_error(err);
  // File systems without RENAME_NOREPLACE: link(2) refuses an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) {
    err = errno;
    if (err == EEXIST) return false;
    throw_os_error(err);
  }
  if (::unlink(from.c_str()) != 0) {
    err = errno;
    ::unlink(to.c_str());
    throw_os_error(err);
  }
  return true;
}

bool write_all(int fd, std::string_view bytes, int& err) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

// The temporary beside target holding bytes, with target's permission bits;
// flushed to disk when flush is set. Every failure removes it again.
StagedFile write_temporary(const std::filesystem::path& target, std::string_view bytes,
                           const AtomicWriteOptions& options, bool flush) {
  const std::filesystem::path parent = target.parent_path();
  if (parent.empty() || !target.has_filename()) fail("File has no parent directory");
  const std::string name = target.filename().string();
  const unsigned long long now = options.now_ns ? options.now_ns : unix_now_nanos();
  const long pid = static_cast<long>(::getpid());

  for (int attempt = 0; attempt < 10; ++attempt) {
    std::filesystem::path temp = parent / temporary_name(name, pid, now, attempt);
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd) {
      if (errno == EEXIST) continue;
      throw_os_error(errno);
    }
    // Until the rename, every failure removes the temporary again.
    auto abandon = [&](int err) {
      ::unlink(temp.c_str());
      throw_os_error(err);
    };
    // A private document must stay private: the replacement takes the
    // old file's permission bits before any byte is written.
    struct stat old_st;
    if (options.replace && ::lstat(target.c_str(), &old_st) == 0 && S_ISREG(old_st.st_mode)) {
      if (::fchmod(fd.get(), old_st.st_mode & 0777) != 0) abandon(errno);
    }
    int err = 0;
    if (!write_all(fd.get(), bytes, err)) abandon(err);
    if (flush && ::fsync(fd.get()) != 0) abandon(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) abandon(errno);
    if (fd.close() != 0) abandon(errno);
    return StagedFile{target, std::move(temp), stamp_of(st), st.st_dev};
  }
  fail(options.names_exhausted);
}

}  // namespace

std::optional<FileStamp> write_atomically_with(const std::filesystem::path& target, std::string_view bytes,
                                               const AtomicWriteOptions& options) {
  const StagedFile staged = write_temporary(target, bytes, options, options.flush);
  const std::filesystem::path parent = target.parent_path();
  if (options.replace) {
    if (::rename(staged.temp.c_str(), target.c_str()) != 0) {
      const int err = errno;
      ::unlink(staged.temp.c_str());
      throw_os_error(err);
    }
  } else {
    bool placed = false;
    try {
      placed = rename_no_replace(staged.temp, target);
    } catch (...) {
      ::unlink(staged.temp.c_str());
      throw;
    }
    if (!placed) {
      ::unlink(staged.temp.c_str());
      return std::nullopt;
    }
  }
  if (options.flush) sync_directory(parent);
  return staged.stamp;
}

namespace {

thread_local DeferredCloses* active_closes = nullptr;

constexpr unsigned kStagingThreads = 4;
constexpr unsigned kClosingThreads = 4;

}  // namespace

struct DeferredCloses::Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<int> fds;
  bool done = false;
  unsigned closing = 0;  // pool jobs between taking their first descriptor and their last close

  // Closes descriptors until the queue is done and empty; under `hold`.
  void close_all(std::unique_lock<std::mutex>& hold) {
    while (!fds.empty()) {
      const int fd = fds.front();
      fds.pop_front();
      hold.unlock();
      ::close(fd);
      hold.lock();
    }
  }

  // A pool job: waits for descriptors while the DeferredCloses lives. One
  // that starts after it has gone finds the queue done and leaves.
  void serve() {
    std::unique_lock hold(mutex);
    if (done) return;
    ++closing;
    for (;;) {
      changed.wait(hold, [this] { return done || !fds.empty(); });
      if (fds.empty()) break;
      close_all(hold);
    }
    --closing;
    changed.notify_all();
  }
};

DeferredCloses::DeferredCloses() : outer_(active_closes), queue_(std::make_shared<Queue>()) {
  active_closes = this;
  for (unsigned t = 0; t < kClosingThreads; ++t) {
    try {
      if (!Runtime::shared().post_blocking([queue = queue_] { queue->serve(); })) break;
    } catch (const std::exception&) {
      break;  // no job posted: this thread closes them when it goes away
    }
  }
}

DeferredCloses::~DeferredCloses() {
  std::unique_lock hold(queue_->mutex);
  queue_->done = true;
  queue_->changed.notify_all();
  queue_->close_all(hold);
  queue_->changed.wait(hold, [this] { return queue_->closing == 0; });
  hold.unlock();
  active_closes = outer_;
}

void DeferredCloses::add(int fd) {
  {
    std::lock_guard hold(queue_->mutex);
    queue_->fds.push_back(fd);
  }
  queue_->changed.notify_one();
}

DeferredCloses* DeferredCloses::active() { return active_closes; }

StagedWrites::~StagedWrites() {
  for (std::size_t i = placed_; i < files_.size(); ++i)
    if (files_[i]) ::unlink(files_[i]->temp.c_str());
}

std::optional<std::pair<std::size_t, std::string>> StagedWrites::stage(
    const std::vector<const std::filesystem::path*>& targets, const std::vector<std::string_view>& bytes) {
  if (!files_.empty()) fail("The writes are already staged");
  const std::size_t count = targets.size();
  files_.resize(count);
  std::vector<std::optional<std::string>> errors(count);
  // Temporaries touch no document, so they are written side by side.
  const auto work = [&](std::size_t i) {
    try {
      files_[i] = write_temporary(*targets[i], bytes[i], AtomicWriteOptions{}, false);
    } catch (const std::exception& e) {
      errors[i] = e.what();
    }
  };
  const std::size_t threads = std::min<std::size_t>(kStagingThreads, (count + 63) / 64);
  parsel::share_out(count, threads > 0 ? threads - 1 : 0, [&](std::size_t) { return work; });
  for (std::size_t i = 0; i < count; ++i)
    if (errors[i]) return std::pair{i, std::move(*errors[i])};
  return std::nullopt;
}

std::optional<std::pair<std::size_t, std::string>> StagedWrites::flush() {
  // One file-system flush for all of them; when it reports an error, each
  // temporary is flushed on its own to learn which one it was.
  std::vector<dev_t> done;
  bool failed = false;
  for (const auto& file : files_) {
    if (std::find(done.begin(), done.end(), file->device) != done.end()) continue;
    done.push_back(file->device);
    const UniqueFd fd(::open(file->temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd || ::syncfs(fd.get()) != 0) failed = true;
  }
  if (!failed) return std::nullopt;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const UniqueFd fd(::open(files_[i]->temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd || ::fsync(fd.get()) != 0) return std::pair{i, os_error_text(errno)};
  }
  return std::nullopt;
}

FileStamp StagedWrites::place(std::size_t i) {
  if (i != placed_) fail("The staged writes are placed in order");
  const StagedFile& file = *files_[i];
  // The file system frees a replaced file's blocks when its last link and
  // descriptor go; with one descriptor kept, that happens on a helper thread
  // instead of inside the rename.
  DeferredCloses* closes = DeferredCloses::active();
  int old = closes ? ::open(file.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
  if (::rename(file.temp.c_str(), file.target.c_str()) != 0) {
    const int err = errno;
    if (old >= 0) ::close(old);
    throw_os_error(err);
  }
  if (old >= 0) closes->add(old);
  ++placed_;
  std::filesystem::path folder = file.target.parent_path();
  if (std::none_of(folders_.begin(), folders_.end(), [&](const auto& f) { return f.first == folder; }))
    folders_.emplace_back(std::move(folder), file.device);
  return file.stamp;
}

void StagedWrites::sync_folders() {
  // Many folders on one file system take one flush of it, not one each.
  std::vector<dev_t> flushed;
  for (const auto& [folder, device] : folders_) {
    if (std::find(flushed.begin(), flushed.end(), device) != flushed.end()) continue;
    const auto on_device = [device = device](const auto& f) { return f.second == device; };
    if (std::count_if(folders_.begin(), folders_.end(), on_device) == 1) {
      sync_directory(folder);
      continue;
    }
    flushed.push_back(device);
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) (void)::syncfs(fd.get());
  }
  folders_.clear();
}

FileStamp write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  return *write_atomically_with(target, bytes, AtomicWriteOptions{});
}

std::optional<FileStamp> write_file_if_absent(const std::filesystem::path& target, std::string_view bytes) {
  AtomicWriteOptions options;
  options.replace = false;
  return write_atomically_with(target, bytes, options);
}

}  // namespace mq::storage

namespace mq::storage {

namespace {

constexpr int kTemporarySweepDepth = 21;
// A live writer keeps its temporary for milliseconds; an older one whose
// process is gone was left by a crash.
constexpr std::int64_t kStaleTemporarySeconds = 10;

bool process_runs(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

void sweep_folder(int dir_fd, int depth, std::int64_t now, std::size_t& removed) {
  UniqueFd owned(dir_fd);
  const UniqueDir listing(::fdopendir(dir_fd));
  if (!listing) return;
  owned.release();  // the listing closes it now
  DIR* dir = listing.get();
  const long self = static_cast<long>(::getpid());
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // Other tools' folders and the history (git keeps its own temporaries).
      if (depth >= kTemporarySweepDepth || name == ".git" || name == "node_modules" || name == "history.git") continue;
      const int child = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) sweep_folder(child, depth + 1, now, removed);
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    const auto owner = temporary_owner(name);
    if (!owner || *owner == self || process_runs(*owner)) continue;
    if (now - static_cast<std::int64_t>(st.st_mtim.tv_sec) < kStaleTemporarySeconds) continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
}

}  // namespace

std::size_t remove_stale_temporaries(const std::filesystem::path& root) {
  const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  // File times are compared with the real clock, not the application's.
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::size_t removed = 0;
  sweep_folder(fd, 0, now, removed);
  return removed;
}

}  // namespace mq::storage
