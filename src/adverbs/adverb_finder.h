#pragma once
// src/adverbs: the page's adverb marks, found in the program's own process.
//
// The part-of-speech library the page's marks use (a script of the page's
// build, with its model file) runs in a script engine of the program's own,
// loaded at the first request and kept for the session: the web process then
// runs no worker of tens of megabytes for it, and here the engine runs
// without its optimizing compiler, whose data for the library grew with
// every piece read (the web process keeps its own engine as it is).
//
//   mq::configure_adverb_engine();                        // first thing in main
//   std::string ranges = mq::find_adverbs(runtime, {"She walked quickly."});
//   // [[[11,18]]]
#include <JavaScriptCore/JavaScript.h>

#include <optional>
#include <string>
#include <vector>

namespace mq {

class Runtime;

// Sets the script engine's options for this process: the finder's engine
// runs without the optimizing compiler. Only takes effect before anything in
// the process has started a script engine (WebKit's own included), so the
// program calls it first.
void configure_adverb_engine();

// The adverbs of each text: JSON, one list of [start, end) ranges in UTF-16
// units per text. One thread of the runtime's blocking pool owns the engine
// and serves the requests in the order they come; this waits for the answer.
// Throws a plain sentence when the finder could not load (the same sentence
// for every later request) or failed on these texts, and RuntimeShutdown
// once the runtime's shutdown has begun.
std::string find_adverbs(Runtime& runtime, const std::vector<std::string>& texts);

// The finder in a script engine of its own, loaded at construction; used
// only on the thread that made it. `find` takes the texts as a JSON list and
// answers as `find_adverbs` does; it throws the load's failure, the same
// sentence every time, or the run's.
class AdverbEngine {
 public:
  // The page's finder script and model, from the program's files.
  AdverbEngine();
  // `script` run with `model_json` parsed where the library's model module takes it.
  AdverbEngine(const std::string& script, std::string model_json);
  ~AdverbEngine();
  AdverbEngine(const AdverbEngine&) = delete;
  AdverbEngine& operator=(const AdverbEngine&) = delete;

  std::string find(const std::string& texts_json);

 private:
  void load(const std::string& script, std::string model_json);
  void fail(const std::string& reason);

  JSGlobalContextRef context_ = nullptr;
  std::optional<std::string> failure_;
};

}  // namespace mq
