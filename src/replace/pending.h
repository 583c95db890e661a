#pragma once
// The record of a replace (or its undo) that is writing documents: kept in
// ".mossquill" from just after the checkpoint until the closing auto-save,
// so a folder opened after a crash mid-write can say what happened.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mq::replace {

struct PendingReplace {
  bool undo = false;               // an undo_replace rather than an apply_replace
  std::string checkpoint;          // the commit holding the text from before the replace
  std::string label;               // that checkpoint's name
  std::vector<std::string> files;  // the documents being written, in order
};

std::filesystem::path pending_replace_path(const std::filesystem::path& workspace);
// Written to disk before the first document is (unflushed: the caller
// flushes its file system); throws the failure text.
void write_pending_replace(const std::filesystem::path& workspace, const PendingReplace& record, bool flushed = true);
// Best effort: a record left behind only makes the next opening check again.
void remove_pending_replace(const std::filesystem::path& workspace);

// On opening a folder: when a replace was stopped mid-write, records the
// listed documents as they now are in the history, removes the record and
// returns what the writer is told (also for a record that cannot be read);
// none when there was nothing to finish.
// Takes the writer locks.
std::optional<std::string> finish_interrupted_replace(const std::string& dir);

// Where a test may stop the process (a build with test seams only): after
// the record is written ("recorded"), before placing document index
// ("place"), after placing the last one ("written"), after the closing
// auto-save ("saved").
void replace_step_reached(const char* step, std::size_t index = 0);

}  // namespace mq::replace
