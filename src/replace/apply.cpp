// Apply and undo: every check before the first write, a named checkpoint of
// the earlier text before writing, the written files put back when a write
// fails, and one auto-save commit of the new text at the end.
#include <algorithm>
#include <atomic>
#include <exception>
#include <fcntl.h>
#include <git2.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unordered_set>

#include "common/chars.h"
#include "common/utf8.h"
#include "lib/base/runtime.h"
#include "replace/history_pack.h"
#include "replace/in_parallel.h"
#include "replace/pending.h"
#include "replace/replace.h"
#include "lib/storage/atomic_write.h"
#include "lib/storage/checkpoints.h"
#include "lib/storage/commit_message.h"
#include "lib/storage/documents.h"
#include "lib/storage/history.h"
#include "lib/storage/history_versions.h"
#include "lib/storage/os_error.h"
#include "lib/storage/revisions.h"
#include "lib/storage/unique_fd.h"
#include "lib/storage/writer_locks.h"

namespace mq::replace {

namespace st = mq::storage;

std::string replace_control_chars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t before = i;
    const char32_t c = parsel::next_scalar(text, i);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
      out.push_back(' ');
    else
      out.append(text.substr(before, i - before));
  }
  return out;
}

std::string shorten_for_label(std::string_view text) {
  const std::string clean = replace_control_chars(text);
  if (parsel::count_scalars(clean) <= 36) return clean;
  std::size_t i = 0;
  for (int n = 0; n < 35; ++n) parsel::next_scalar(clean, i);
  return clean.substr(0, i) + "\xE2\x80\xA6";
}

std::string checkpoint_label(std::string_view find, std::string_view replace) {
  return "Before replacing \xE2\x80\x9C" + shorten_for_label(find) + "\xE2\x80\x9D with \xE2\x80\x9C" +
         shorten_for_label(replace) + "\xE2\x80\x9D";
}

std::optional<WriteFailure> write_replace_results(const std::vector<WorkItem>& items,
                                                  std::vector<ReplaceFileOutcome>& entries,
                                                  std::vector<st::FileStamp>* stamps,
                                                  const std::function<void()>& before_flush,
                                                  const std::function<void()>& before_placing) {
  // Every new text goes to a temporary first and all of them reach the disk
  // in one flush; then they replace their documents in order. A document is
  // only ever replaced by a complete, flushed text.
  st::StagedWrites staged;
  std::vector<const st::fs::path*> targets;
  std::vector<std::string_view> texts;
  for (const WorkItem& item : items) {
    targets.push_back(&item.path.full);
    texts.push_back(item.bytes);
  }
  auto failed = staged.stage(targets, texts);
  if (!failed) {
    if (stamps)
      for (std::size_t i = 0; i < items.size(); ++i) stamps->push_back(staged.stamp(i));
    if (before_flush) before_flush();
    failed = staged.flush();
  }
  std::size_t placed = 0;
  if (!failed && before_placing) before_placing();
  if (!failed) {
    for (; placed < items.size(); ++placed) {
      replace_step_reached("place", placed);
      try {
        staged.place(placed);
      } catch (const std::exception& e) {
        failed.emplace(placed, e.what());
        break;
      }
    }
    staged.sync_folders();
  }
  if (!failed) {
    replace_step_reached("written");
    return std::nullopt;
  }

  // The documents before the failed one get their earlier text back; those
  // not yet replaced still hold it and are left alone. The ones after it
  // are never touched.
  const std::size_t at = failed->first;
  WriteFailure failure{entries[at].file, failed->second, {}};
  for (std::size_t k = 0; k < at; ++k) {
    entries[k].outcome = "reverted";
    if (k >= placed) continue;
    try {
      st::write_file_atomically(items[k].path.full, items[k].earlier);
    } catch (const std::exception& back) {
      entries[k].outcome = "revert_failed";
      entries[k].error = back.what();
      failure.not_put_back.push_back(entries[k].file);
    }
  }
  entries[at].outcome = "failed";
  entries[at].error = failed->second;
  for (std::size_t k = at + 1; k < items.size(); ++k) entries[k].outcome = "not_written";
  return failure;
}

