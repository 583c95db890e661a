// The executable's entry: the run routine and nothing else; an error that
// escapes it ends the process with exit code 101.
#include <cstdio>
#include <exception>

#include "shell/run_app.h"

int main(int argc, char** argv) {
  try {
    return mq::shell::run_app(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "mossquill: running the application failed: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "mossquill: running the application failed\n");
  }
  return 101;
}
