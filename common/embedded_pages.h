// Data compiled into the program (word lists, models) is read from the
// program's file; its pages stay in the process once touched, though most of
// it is read only while the engine loads. Releasing them drops them from the
// process; a later read brings them back from the file, unchanged.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace parsel {

// Releases the whole pages inside `bytes`, which must lie in the program's
// read-only data (never written, so a page read again is the same).
void release_embedded_pages(std::string_view bytes);

// The whole pages of the program file's read-only parts (its code, constants
// and embedded data) as mapped in this process.
std::vector<std::string_view> program_read_only_pages();

// How many of those pages are in the process now.
std::size_t program_read_only_pages_resident();

// Releases those pages but any the process holds a copy of its own (a
// debugger's breakpoint): the next call or read brings each back from the
// file. Startup's code and whatever a check read stay out until used again.
void release_program_read_only_pages();

// The same for the shared libraries loaded in this process whose file name
// is one of `names` followed by ".so" ("libcurl" finds libcurl.so.4): their
// pages, how many of them are in the process, and their release.
std::vector<std::string_view> library_read_only_pages(std::span<const std::string_view> names);
std::size_t read_only_pages_resident(const std::vector<std::string_view>& pages);
void release_read_only_pages(const std::vector<std::string_view>& pages);

}  // namespace parsel
