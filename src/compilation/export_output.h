#pragma once
// The work of an export before its save dialog: compile again from disk
// and produce the exact bytes the write stores.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compilation/manuscript.h"
#include "docx_export/word_document.h"

namespace mq::compilation {

struct ExportJob {
  std::string dir;
  std::string title;
  std::vector<std::string> documents;
  std::string content;
  std::optional<docx::DocxMetadata> metadata;
  bool word = false;
};

// Throws the sentence the page shows.
std::pair<Manuscript, std::string> prepare_export_output(ExportJob job);

}  // namespace mq::compilation
