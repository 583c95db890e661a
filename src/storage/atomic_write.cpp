/*
 * Saves a file so that readers see the old content or the new, not a partial write.
 * write_atomically_with does the work for both wrappers at the end: it fills a temporary in the
 * target's directory, syncs and closes it, gives it the target's name, then syncs the directory. A
 * failed write removes the temporary and leaves the target as it was. Whether an existing target
 * is replaced or refused rests on options.replace.
 */
#include "storage/atomic_write.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/os_error.h"
#include "storage/utf8.h"

namespace mq::storage {

unsigned long long unix_now_nanos() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    return ns < 0 ? 0 : static_cast<unsigned long long>(ns);
}

std::string temporary_name(std::string_view target_name, long pid, unsigned long long now_ns, int attempt) {
    // For "a.md", pid 42, time 1000 and attempt 0 this gives ".~a.md.42.1000.0".
    return ".~" + utf8_lossy(target_name) + "." + std::to_string(pid) + "." + std::to_string(now_ns) + "." +
           std::to_string(attempt);
}

void sync_directory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // A failure here cannot be undone: the rename already happened, and
    // reporting the save as failed would be wrong.
    (void)::fsync(fd);
    ::close(fd);
}

// False means the name was taken and both files are untouched; other failures throw.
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
    // After link the file has both names. If the old one cannot be dropped, the new one is taken
    // away again, with errno saved first because that unlink may overwrite it.
    if (::unlink(from.c_str()) != 0) {
        err = errno;
        ::unlink(to.c_str());
        throw_os_error(err);
    }
    return true;
}

namespace {

// write may take fewer bytes than asked: of 10 with 4 taken, p moves on by 4 and 6 remain.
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

}  // namespace

std::optional<FileStamp> write_atomically_with(const std::filesystem::path& target, std::string_view bytes,
                                               const AtomicWriteOptions& options) {
    const std::filesystem::path parent = target.parent_path();
    // A bare "a.md" has an empty parent and is refused.
    if (parent.empty() || !target.has_filename()) fail("File has no parent directory");
    const std::string name = target.filename().string();
    const unsigned long long now = options.now_ns ? options.now_ns : unix_now_nanos();
    const long pid = static_cast<long>(::getpid());

    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::filesystem::path temp = parent / temporary_name(name, pid, now, attempt);
        // O_EXCL keeps this from opening a file that already exists; EEXIST moves on to the next
        // attempt's name, while other errors end the save.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw_os_error(errno);
        }
        auto abandon = [&](int err) {
            ::unlink(temp.c_str());
            ::close(fd);
            throw_os_error(err);
        };
        // A private document must stay private: the replacement takes the
        // old file's permission bits before any byte is written.
        struct stat old_st;
        // lstat and the regular-file test keep a symlink's mode from being copied. The mask drops
        // the setuid, setgid and sticky bits.
        if (options.replace && ::lstat(target.c_str(), &old_st) == 0 && S_ISREG(old_st.st_mode)) {
            if (::fchmod(fd, old_st.st_mode & 0777) != 0) abandon(errno);
        }
        int err = 0;
        if (!write_all(fd, bytes, err)) abandon(err);
        // Synced before the rename, or a crash could leave the target's name on incomplete
        // content.
        if (::fsync(fd) != 0) abandon(errno);
        struct stat st;
        if (::fstat(fd, &st) != 0) abandon(errno);
        const FileStamp stamp = stamp_of(st);
        // A failure here does not go through abandon, which would close the descriptor a second
        // time.
        if (::close(fd) != 0) {
            err = errno;
            ::unlink(temp.c_str());
            throw_os_error(err);
        }
        if (options.replace) {
            if (::rename(temp.c_str(), target.c_str()) != 0) {
                err = errno;
                ::unlink(temp.c_str());
                throw_os_error(err);
            }
        } else {
            bool placed = false;
            try {
                placed = rename_no_replace(temp, target);
            } catch (...) {
                ::unlink(temp.c_str());
                throw;
            }
            if (!placed) {
                ::unlink(temp.c_str());
                return std::nullopt;
            }
        }
        sync_directory(parent);
        return stamp;
    }
    fail(options.names_exhausted);
}

FileStamp write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
    // An empty result comes back only with replace off, so the dereference relies on the default
    // options having it on.
    return *write_atomically_with(target, bytes, AtomicWriteOptions{});
}

std::optional<FileStamp> write_file_if_absent(const std::filesystem::path& target, std::string_view bytes) {
    AtomicWriteOptions options;
    options.replace = false;
    return write_atomically_with(target, bytes, options);
}

}  // namespace mq::storage
