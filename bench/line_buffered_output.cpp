// Linked into every benchmark program: figures go out a line at a time, so a
// run stopped part-way (a timeout, a failed later step) keeps every figure it
// had already printed, even when its output is a pipe or a file.
#include <cstdio>

namespace {

const bool line_buffered = [] { return std::setvbuf(stdout, nullptr, _IOLBF, 0) == 0; }();

}  // namespace
