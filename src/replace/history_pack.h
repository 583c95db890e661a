#pragma once
// Storing many texts in the history at once: as one pack of objects, written
// and flushed to disk once, instead of one flushed file per text.
#include <filesystem>
#include <string>
#include <vector>

namespace mq::replace {

// The texts become blob objects of the folder's history (created on first
// use). Best effort: what is not stored here the next commit writes itself.
void store_history_blobs(const std::filesystem::path& workspace, const std::vector<const std::string*>& texts);

}  // namespace mq::replace
