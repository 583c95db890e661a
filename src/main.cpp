// src: the native application, one folder per area; start-up and the command
// layer are src/lib.
//
// The executable's entry: the allocator and script engine settings, then the
// run routine; an error that escapes it ends the process with exit code 101.
#include <cstdio>
#include <exception>

#include "adverbs/adverb_finder.h"
#include "common/allocator_tuning.h"
#include "lib/shell/run_app.h"

int main(int argc, char** argv) {
  parsel::tune_allocator_for_large_buffers();
  mq::configure_adverb_engine();
  try {
    return mq::shell::run_app(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "mossquill: running the application failed: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "mossquill: running the application failed\n");
  }
  return 101;
}
