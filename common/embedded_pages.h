// Data compiled into the program (word lists, models) is read from the
// program's file; its pages stay in the process once touched, though most of
// it is read only while the engine loads. Releasing them drops them from the
// process; a later read brings them back from the file, unchanged.
#pragma once

#include <string_view>

namespace parsel {

// Releases the whole pages inside `bytes`, which must lie in the program's
// read-only data (never written, so a page read again is the same).
void release_embedded_pages(std::string_view bytes);

}  // namespace parsel
