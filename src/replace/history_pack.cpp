/*
 * Builds a commit of many documents ahead of time and stores its new objects as a single pack,
 * leaving HEAD alone until a separate step. Texts are hashed first; their ids go into an index
 * taken from the parent commit, libgit2 turns that index into trees and a commit held in memory,
 * and the pack builder then writes those together with the new texts. One object store carries
 * this: two extra backends are added to it, one showing the unwritten texts and one catching the
 * trees and the commit. HEAD may move only once the pack exists, and a move cut short can be made
 * up for later from the commit's id.
 */
#include "replace/history_pack.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <git2/sys/mempack.h>
#include <git2/sys/odb_backend.h>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>

#include "common/share_out.h"
#include "lib/storage/atomic_write.h"
#include "lib/storage/checkpoints.h"
#include "lib/storage/history.h"
#include "lib/storage/unique_fd.h"

namespace mq::replace {

namespace st = mq::storage;

namespace {

// An upper limit that includes the calling thread; a short list of texts uses fewer.
constexpr unsigned kHashThreads = 4;
constexpr unsigned kPackThreads = 8;  // for the pack builder's search for deltas

using Odb = std::unique_ptr<git_odb, void (*)(git_odb*)>;

// libgit2 hands out a counted reference to the store the repository itself uses, so a backend
// added through it is also seen by calls that take only the repository. The reference has to be
// given back with git_odb_free.
Odb odb_of(git_repository* repo) {
  git_odb* raw = nullptr;
  st::git_check(git_repository_odb(&raw, repo));
  return Odb(raw, git_odb_free);
}

// An object for the pack, its bytes as git hashes them (without the header).
struct PackItem {
  git_object_t type;
  // Borrowed, not copied: the document text or the git_odb_object behind it must stay alive until
  // the pack is written.
  std::string_view bytes;
  git_oid id;
};

// The objects as one pack with its index in the history's object store,
// written by libgit2's pack builder from the store (where the new objects
// are shown until then): each file is flushed before it is named, so a
// power loss never leaves a named pack without its bytes. Returns the
// pack's path.
std::filesystem::path write_pack(git_repository* repo, const std::vector<PackItem>& items) {
  git_packbuilder* raw_builder = nullptr;
  st::git_check(git_packbuilder_new(&raw_builder, repo));
  const std::unique_ptr<git_packbuilder, void (*)(git_packbuilder*)> builder(raw_builder, git_packbuilder_free);
  git_packbuilder_set_threads(builder.get(), kPackThreads);
  // Only ids are passed in; the builder fetches the bytes from the repository's store, so the
  // backends that hold the new objects must still be attached. An id inserted twice is stored
  // once.
  for (const PackItem& item : items) st::git_check(git_packbuilder_insert(builder.get(), &item.id, nullptr));
  const std::filesystem::path folder = std::filesystem::path(git_repository_path(repo)) / "objects" / "pack";
  std::error_code ec;
  // The error code is not looked at: a folder that already exists is the normal case, and one that
  // could not be made shows up as a failed write next.
  std::filesystem::create_directories(folder, ec);
  st::git_check(git_packbuilder_write(builder.get(), folder.c_str(), 0, nullptr, nullptr));
  const char* name = git_packbuilder_name(builder.get());
  if (!name) st::fail("The history's pack has no name");
  return folder / ("pack-" + std::string(name) + ".pack");
}

// The tree of on (none: HEAD) with the documents' entries set to the ids; changed: the
// documents whose entry it did not hold already.
st::Snapshot snapshot_with(git_repository* repo, const std::optional<git_oid>& on,
                           const std::vector<std::string>& paths, const std::vector<std::string_view>& texts,
                           const std::vector<git_oid>& ids, std::vector<std::size_t>& changed) {
  // Without a given commit the base is HEAD, and in a history with no commits yet the snapshot has
  // no parent. Documents not named in paths keep the entries they have there.
  st::Snapshot snapshot = on ? st::load_commit_snapshot(repo, *on) : st::load_head_snapshot(repo);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string path = st::normalise_history_path(paths[i]);
    const git_index_entry* entry = git_index_get_bypath(snapshot.index.get(), path.c_str(), 0);
    // Both the mode and the id must agree. An entry with the same text but another file mode is
    // written again as a plain blob and counted as changed.
    if (entry && entry->mode == GIT_FILEMODE_BLOB && git_oid_equal(&entry->id, &ids[i])) continue;
    st::add_blob_id_entry(snapshot.index.get(), path, ids[i], texts[i].size());
    changed.push_back(i);
  }
  return snapshot;
}

// The texts of those documents that the store lacks, each once, in id order.
std::vector<PackItem> missing_blobs(git_odb* odb, const std::vector<std::string_view>& texts,
                                    const std::vector<git_oid>& ids, const std::vector<std::size_t>& which) {
  std::vector<PackItem> out;
  // Only changed documents are asked about, but a changed one can still have a known text, for
  // example when it returns to an earlier wording; that blob is then left out of the pack.
  for (std::size_t i : which)
    if (!git_odb_exists(odb, &ids[i])) out.push_back(PackItem{GIT_OBJECT_BLOB, texts[i], ids[i]});
  git_error_clear();  // the misses leave their texts behind
  const auto by_id = [](const PackItem& a, const PackItem& b) { return git_oid_cmp(&a.id, &b.id) < 0; };
  // The sort serves two ends: unique drops only neighbours, so two documents with equal text must
  // lie side by side to become one item, and TextsToStore::find does a binary search by id.
  std::sort(out.begin(), out.end(), by_id);
  out.erase(std::unique(out.begin(), out.end(),
                        [](const PackItem& a, const PackItem& b) { return git_oid_equal(&a.id, &b.id); }),
            out.end());
  return out;
}

// The new texts, shown to libgit2 as objects of the store before they are
// written, so it takes them into the trees it builds.
struct TextsToStore {
  git_odb_backend backend;             // first: libgit2 hands this back
  // Not owned: the list must outlive the store and stay sorted while the backend is attached.
  const std::vector<PackItem>* blobs;  // in id order

