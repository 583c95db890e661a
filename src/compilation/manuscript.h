#pragma once
// One manuscript from an ordered list of documents: the documents joined
// byte for byte with a blank line between them, counted, within fixed
// limits; and the guarded, atomic write of an export.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::compilation {

inline constexpr std::uint64_t kDocumentByteLimit = 2097152;
inline constexpr std::uint64_t kManuscriptByteLimit = 67108864;
inline constexpr std::uint64_t kHtmlOutputByteLimit = 268435456;

struct Manuscript {
  std::string title;                                // trimmed
  std::string content;                              // documents joined by "\n\n"
  std::vector<std::filesystem::path> source_paths;  // canonical, in order
  std::vector<std::uint64_t> document_lengths;
  std::uint64_t document_count = 0;
  std::uint64_t word_count = 0;
};

// Words: maximal runs of characters that are not Unicode White_Space.
std::uint64_t count_words(std::string_view valid_utf8);

// Each throws the sentence the page shows.
Manuscript assemble_manuscript(const std::string& dir, const std::string& title,
                               const std::vector<std::string>& documents);
Manuscript compile_from_manifest(const std::string& dir);

// Views into the manuscript's content, one per document.
std::vector<std::string_view> document_texts(const Manuscript& manuscript);

std::string default_output_name(std::string_view title);

// True for "md", "html", "docx" exactly.
bool is_compilation_format(std::string_view format);

// Empty or the refusal.
std::optional<std::string> check_output_size(std::string_view format, std::uint64_t length);
std::optional<std::string> check_compilation_output(const std::filesystem::path& path,
                                                    const std::vector<std::filesystem::path>& sources,
                                                    std::string_view format);
// Under the update-lock read guard: the checks, then the atomic write. Throws.
void write_compilation_output(const std::filesystem::path& path, const std::vector<std::filesystem::path>& sources,
                              std::string_view format, std::string_view bytes);

}  // namespace mq::compilation
