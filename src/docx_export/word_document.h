#pragma once
// src/docx_export: the Word (WordprocessingML) document of a manuscript, in
// standard manuscript format, written by our own writer over libzip.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::docx {

inline constexpr std::uint64_t kPackageByteLimit = 134217728;
inline constexpr std::uint64_t kImageByteLimit = 134217728;

struct DocxMetadata {
  std::string author;
  std::string byline;
  std::string contact;
  std::string header_surname;
};

// The image budget of one export: the folder whose images may be embedded
// and the bytes embedded so far.
struct ImageBudget {
  std::filesystem::path workspace;
  std::uint64_t used = 0;
  std::uint64_t limit = kImageByteLimit;
};

// Empty or the first problem's sentence.
std::optional<std::string> validate_docx_metadata(const DocxMetadata& metadata);

// The word count of the title page: to tens under 1,000, else to hundreds,
// with thousands separated by commas.
std::string rounded_word_count(std::uint64_t words);

// The finished package. Throws the sentence the page shows.
std::string build_word_document(std::string_view title, std::string_view fallback_title,
                                const std::vector<std::string_view>& documents, const DocxMetadata& metadata,
                                ImageBudget budget);

}  // namespace mq::docx