  static const PackItem* find(git_odb_backend* backend, const git_oid* id) {
    const auto& blobs = *reinterpret_cast<TextsToStore*>(backend)->blobs;
    const auto at = std::lower_bound(blobs.begin(), blobs.end(), *id, [](const PackItem& item, const git_oid& key) {
      return git_oid_cmp(&item.id, &key) < 0;
    });
    return at != blobs.end() && git_oid_equal(&at->id, id) ? &*at : nullptr;
  }
  static int read_header(std::size_t* size, git_object_t* type, git_odb_backend* backend, const git_oid* id) {
    const PackItem* item = find(backend, id);
    // "Not found" makes libgit2 go on to the next backend, whereas another error would end the
    // lookup there.
    if (!item) return GIT_ENOTFOUND;
    *size = item->bytes.size();
    *type = item->type;
    return 0;
  }
  static int read(void** data, std::size_t* size, git_object_t* type, git_odb_backend* backend, const git_oid* id) {
    const PackItem* item = find(backend, id);
    if (!item) return GIT_ENOTFOUND;
    // libgit2 takes over this buffer and frees it itself, so it must come from its own allocator
    // and cannot point into the document's text.
    void* copy = git_odb_backend_data_alloc(backend, item->bytes.size());
    if (!copy) return GIT_ERROR;
    std::copy(item->bytes.begin(), item->bytes.end(), static_cast<char*>(copy));
    *data = copy;
    *size = item->bytes.size();
    *type = item->type;
    return 0;
  }
  static int exists(git_odb_backend* backend, const git_oid* id) { return find(backend, id) ? 1 : 0; }
  static void release(git_odb_backend* backend) { delete reinterpret_cast<TextsToStore*>(backend); }

  // Added to odb, which owns it from then on.
  static void add_to(git_odb* odb, const std::vector<PackItem>& blobs) {
    auto* texts = new TextsToStore{};
    texts->blobs = &blobs;
    // Fills in the whole backend structure from a template, so the callbacks have to be set after
    // it. No write callback is set, which leaves new objects to the other backends.
    git_odb_init_backend(&texts->backend, GIT_ODB_BACKEND_VERSION);
    texts->backend.read = read;
    texts->backend.read_header = read_header;
    texts->backend.exists = exists;
    texts->backend.free = release;
    if (const int rc = git_odb_add_backend(odb, &texts->backend, 900); rc < 0) {
      // A refused backend is still ours, so it is deleted here; once accepted, it is freed through
      // release.
      delete texts;
      st::throw_git_error(rc);
    }
  }
};

}  // namespace

