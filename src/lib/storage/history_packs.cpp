#include "lib/storage/history_packs.h"

#include <algorithm>
#include <cerrno>
#include <git2.h>
#include <git2/sys/odb_backend.h>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/base/runtime.h"
#include "lib/storage/atomic_write.h"
#include "lib/storage/history.h"
#include "lib/storage/os_error.h"
#include "lib/storage/writer_locks.h"

namespace mq::storage {

namespace {

using Backend = std::unique_ptr<git_odb_backend, void (*)(git_odb_backend*)>;
using PackBuilder = std::unique_ptr<git_packbuilder, void (*)(git_packbuilder*)>;

void free_backend(git_odb_backend* backend) {
  if (backend) backend->free(backend);
}

Backend open_one_pack(const fs::path& index) {
  git_odb_backend* raw = nullptr;
  git_check(git_odb_backend_one_pack(&raw, index.c_str()));
  return Backend(raw, free_backend);
}

int collect_id(const git_oid* id, void* payload) {
  static_cast<std::vector<git_oid>*>(payload)->push_back(*id);
  return 0;
}

fs::path pack_folder(const fs::path& workspace) {
  return workspace / ".mossquill" / "history.git" / "objects" / "pack";
}

bool is_regular(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void unlink_if_there(const fs::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw_os_error(errno);
}

}  // namespace

std::vector<fs::path> history_pack_indexes(const fs::path& workspace) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(pack_folder(workspace), ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (name.rfind("pack-", 0) != 0 || path.extension() != ".idx" || !is_regular(path)) continue;
    fs::path pack = path;
    if (is_regular(pack.replace_extension(".pack"))) out.push_back(path);
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool combine_history_packs(const fs::path& workspace) {
  const std::vector<fs::path> indexes = history_pack_indexes(workspace);
  if (indexes.size() < 2) return false;
  ensure_libgit2();
  Repository repo = open_history_repo(workspace);

  // Every object the packs hold, reachable or not: nothing is dropped.
  std::vector<git_oid> ids;
  for (const fs::path& index : indexes) {
    const Backend pack = open_one_pack(index);
    git_check(pack->foreach (pack.get(), collect_id, &ids));
  }
  std::sort(ids.begin(), ids.end(), [](const git_oid& a, const git_oid& b) { return git_oid_cmp(&a, &b) < 0; });
  ids.erase(
      std::unique(ids.begin(), ids.end(), [](const git_oid& a, const git_oid& b) { return git_oid_equal(&a, &b); }),
      ids.end());

  git_packbuilder* raw_builder = nullptr;
  git_check(git_packbuilder_new(&raw_builder, repo.get()));
  const PackBuilder builder(raw_builder, git_packbuilder_free);
  // In the background beside the writer's own work: one thread.
  git_packbuilder_set_threads(builder.get(), 1);
  for (const git_oid& id : ids) git_check(git_packbuilder_insert(builder.get(), &id, nullptr));
  const fs::path folder = pack_folder(workspace);
  errno = 0;
  // Written through a temporary, flushed, then named: a crash leaves the old
  // packs or the new one complete.
  git_check(git_packbuilder_write(builder.get(), folder.c_str(), 0, nullptr, nullptr));
  const char* name = git_packbuilder_name(builder.get());
  if (!name) fail("The combined history pack has no name");
  const fs::path combined = folder / ("pack-" + std::string(name) + ".idx");

  // The old packs go only once the new one is known to hold all they held.
  {
    const Backend pack = open_one_pack(combined);
    for (const git_oid& id : ids)
      if (!pack->exists(pack.get(), &id)) fail("The combined history pack lacks " + oid_hex(id));
  }
  sync_directory(folder);
  for (const fs::path& index : indexes) {
    if (index == combined) continue;
    fs::path other = index;
    // A pack marked to be kept is git's to keep.
    if (is_regular(other.replace_extension(".keep"))) continue;
    // The index first: readers find a pack by it.
    unlink_if_there(index);
    for (const char* extension : {".pack", ".rev"}) unlink_if_there(other.replace_extension(extension));
  }
  sync_directory(folder);
  return true;
}

void combine_history_packs_when_many(const fs::path& workspace) {
  if (history_pack_indexes(workspace).size() <= kMaxHistoryPacks) return;
  static std::mutex running_lock;
  static std::set<fs::path> running;
  {
    std::lock_guard hold(running_lock);
    if (!running.insert(workspace).second) return;
  }
  const auto done = [workspace] {
    std::lock_guard hold(running_lock);
    running.erase(workspace);
  };
  const bool posted = mq::Runtime::shared().post_blocking([workspace, done] {
    try {
      // Under the locks every writer takes, so no write of the history runs
      // meanwhile; refused while an update installs, it waits for next time.
      WriterLocks locks(workspace);
      if (history_pack_indexes(workspace).size() > kMaxHistoryPacks) combine_history_packs(workspace);
    } catch (const std::exception&) {
      // The packs stay as they are; the next replace tries again.
    }
    done();
  });
  if (!posted) done();
}

}  // namespace mq::storage
