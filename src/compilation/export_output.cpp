/*
 * Produces the bytes an export will write. Markdown and HTML use the caller's content as it was
 * sent; Word is built from the documents just read, after checking that they still match that
 * content.
 */
#include "compilation/export_output.h"

#include <stdexcept>

#include "common/utf8.h"
#include "lib/storage/paths.h"

namespace mq::compilation {

std::pair<Manuscript, std::string> prepare_export_output(ExportJob job) {
  Manuscript manuscript = assemble_manuscript(job.dir, job.title, job.documents);
  if (!job.word) return {std::move(manuscript), std::move(job.content)};
  if (manuscript.content != job.content)
    throw std::runtime_error("A document changed while preparing the export; export again");
  // Frees the text's memory before the package is built; clear() could keep the capacity.
  std::string().swap(job.content);
  const std::filesystem::path workspace = storage::ensure_workspace_dir(job.dir);
  const std::string folder_name = parsel::utf8_replace_invalid(workspace.filename().string());
  std::string package = docx::build_word_document(manuscript.title, folder_name, document_texts(manuscript),
                                                  job.metadata.value_or(docx::DocxMetadata{}),
                                                  docx::ImageBudget{workspace, 0, docx::kImageByteLimit});
  return {std::move(manuscript), std::move(package)};
}

}  // namespace mq::compilation