// Gives the ids in the order of the texts. Each worker writes only the slot of the text it was
// given, so the vector needs no lock, and failure is a shared flag tested once all are done.
std::vector<git_oid> blob_ids(const std::vector<std::string_view>& texts) {
  std::vector<git_oid> ids(texts.size());
  std::atomic<bool> failed{false};
  // One thread for each 64 texts begun, up to the limit: 64 texts use one, 65 use two and 193 or
  // more use four. The calling thread is one of them, hence the subtraction below, and an empty
  // list must not wrap 0 - 1.
  const std::size_t threads = std::min<std::size_t>(kHashThreads, (texts.size() + 63) / 64);
  parsel::share_out(texts.size(), threads > 0 ? threads - 1 : 0, [&](std::size_t) {
    // A digest context cannot be shared between threads, so each worker makes its own and starts
    // it afresh for each text.
    return [&, context = std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)>(EVP_MD_CTX_new(), EVP_MD_CTX_free)](
               std::size_t i) {
      // Git hashes a header before the content: for "hello" that is "blob 5" and a zero byte. The
      // size + 1 below takes in the string's terminating zero for this.
      const std::string header = "blob " + std::to_string(texts[i].size());
      unsigned int length = 0;
      if (!context || EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr) != 1 ||
          EVP_DigestUpdate(context.get(), header.c_str(), header.size() + 1) != 1 ||
          EVP_DigestUpdate(context.get(), texts[i].data(), texts[i].size()) != 1 ||
          EVP_DigestFinal_ex(context.get(), ids[i].id, &length) != 1)
        failed = true;
    };
  });
  if (failed) st::fail("Could not hash the documents for the history");
  return ids;
}

PreparedCommit prepare_history_commit(const std::filesystem::path& workspace, const std::vector<std::string>& paths,
                                      const std::vector<std::string_view>& texts, const std::vector<git_oid>& ids,
                                      const mq::storage::CommitIdentity& identity, const std::string& message,
                                      std::int64_t now, const std::optional<git_oid>& on) {
  // Declared first: it outlives the store that shows its texts.
  std::vector<PackItem> items;
  st::Repository repo = st::open_history_repo(workspace);
  const Odb odb = odb_of(repo.get());
  std::vector<std::size_t> changed;
  st::Snapshot snapshot = snapshot_with(repo.get(), on, paths, texts, ids, changed);
  // Has to be filled before the backend is added and left alone afterwards, since the backend
  // reads this very vector.
  items = missing_blobs(odb.get(), texts, ids, changed);
  TextsToStore::add_to(odb.get(), items);

  // The trees and the commit are written by libgit2 into memory, from where
  // they join the blobs in the pack; trees the history holds stay out.
  git_odb_backend* memory = nullptr;
  st::git_check(git_mempack_new(&memory));
  // The higher priority puts this backend ahead of the texts and of the store on disk, so writes
  // land in memory and no loose files appear.
  if (const int rc = git_odb_add_backend(odb.get(), memory, 1000); rc < 0) {
    memory->free(memory);
    st::throw_git_error(rc);
  }
  PreparedCommit prepared;
  // Copied out, because the snapshot and its commit are gone once this function returns; the
  // caller needs the id to move HEAD from it.
  if (snapshot.parent) prepared.parent = *git_commit_id(snapshot.parent.get());
  const git_oid tree_id = st::write_index_tree(repo.get(), snapshot.index.get());
  git_tree* raw_tree = nullptr;
  st::git_check(git_tree_lookup(&raw_tree, repo.get(), &tree_id));
  const st::git::Tree tree(raw_tree);
  git_signature* raw_signature = nullptr;
  st::git_check(git_signature_new(&raw_signature, identity.name, identity.email, now, 0));
  const st::git::Signature signature(raw_signature);
  // Holds a null pointer for a first commit, which libgit2 does not read because the count passed
  // with it is then 0.
  const git_commit* parents[1] = {snapshot.parent.get()};
  // Stored through the object store, which reports a refused write that
  // git_commit_create would answer as success.
  git_buf buffer = GIT_BUF_INIT;
  st::git_check(git_commit_create_buffer(&buffer, repo.get(), signature.get(), signature.get(), nullptr,
                                         message.c_str(), tree.get(), snapshot.parent ? 1 : 0, parents));
  const std::unique_ptr<git_buf, void (*)(git_buf*)> buffer_owner(&buffer, git_buf_dispose);
  st::git_check(git_odb_write(&prepared.commit, odb.get(), buffer.ptr, buffer.size, GIT_OBJECT_COMMIT));

  // The new objects in memory: the commit and the trees below it that
  // libgit2 had to write.
  std::vector<std::unique_ptr<git_odb_object, void (*)(git_odb_object*)>> held;
  std::vector<PackItem> built;
  // Collects an object for the pack if it is new, and returns null if the history had it already.
  // The views in built point into the objects kept by held, whose data does not move when the
  // vector grows.
  const auto take = [&](const git_oid& id) -> const git_odb_object* {
    // Asks the memory backend alone; the whole store would also say yes for trees already on disk.
    if (!memory->exists(memory, &id)) return nullptr;
    git_odb_object* raw = nullptr;
    st::git_check(git_odb_read(&raw, odb.get(), &id));
    held.emplace_back(raw, git_odb_object_free);
    built.push_back(
        PackItem{git_odb_object_type(raw),
                 std::string_view(static_cast<const char*>(git_odb_object_data(raw)), git_odb_object_size(raw)), id});
    return raw;
  };
  if (!take(prepared.commit)) st::fail("The history's commit was not stored");
  std::vector<git_oid> trees{tree_id};
  while (!trees.empty()) {
    const git_oid id = trees.back();
    trees.pop_back();
    // A tree that is not in memory is unchanged, and as its id covers everything below it, the
    // walk need not go down there. If no document changed, even the root is skipped and the pack
    // holds just the commit.
    if (!take(id)) continue;
    git_tree* raw_sub = nullptr;
    st::git_check(git_tree_lookup(&raw_sub, repo.get(), &id));
    const st::git::Tree sub(raw_sub);
    for (std::size_t k = 0; k < git_tree_entrycount(sub.get()); ++k) {
      const git_tree_entry* entry = git_tree_entry_byindex(sub.get(), k);
      if (git_tree_entry_type(entry) == GIT_OBJECT_TREE) trees.push_back(*git_tree_entry_id(entry));
    }
  }
  built.insert(built.end(), items.begin(), items.end());
  // Runs while held, items and both backends are still alive, as the builder reads the objects
  // through them.
  prepared.pack = write_pack(repo.get(), built);
  return prepared;
}