namespace {

std::string join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

ReplaceOutcome aborted(std::string reason, std::vector<ReplaceFileOutcome> files = {}) {
  ReplaceOutcome out;
  out.status = "aborted";
  out.files = std::move(files);
  out.reason = std::move(reason);
  return out;
}

std::optional<std::string> revision_after_write(const WorkItem& item) {
  try {
    return st::file_revision(item.path.full, item.bytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The last use of the items' new texts: they move into the commit.
std::optional<std::string> auto_save(const st::fs::path& workspace, std::vector<WorkItem>& items) {
  std::vector<st::HistoryChange> changes;
  changes.reserve(items.size());
  for (WorkItem& item : items) changes.push_back(st::HistoryChange::write(item.path.relative, std::move(item.bytes)));
  try {
    st::commit_auto_save(workspace, changes, st::unix_now_secs(), st::BurstRule::end);
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

// Work handed to the runtime's blocking pool while the caller goes on. The
// caller's wait() runs it itself when no pool thread has taken it yet, so a
// full pool only makes it run later, never stalls the replace.
class Background {
 public:
  explicit Background(std::function<void()> work) : state_(std::make_shared<State>()) {
    state_->work = std::move(work);
    const auto job = [state = state_] { state->run(); };
    bool posted = false;
    try {
      posted = Runtime::shared().post_blocking(job);
    } catch (const std::exception&) {
    }
    if (!posted) state_->run();
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  ~Background() {
    try {
      wait();
    } catch (...) {
      // Only a caller that waits hears of a failure.
    }
  }

  // Rethrows what the work threw.
  void wait() {
    if (!state_) return;
    const auto state = std::move(state_);
    state->run();
    state->finished.get();
  }

 private:
  struct State {
    std::function<void()> work;
    std::atomic<bool> claimed{false};
    std::promise<void> done;
    std::shared_future<void> finished = done.get_future().share();
    void run() {
      if (claimed.exchange(true)) return;
      try {
        work();
        done.set_value();
      } catch (...) {
        done.set_exception(std::current_exception());
      }
    }
  };
  std::shared_ptr<State> state_;
};

struct Read {
  std::string bytes;
  std::optional<std::string> read_error;
  bool same = false;  // the revision the preview saw
  bool utf8 = false;
  bool read_only = false;
  std::vector<std::pair<std::size_t, std::size_t>> found;
};

// Whether text with the spans replaced by replace is text itself, without
// building it.
bool equals_after_replacing(std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& spans,
                            std::string_view replace) {
  std::size_t copied = 0;  // in text
  std::size_t at = 0;      // the same position in the new text
  const auto same = [&](std::string_view piece) {
    const bool equal = text.substr(at, piece.size()) == piece;
    at += piece.size();
    return equal;
  };
  for (const auto [s, e] : spans) {
    if (!same(text.substr(copied, s - copied)) || !same(replace)) return false;
    copied = e;
  }
  return same(text.substr(copied));
}

// One apply, filled in by its steps in turn: each step reads what the ones
// before it left and either adds its own part or ends the apply with the
// outcome it returns.
struct ApplyPlan {
  // The request.
  const std::string& find;
  const std::string& replace;
  bool match_case;
  bool whole_word;
  const std::vector<ReplaceSelection>& selections;

  // Resolved: one path per selection, the workspace and its locks.
  std::vector<st::ResolvedPath> paths;
  st::fs::path workspace;
  std::string label;
  std::optional<st::WriterLocks> locks;

  // Read and verified: the documents as they are, one per selection.
  std::vector<Read> reads;

  // Planned: the documents to write, and the selected ones that keep their text.
  std::vector<WorkItem> items;
  std::vector<ReplaceFileOutcome> unchanged;

  // Checkpointed: the earlier texts' commit, the closing auto-save built on
  // it in the background, and the record of the replace.
  std::vector<std::string> paths_written;
  std::vector<std::string_view> texts;  // the earlier texts, then the new ones
  std::vector<git_oid> ids;             // theirs
  PreparedCommit before;
  std::string checkpoint;
  std::optional<PreparedCommit> prepared;
  std::optional<Background> saving;

  // Written: what happened to each document, and their new revisions.
  std::optional<st::DeferredCloses> closes;  // the replaced documents are freed while the history is written
  std::vector<ReplaceFileOutcome> entries;
  std::vector<st::FileStamp> stamps;
  std::vector<std::string> revisions;
  bool checkpointed = false;

  std::vector<std::string_view> earlier_texts() const {
    return {texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(items.size())};
  }
  std::vector<std::string_view> new_texts() const {
    return {texts.begin() + static_cast<std::ptrdiff_t>(items.size()), texts.end()};
  }
  std::vector<git_oid> earlier_ids() const {
    return {ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(items.size())};
  }
  std::vector<git_oid> new_ids() const { return {ids.begin() + static_cast<std::ptrdiff_t>(items.size()), ids.end()}; }
};

// The request's own checks, then the paths: refused as the list is read, in
// order: the first file listed twice or that cannot be resolved. The paths
// are resolved on a few threads. Throws the refusal.
void resolve(ApplyPlan& plan, const std::string& dir) {
  validate_find_text(plan.find);
  if (plan.replace.size() > kMaxReplaceBytes) st::fail("The replacement text exceeds the 4 KiB limit");
  const auto& selections = plan.selections;
  for (const ReplaceSelection& s : selections)
    if (s.matchIndexes.empty()) st::fail("Each selected file needs at least one match");
  if (selections.empty()) st::fail("Choose at least one file");
  const st::fs::path folder = st::ensure_workspace_dir(dir);
  std::size_t first_repeat = selections.size();
  {
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < selections.size() && first_repeat == selections.size(); ++i)
      if (!seen.insert(selections[i].file).second) first_repeat = i;
  }
  plan.paths.resize(first_repeat);
  std::vector<std::exception_ptr> unresolved(first_repeat);
  for_each_in_parallel(first_repeat, [&](std::size_t i) {
    try {
      plan.paths[i] = st::resolve_in_workspace(folder, selections[i].file, true);
    } catch (...) {
      unresolved[i] = std::current_exception();
    }
  });
  for (std::size_t i = 0; i < first_repeat; ++i)
    if (unresolved[i]) std::rethrow_exception(unresolved[i]);
  if (first_repeat < selections.size()) st::fail(selections[first_repeat].file + " is listed more than once");
  plan.label = st::validate_checkpoint_name(checkpoint_label(plan.find, plan.replace));
  plan.workspace = plan.paths.front().workspace;
  plan.locks.emplace(plan.workspace);
}

// Reading, the revisions and the matches of one document do not depend on
// another's: they are worked out side by side, then taken in request order,
// so the first problem in that order is the one reported.
std::optional<ReplaceOutcome> read_and_verify(ApplyPlan& plan) {
  const auto& selections = plan.selections;
  plan.reads.resize(selections.size());
  for_each_in_parallel(selections.size(), [&](std::size_t i) {
    Read& read = plan.reads[i];
    struct stat info;
    try {
      read.bytes = read_replace_source(plan.paths[i].full, &info);
    } catch (const std::exception& e) {
      read.read_error = e.what();
      return;
    }
    if (st::revision_from_stamp(st::stamp_of(info), read.bytes) != selections[i].revision) return;
    read.same = true;
    read.read_only = st::is_read_only(plan.paths[i].full, info.st_mode);
    read.utf8 = parsel::is_valid_utf8(read.bytes);
    if (read.utf8) read.found = find_replace_matches(read.bytes, plan.find, plan.match_case, plan.whole_word);
  });

  std::vector<ReplaceFileOutcome> changed;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < selections.size(); ++i) {
    const Read& read = plan.reads[i];
    if (read.read_error)
      return aborted(selections[i].file + " could not be read: " + *read.read_error + ". Nothing was changed.");
    if (!read.same) {
      changed.push_back(ReplaceFileOutcome{selections[i].file, "changed", 0, std::nullopt, std::nullopt});
      continue;
    }
    total += read.bytes.size();
  }
  if (!changed.empty()) {
    std::vector<std::string> names;
    for (const auto& c : changed) names.push_back(c.file);
    return aborted("Changed since the preview: " + join(names) + ". Nothing was replaced; preview again.",
                   std::move(changed));
  }
  if (total > kMaxTotalBytes)
    return aborted("The selected files exceed the 64 MiB replace limit. Nothing was changed.");
  return std::nullopt;
}

// Every check is made from the sizes and the matches; the new texts are
// built afterwards, side by side, for the documents that will be written.
std::optional<ReplaceOutcome> plan_writes(ApplyPlan& plan) {
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> spans;
  std::uint64_t new_total = 0;
  for (std::size_t d = 0; d < plan.selections.size(); ++d) {
    const ReplaceSelection& selection = plan.selections[d];
    Read& read = plan.reads[d];
    const std::string& file = selection.file;
    if (!read.utf8) return aborted(file + " is not UTF-8 text. Nothing was changed.");
    const auto& found = read.found;
    std::string& bytes = read.bytes;
    std::vector<std::uint64_t> indexes = selection.matchIndexes;
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes.back() >= found.size())
      return aborted("The matches in " + file +
                     " no longer agree with the preview. Nothing was changed; preview again.");
    std::uint64_t size = bytes.size();
    bool same = true;
    std::vector<std::pair<std::size_t, std::size_t>> chosen;
    chosen.reserve(indexes.size());
    for (std::uint64_t index : indexes) {
      const auto [s, e] = found[index];
      size = size - (e - s) + plan.replace.size();
      same = same && std::string_view(bytes).substr(s, e - s) == plan.replace;
      chosen.emplace_back(s, e);
    }
    if (size > kMaxDocumentBytes)
      return aborted("Replacing would make " + file + " larger than 2 MiB. Nothing was changed.");
    new_total += size;
    if (new_total > kMaxTotalBytes)
      return aborted("The replaced files would exceed the 64 MiB replace limit. Nothing was changed.");
    // Equal sizes can still give the same text when matches differ.
    if (!same && size == bytes.size()) same = equals_after_replacing(bytes, chosen, plan.replace);
    if (same) {
      plan.unchanged.push_back(ReplaceFileOutcome{file, "unchanged", 0, std::nullopt, std::nullopt});
      continue;
    }
    // A document the writer made read-only is refused as a save would be.
    if (read.read_only) return aborted(st::read_only_refusal(file) + ". Nothing was changed.");
    plan.items.push_back(WorkItem{plan.paths[d], std::move(bytes), {}, indexes.size()});
    spans.push_back(std::move(chosen));
  }
  plan.reads.clear();
  for_each_in_parallel(plan.items.size(), [&](std::size_t i) {
    plan.items[i].bytes = with_replacements(plan.items[i].earlier, spans[i], plan.replace);
  });
  return std::nullopt;
}

// The checkpoint's objects are stored (not yet flushed), the closing
// auto-save is built on it in the background, and the record of the replace
// is written. Each text is hashed once, for the checkpoint and for the
// auto-save.
std::optional<ReplaceOutcome> checkpoint(ApplyPlan& plan) {
  for (const WorkItem& item : plan.items) {
    plan.paths_written.push_back(item.path.relative);
    plan.texts.push_back(item.earlier);
  }
  for (const WorkItem& item : plan.items) plan.texts.push_back(item.bytes);
  // The checkpoint's objects and the record reach the disk in one flush,
  // then HEAD moves to the checkpoint; opening the folder after a crash in
  // between moves it there too.
  try {
    plan.ids = blob_ids(plan.texts);
    plan.before =
        prepare_history_commit(plan.workspace, plan.paths_written, plan.earlier_texts(), plan.earlier_ids(),
                               st::kCheckpointIdentity, st::checkpoint_message(plan.label), st::unix_now_secs());
  } catch (const std::exception& e) {
    return aborted(std::string("Could not create the history checkpoint: ") + e.what() + ". Nothing was changed.");
  }
  plan.checkpoint = st::oid_hex(plan.before.commit);
  // The closing auto-save is built on the checkpoint and stored while the
  // record is written and the new texts are staged.
  plan.saving.emplace([&plan] {
    try {
      std::vector<std::string> recorded;
      for (const std::string& path : plan.paths_written) recorded.push_back(st::normalise_history_path(path));
      const std::int64_t now = st::unix_now_secs();
      plan.prepared = prepare_history_commit(
          plan.workspace, plan.paths_written, plan.new_texts(), plan.new_ids(), st::kAutoSaveIdentity,
          st::auto_save_message("Auto-save ", recorded, now, false), now, plan.before.commit);
    } catch (const std::exception&) {
      // The ordinary auto-save at the close says what is wrong.
    }
  });
  // The record and the new texts' temporaries reach the disk in one flush;
  // HEAD moves to the checkpoint before the first document is replaced.
  PendingReplace pending{false, plan.checkpoint, plan.label, plan.paths_written};
  try {
    write_pending_replace(plan.workspace, pending, false);
  } catch (const std::exception& e) {
    plan.saving->wait();
    remove_pending_replace(plan.workspace);
    return aborted(std::string("Could not record the replace before writing: ") + e.what() + ". Nothing was changed.");
  }
  return std::nullopt;
}

// After the one flush, before the first document is replaced: the record
// and the checkpoint are on disk, then HEAD moves to the checkpoint. The
// flushes are cheap after the one of their file system, and right when that
// was another one. Throws the sentence for the writer.
void record_and_checkpoint(ApplyPlan& plan) {
  try {
    const st::fs::path record_path = pending_replace_path(plan.workspace);
    const st::UniqueFd record(::open(record_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!record || ::fsync(record.get()) != 0) st::throw_os_error(errno);
    st::sync_directory(record_path.parent_path());
    flush_prepared_commit(plan.before);
  } catch (const std::exception& e) {
    st::fail(std::string("Could not record the replace before writing: ") + e.what());
  }
  replace_step_reached("recorded");
  try {
    move_history_head(plan.workspace, plan.before.parent, plan.before.commit);
  } catch (const std::exception& e) {
    st::fail(std::string("Could not create the history checkpoint: ") + e.what());
  }
  plan.checkpointed = true;
}

ReplaceOutcome rolled_back(ApplyPlan& plan, const WriteFailure& failure) {
  ReplaceOutcome out;
  out.checkpointId = plan.checkpoint;
  // A write that failed before any document was replaced still leaves the
  // checkpoint in History, as one that failed later does.
  if (!plan.checkpointed) {
    try {
      flush_prepared_commit(plan.before);
      move_history_head(plan.workspace, plan.before.parent, plan.before.commit);
    } catch (const std::exception&) {
      out.checkpointId.reset();
    }
  }
  for (auto& entry : plan.entries) entry.replacements = 0;
  if (failure.not_put_back.empty())
    out.reason =
        "Could not write " + failure.file + ": " + failure.error + ". Nothing was replaced; every file is as it was.";
  else
    out.reason = "Could not write " + failure.file + ": " + failure.error +
                 ". These files could not be put back and still hold the replaced text: " + join(failure.not_put_back) +
                 ". Their earlier text is in the \xE2\x80\x9C" + plan.label + "\xE2\x80\x9D checkpoint in History.";
  out.status = "rolled_back";
  out.files = std::move(plan.entries);
  return out;
}

// The documents are written, all or none; the new revisions are worked out
// while the flush waits for the disk.
std::optional<ReplaceOutcome> write_or_roll_back(ApplyPlan& plan) {
  for (const WorkItem& item : plan.items)
    plan.entries.push_back(
        ReplaceFileOutcome{item.path.relative, "replaced", item.replacements, std::nullopt, std::nullopt});
  plan.closes.emplace();
  plan.revisions.resize(plan.items.size());
  std::optional<Background> revising;
  const auto before_flush = [&] {
    plan.saving->wait();
    revising.emplace([&plan] {
      for_each_in_parallel(plan.items.size(), [&](std::size_t i) {
        plan.revisions[i] = st::revision_from_stamp(plan.stamps[i], plan.items[i].bytes);
      });
    });
  };
  std::optional<WriteFailure> failure;
  std::optional<std::string> unrecorded;  // nothing was replaced
  try {
    failure = write_replace_results(plan.items, plan.entries, &plan.stamps, before_flush,
                                    [&] { record_and_checkpoint(plan); });
  } catch (const std::exception& e) {
    unrecorded = e.what();
  }
  if (revising) revising->wait();
  plan.saving->wait();
  if (unrecorded) {
    remove_pending_replace(plan.workspace);
    return aborted(*unrecorded + ". Nothing was changed.");
  }
  if (failure) {
    remove_pending_replace(plan.workspace);
    return rolled_back(plan, *failure);
  }
  return std::nullopt;
}

// The closing auto-save: the one built ahead when it was, the ordinary one
// otherwise; then the record goes.
ReplaceOutcome close(ApplyPlan& plan) {
  ReplaceOutcome out;
  out.status = "applied";
  out.checkpointId = plan.checkpoint;
  for (std::size_t i = 0; i < plan.items.size(); ++i) plan.entries[i].newRevision = std::move(plan.revisions[i]);
  try {
    if (!plan.prepared) st::fail("not prepared");
    flush_prepared_commit(*plan.prepared);
    move_history_head(plan.workspace, plan.prepared->parent, plan.prepared->commit);
  } catch (const std::exception&) {
    out.historyWarning = auto_save(plan.workspace, plan.items);
  }
  replace_step_reached("saved");
  remove_pending_replace(plan.workspace);
  out.files = std::move(plan.entries);
  for (auto& u : plan.unchanged) out.files.push_back(std::move(u));
  return out;
}

}  // namespace

ReplaceOutcome apply_replace_in_workspace(const std::string& dir, const std::string& find, const std::string& replace,
                                          bool match_case, bool whole_word,
                                          const std::vector<ReplaceSelection>& selections) {
  ApplyPlan plan{find, replace, match_case, whole_word, selections};
  resolve(plan, dir);
  if (auto done = read_and_verify(plan)) return std::move(*done);
  if (auto done = plan_writes(plan)) return std::move(*done);
  if (plan.items.empty()) {
    ReplaceOutcome out;
    out.status = "applied";
    out.files = std::move(plan.unchanged);
    return out;
  }
  if (auto done = checkpoint(plan)) return std::move(*done);
  if (auto done = write_or_roll_back(plan)) return std::move(*done);
  return close(plan);
}

namespace {

// 1 to 40 hexadecimal digits, completed with zeros to a full id.
std::optional<std::string> parse_commit_id(std::string_view text) {
  if (text.empty() || text.size() > 40) return std::nullopt;
  std::string id;
  for (char c : text) {
    if (!parsel::is_ascii_hex_digit(c)) return std::nullopt;
    id.push_back(parsel::ascii_lower(c));
  }
  id.resize(40, '0');
  return id;
}

// The checkpoint's name.
std::string require_named_checkpoint(const st::fs::path& workspace, const std::string& id) {
  const st::fs::path repo_path = st::history_repo_path(workspace, false);
  st::ensure_libgit2();
  git_repository* raw_repo = nullptr;
  if (git_repository_open_bare(&raw_repo, repo_path.c_str()) < 0)
    st::fail("The replace checkpoint is no longer in History");
  st::git::Repository repo(raw_repo);
  git_oid oid;
  if (git_oid_fromstr(&oid, id.c_str()) < 0) st::fail("Invalid checkpoint");
  git_commit* raw_commit = nullptr;
  if (git_commit_lookup(&raw_commit, repo.get(), &oid) < 0) st::fail("The replace checkpoint is no longer in History");
  st::git::Commit commit(raw_commit);
  auto name = st::parse_checkpoint_name(st::commit_message_text(commit.get()));
  if (!name) st::fail("That history entry is not a named checkpoint");
  return std::move(*name);
}

}  // namespace

ReplaceOutcome undo_replace_in_workspace(const std::string& dir, const std::string& checkpoint_id,
                                         const std::vector<UndoFile>& files) {
  const auto id = parse_commit_id(checkpoint_id);
  if (!id) st::fail("Invalid checkpoint");
  std::vector<st::ResolvedPath> paths;
  paths.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t k = 0; k < i; ++k)
      if (files[k].file == files[i].file) st::fail(files[i].file + " is listed more than once");
    paths.push_back(st::resolve_workspace_path(dir, files[i].file, true));
  }
  if (files.empty()) st::fail("Choose at least one file");
  const st::fs::path workspace = paths.front().workspace;
  st::WriterLocks locks(workspace);
  const std::string label = require_named_checkpoint(workspace, *id);

  std::vector<ReplaceFileOutcome> changed;
  std::vector<WorkItem> items;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The same 2 MiB bound as plan and apply: a document that outgrew it
    // cannot hold what apply wrote.
    std::string bytes;
    try {
      bytes = read_replace_source(paths[i].full);
    } catch (const std::exception&) {
      changed.push_back(ReplaceFileOutcome{files[i].file, "changed", 0, std::nullopt, std::nullopt});
      continue;
    }
    if (st::file_revision(paths[i].full, bytes) != files[i].revision) {
      changed.push_back(ReplaceFileOutcome{files[i].file, "changed", 0, std::nullopt, std::nullopt});
      continue;
    }
    items.push_back(WorkItem{paths[i], std::move(bytes), {}, 0});
  }
  if (!changed.empty()) {
    ReplaceOutcome out;
    out.status = "refused";
    out.files = std::move(changed);
    out.reason = "Some files changed since the replace. Use History to restore individual files.";
    return out;
  }
  for (WorkItem& item : items) {
    try {
      item.bytes = st::read_blob_at_commit(item.path, *id);
    } catch (const std::exception& e) {
      st::fail(item.path.relative + ": " + e.what());
    }
  }
  // A document the writer made read-only is refused as a save would be.
  for (const WorkItem& item : items) {
    struct stat info;
    if (::stat(item.path.full.c_str(), &info) == 0 && st::is_read_only(item.path.full, info.st_mode))
      st::fail(st::read_only_refusal(item.path.relative) + ". Nothing was changed.");
  }

  std::vector<ReplaceFileOutcome> entries;
  for (const WorkItem& item : items)
    entries.push_back(ReplaceFileOutcome{item.path.relative, "restored", 0, std::nullopt, std::nullopt});
  ReplaceOutcome out;
  out.checkpointId = checkpoint_id;
  PendingReplace pending{true, *id, label, {}};
  for (const WorkItem& item : items) pending.files.push_back(item.path.relative);
  try {
    write_pending_replace(workspace, pending);
  } catch (const std::exception& e) {
    st::fail(std::string("Could not record the undo before writing: ") + e.what() + ". Nothing was changed.");
  }
  replace_step_reached("recorded");
  st::DeferredCloses closes;
  if (auto failure = write_replace_results(items, entries)) {
    remove_pending_replace(workspace);
    if (failure->not_put_back.empty())
      out.reason = "Could not restore " + failure->file + ": " + failure->error +
                   ". Undo was not applied; every file still holds the replaced text.";
    else
      out.reason = "Could not restore " + failure->file + ": " + failure->error +
                   ". These files were already restored and could not be put back: " + join(failure->not_put_back) +
                   ". The replaced text is in History.";
    out.status = "rolled_back";
    out.files = std::move(entries);
    return out;
  }
  for_each_in_parallel(items.size(), [&](std::size_t i) { entries[i].newRevision = revision_after_write(items[i]); });
  out.historyWarning = auto_save(workspace, items);
  replace_step_reached("saved");
  remove_pending_replace(workspace);
  out.status = "restored";
  out.files = std::move(entries);
  return out;
}

}  // namespace mq::replace
