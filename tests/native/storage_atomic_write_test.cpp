/*
 * Checks how files are replaced on disk, using real files in a scratch folder. A write first goes
 * to a temporary file beside the target, named with a ".~" prefix, the process id, a time and an
 * attempt number, and is then renamed into place; the tests look for such names afterwards to
 * prove that none is left behind. Revisions hash a file's size and modification time together with
 * its content, so the stamp a write returns must match what a later read finds. The last test
 * covers the closing of descriptors before and after a fork.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/base/runtime.h"
#include "lib/storage/atomic_write.h"
#include "lib/storage/os_error.h"
#include "lib/storage/revisions.h"
#include "native/support/storage_fixture.h"

using namespace mq::storage;
using storage_test::read_text;
using storage_test::ScratchFolder;
namespace fs = std::filesystem;
using storage_test::write_text;

namespace {

// Lists the temporary files directly inside dir, without going into subfolders. rfind with
// position 0 can match only at the start, so it acts as a "starts with" test.
std::vector<std::string> leftovers(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(".~", 0) == 0) names.push_back(entry.path().filename());
  return names;
}

}  // namespace

TEST(StorageRevisions, EmptyFileHashesThePrefixAlone) {
  ScratchFolder folder;
  const fs::path file = folder / "a.md";
  write_text(file, "");
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  const FileStamp stamp = stamp_of(st);
  // Rebuilds the hashed bytes by hand: 26 characters of label, a zero byte, 8 bytes of size and 16
  // of time make the 51 checked below. Changing this layout would change the revision of every
  // file.
  std::string prefix = "mossquill-file-revision-v1";
  prefix.push_back('\0');
  for (int i = 0; i < 8; ++i) prefix.push_back('\0');  // size 0
  // The time goes lowest byte first into 16 bytes, of which the upper 8 stay zero: 0x0102 gives 02
  // 01 and then fourteen zeros. The test on i also keeps the shift at 56 or less, within the
  // 64-bit value.
  for (int i = 0; i < 16; ++i) prefix.push_back(i < 8 ? static_cast<char>((stamp.mtime_ns >> (8 * i)) & 0xFF) : '\0');
  ASSERT_EQ(prefix.size(), 51u);
  EXPECT_EQ(file_revision(file, ""), mq::sha256_hex(prefix));
  EXPECT_EQ(file_revision(file, "").size(), 64u);
}

TEST(StorageRevisions, TimeBefore1970HashesAsZero) {
  struct stat st {};
  st.st_size = 3;
  // Five seconds before 1970 is negative and would turn into a huge number if converted to
  // unsigned, so the stamp holds 0 instead.
  st.st_mtim.tv_sec = -5;
  EXPECT_EQ(stamp_of(st).mtime_ns, 0u);
  EXPECT_EQ(revision_from_stamp(stamp_of(st), "abc"), revision_from_stamp(FileStamp{3, 0}, "abc"));
  // One nanosecond of difference is enough to change the revision, even with equal size and
  // content.
  EXPECT_NE(revision_from_stamp(FileStamp{3, 1}, "abc"), revision_from_stamp(FileStamp{3, 0}, "abc"));
}

TEST(StorageAtomicWrite, ReplacesAndReportsTheWrittenFile) {
  ScratchFolder folder;
  const fs::path file = folder / "Chapter 1.md";
  write_text(file, "old");
  const FileStamp stamp = write_file_atomically(file, "new text");
  EXPECT_EQ(read_text(file), "new text");
  EXPECT_EQ(stamp.size, 8u);
  // The revision taken from the descriptor is the one a later read sees.
  EXPECT_EQ(revision_from_stamp(stamp, "new text"), file_revision(file, "new text"));
  EXPECT_TRUE(leftovers(folder.path()).empty());
}

TEST(StorageAtomicWrite, KeepsPermissionBits) {
  ScratchFolder folder;
  const fs::path file = folder / "private.md";
  write_text(file, "secret");
  // The rename puts a new file in place of the old one, so the permission bits have to be carried
  // over. Two different modes are tried because one fixed default could not satisfy both.
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  write_file_atomically(file, "still secret");
  EXPECT_EQ(storage_test::file_mode(file), 0600u);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  write_file_atomically(file, "group");
  EXPECT_EQ(storage_test::file_mode(file), 0640u);
}

TEST(StorageAtomicWrite, TemporaryNameAndTakenNames) {
  EXPECT_EQ(temporary_name("Chapter 1.md", 4242, 1765700000123456700ull, 2),
            ".~Chapter 1.md.4242.1765700000123456700.2");
  // The byte FF is not valid UTF-8 and becomes U+FFFD, three bytes long, in the temporary name.
  EXPECT_EQ(temporary_name(std::string("a\xFF.md"), 1, 2, 3), ".~a\xEF\xBF\xBD.md.1.2.3");
  // Long names: a digest of the name keeps the temporary inside a folder entry.
  const std::string long_name = std::string(252, 'x') + ".md";
  // This name has 252 + 3 = 255 bytes, the usual limit for a folder entry, which leaves no room
  // for the prefix and the numbers.
  const std::string short_form = temporary_name(long_name, 4242, 1765700000123456700ull, 9);
  EXPECT_EQ(short_form, ".~" + mq::sha256_hex(long_name).substr(0, 16) + ".4242.1765700000123456700.9");
  // Process id, time and attempt are equal here, so only the digest keeps two long names apart.
  EXPECT_NE(short_form, temporary_name(std::string(252, 'y') + ".md", 4242, 1765700000123456700ull, 9));
  // 213 bytes of name, 2 of prefix and 27 of numbers and dots make 242, so the name is kept whole.
  const std::string fits = std::string(210, 'x') + ".md";
  EXPECT_EQ(temporary_name(fits, 4242, 1765700000123456700ull, 9), ".~" + fits + ".4242.1765700000123456700.9");

  // The three numbers are the last parts of the name, so dots in the document's own name do no
  // harm: ".~a.b.c.md.7.0.0" belongs to process 7. No owner is given when the name part is empty,
  // the id is not a number or has eleven digits, a number is missing, or the prefix is absent.
  struct Owner {
    std::string name;
    std::optional<long> pid;
  } owners[] = {
      {".~Chapter 1.md.4242.1765700000123456700.2", 4242},
      {short_form, 4242},
      {".~a.b.c.md.7.0.0", 7},
      {".~.1.2.3", std::nullopt},
      {".~a.md.x.2.3", std::nullopt},
      {".~a.md.1.2", std::nullopt},
      {"a.md.1.2.3", std::nullopt},
      {".~a.md.12345678901.2.3", std::nullopt},
  };
  for (const Owner& o : owners) EXPECT_EQ(temporary_owner(o.name), o.pid) << o.name;
}

TEST(StorageAtomicWrite, FailuresLeaveTargetAndNoTemporary) {
  ScratchFolder folder;
  std::string message;
  try {
    write_file_atomically(folder / "missing" / "a.md", "x");
  } catch (const StorageError& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(folder / "missing"));

  // Renaming onto a folder is refused; the folder stays, no temporary remains.
  fs::create_directory(folder / "dir.md");
  write_text(folder / "dir.md" / "inside", "x");
  EXPECT_THROW(write_file_atomically(folder / "dir.md", "x"), StorageError);
  EXPECT_TRUE(fs::is_directory(folder / "dir.md"));
  EXPECT_TRUE(leftovers(folder.path()).empty());

  EXPECT_THROW(write_file_atomically("a.md", "x"), StorageError);
}

TEST(StorageAtomicWrite, CreateOnlyNeverReplaces) {
  ScratchFolder folder;
  const fs::path file = folder / "a.md";
  EXPECT_TRUE(write_file_if_absent(file, "first").has_value());
  // An existing file is an expected outcome, told by an empty optional and not by an exception.
  EXPECT_FALSE(write_file_if_absent(file, "second").has_value());
  EXPECT_EQ(read_text(file), "first");
  EXPECT_TRUE(leftovers(folder.path()).empty());

  write_text(folder / "b.md", "b");
  EXPECT_FALSE(rename_no_replace(folder / "b.md", file));
  EXPECT_EQ(read_text(file), "first");
  // This works only because the refused rename above left b.md where it was.
  EXPECT_TRUE(rename_no_replace(folder / "b.md", folder / "c.md"));
  EXPECT_EQ(read_text(folder / "c.md"), "b");
}

TEST(StorageAtomicWrite, TakenTemporaryNamesAreSkippedTenAtMost) {
  ScratchFolder folder;
  const fs::path file = folder / "Chapter 1.md";
  const long pid = static_cast<long>(::getpid());
  AtomicWriteOptions options;
  // A fixed time makes the temporary names predictable; only the attempt number still varies.
  options.now_ns = 1765700000123456700ull;
  // Attempt 0 is taken, so the write moves on to attempt 1, whose file is gone again once renamed.
  write_text(folder / temporary_name("Chapter 1.md", pid, options.now_ns, 0), "leftover");
  ASSERT_TRUE(write_atomically_with(file, "saved", options).has_value());
  EXPECT_EQ(read_text(file), "saved");
  EXPECT_FALSE(fs::exists(folder / temporary_name("Chapter 1.md", pid, options.now_ns, 1)));
  // With the leftover of attempt 0, which the write did not touch, the ten names 0 to 9 are now
  // taken.
  for (int attempt = 1; attempt < 10; ++attempt)
    write_text(folder / temporary_name("Chapter 1.md", pid, options.now_ns, attempt), "leftover");
  std::string message;
  try {
    write_atomically_with(file, "lost?", options);
  } catch (const StorageError& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "Could not allocate a temporary save file");
  EXPECT_EQ(read_text(file), "saved");
}

// Every descriptor handed to a DeferredCloses is closed by the time it has
// gone, also in a forked child: there the blocking pool counts the parent's
// idle threads, which did not survive the fork, so its jobs never start.
TEST(StorageDeferredCloses, ClosesEveryDescriptorAlsoInAForkedChild) {
  const auto descriptors_left_open = [] {
    std::vector<int> fds;
    for (int i = 0; i < 16; ++i) fds.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    {
      // The inner block ends the life of closes, and so waits for its work, before the descriptors
      // are counted.
      DeferredCloses closes;
      for (const int fd : fds) closes.add(fd);
    }
    int open = 0;
    // F_GETFD changes nothing and fails with -1 on a closed descriptor.
    for (const int fd : fds) open += ::fcntl(fd, F_GETFD) != -1;
    return open;
  };
  // The pool has a thread, idle now, when the process forks.
  mq::Runtime::shared().run_blocking([] {});
  EXPECT_EQ(descriptors_left_open(), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(30);  // a child that hangs is ended, and fails
    // _exit skips the exit handlers and static destructors copied from the parent; the exit code
    // alone carries the result.
    _exit(descriptors_left_open() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}
