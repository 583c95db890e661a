#pragma once
// Reading a built Word package back in tests: its entries by name, in order.
#include <string>
#include <utility>
#include <vector>

namespace docx_test {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Throws when the bytes are no ZIP archive.
Entries read_package(const std::string& bytes);
// The entry's text, or "" when absent.
std::string entry(const Entries& entries, const std::string& name);
bool has_entry(const Entries& entries, const std::string& name);
// How often needle occurs in haystack.
std::size_t count_of(const std::string& haystack, const std::string& needle);

}  // namespace docx_test