// The two files come first and their folder last: flushing a file saves its bytes, flushing the
// folder saves its name.
void flush_prepared_commit(const PreparedCommit& prepared) {
  for (const char* extension : {".pack", ".idx"}) {
    std::filesystem::path file = prepared.pack;
    file.replace_extension(extension);
    const st::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd || ::fsync(fd.get()) != 0) st::throw_os_error(errno);
  }
  const st::UniqueFd folder(::open(prepared.pack.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder || ::fsync(folder.get()) != 0) st::throw_os_error(errno);
}

void move_history_head(const std::filesystem::path& workspace, const std::optional<git_oid>& from, const git_oid& to) {
  // Everything is opened inside the function handed over, so another attempt would start without
  // handles left from an earlier one.
  st::with_stale_lock_recovery(workspace, [&] {
    st::Repository repo = st::open_history_repo(workspace);
    git_reference* raw_head = nullptr;
    st::git_check(git_reference_lookup(&raw_head, repo.get(), "HEAD"));
    const st::git::Reference head(raw_head);
    // HEAD stays a symbolic reference, and what moves is the branch it names. A HEAD that points
    // straight at a commit has no such name and is refused.
    const char* branch = git_reference_symbolic_target(head.get());
    if (!branch) st::fail("The history's HEAD is not a branch");
    git_reference* raw_moved = nullptr;
    // With from given, the branch is overwritten only if it still holds that id. Without it,
    // overwriting is off, so the call fails if the branch has come into being meanwhile.
    st::git_check(git_reference_create_matching(&raw_moved, repo.get(), branch, &to, from ? 1 : 0,
                                                from ? &*from : nullptr, nullptr));
    git_reference_free(raw_moved);
  });
}

void adopt_checkpoint(const std::filesystem::path& workspace, const std::string& checkpoint) {
  st::Repository repo = st::open_history_repo(workspace);
  git_oid id;
  // An id that does not parse, or a commit that never reached the store, means there is nothing to
  // adopt, so both end quietly instead of throwing.
  if (git_oid_fromstr(&id, checkpoint.c_str()) < 0) return;
  git_commit* raw_commit = nullptr;
  if (git_commit_lookup(&raw_commit, repo.get(), &id) < 0) return;
  const st::git::Commit commit(raw_commit);
  git_oid head;
  const int rc = git_reference_name_to_id(&head, repo.get(), "HEAD");
  if (rc == 0 && git_oid_equal(&head, &id)) return;
  const bool unborn = rc == GIT_ENOTFOUND || rc == GIT_EUNBORNBRANCH;
  // Only a direct child of the present HEAD is adopted, or a parentless commit when the branch
  // does not exist yet. With HEAD at A and a checkpoint B whose parent is A, HEAD moves to B; if
  // HEAD has gone on to C, it stays, because moving back would drop C from the history.
  if (unborn ? git_commit_parentcount(commit.get()) != 0
             : (rc < 0 || git_commit_parentcount(commit.get()) != 1 ||
                !git_oid_equal(git_commit_parent_id(commit.get(), 0), &head)))
    return;
  // Passes on the HEAD just compared, so a change between that check and the move makes the move
  // throw.
  move_history_head(workspace, unborn ? std::nullopt : std::optional<git_oid>(head), id);
}

}  // namespace mq::replace
