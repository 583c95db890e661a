// The adverb finder as the page reaches it: ranges in UTF-16 units of each
// text, one engine serving requests from many threads, the arguments and
// the window it answers, its end with the runtime; and the sentences of a
// finder that could not load or failed on the texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <thread>
#include <vector>

#include "adverbs/adverb_finder.h"
#include "lib/base/runtime.h"
#include "native/support/command_harness.h"

namespace {

// The sanitizer tree cannot run the script engine: the leak check does not
// scan the engine's own heap, so all it holds reads as leaked, and the
// engine, built without the sanitizers, hands its objects to the C++
// library's code it shares with the program, whose vptr check does not know
// their types. The tests run in the ordinary build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#define SKIP_WHERE_SANITIZED() \
  if (kSanitized) GTEST_SKIP() << "the script engine runs outside the sanitizers' reach"

std::string texts_args(const std::vector<std::string>& texts) { return nlohmann::json{{"texts", texts}}.dump(); }

TEST(FindAdverbs, RangesInUtf16UnitsOfEachText) {
  SKIP_WHERE_SANITIZED();
  mq::testing::CommandHarness harness;
  const std::vector<std::string> texts = {
      "She walked quickly.",
      "",
      "Really? He slowly smiled.",
      // Two units for the face: the ranges count as the page's strings do.
      "\xF0\x9F\x98\x80 She walked quickly, then stopped.",
      "Caf\xC3\xA9 owners rarely close.",
      "It was nice.",
  };
  EXPECT_EQ(harness.outcome("find_adverbs", texts_args(texts)),
            "OK [[[11,18]],[],[[0,6],[11,17]],[[14,21],[23,27]],[[12,18]],[]]");
  EXPECT_EQ(harness.outcome("find_adverbs", texts_args({})), "OK []");
}

// Refused before the engine: run in the sanitizer tree too.
TEST(FindAdverbs, RefusesArgumentsThatAreNoListOfTextsAndOtherWindows) {
  mq::testing::CommandHarness harness;
  const struct {
    const char* args;
    const char* window;
    const char* outcome_start;
  } cases[] = {
      {"{}", "main", "ERR \"invalid args `texts` for command `find_adverbs`"},
      {R"({"texts":"She walked quickly."})", "main", "ERR \"invalid args `texts` for command `find_adverbs`"},
      {R"({"texts":[1]})", "main", "ERR \"invalid args `texts` for command `find_adverbs`"},
      {R"({"texts":["She walked quickly."]})", "sounding-board", "ERR \"Command find_adverbs not allowed by ACL\""},
  };
  for (const auto& c : cases) {
    const std::string got = harness.outcome("find_adverbs", c.args, c.window);
    EXPECT_EQ(got.rfind(c.outcome_start, 0), 0u) << c.args << " from " << c.window << ": " << got;
  }
}

TEST(FindAdverbs, RequestsFromManyThreadsEachGetTheirOwnAnswer) {
  SKIP_WHERE_SANITIZED();
  mq::Runtime& runtime = mq::Runtime::shared();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"She walked quickly.", "[[[11,18]]]"},
      {"Really? He slowly smiled.", "[[[0,6],[11,17]]]"},
      {"It was nice.", "[[]]"},
  };
  std::vector<std::string> wrong(12);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < wrong.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 4; ++round) {
        const auto& [text, expected] = cases[(t + round) % cases.size()];
        const std::string got = mq::find_adverbs(runtime, {text});
        if (got != expected) wrong[t] = text + ": " + got;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& w : wrong) EXPECT_EQ(w, "");
}

// A suite of its own, so that (in a process of its own) the loop starts on
// this runtime's pool: its shutdown waits for the loop, which must end on it.
TEST(AdverbFinderShutdown, EndsWithItsRuntimeAndRefusesAfterIt) {
  SKIP_WHERE_SANITIZED();
  mq::Runtime runtime;
  EXPECT_EQ(mq::find_adverbs(runtime, {"She walked quickly."}), "[[[11,18]]]");
  runtime.shutdown();
  EXPECT_THROW(mq::find_adverbs(runtime, {"She walked quickly."}), mq::RuntimeShutdown);
}

// A stand-in library: the model's `words` are the adverbs.
constexpr const char* kStandIn = R"(
  const model = globalThis.__mossquillAdverbModel;
  globalThis.__mossquillFindAdverbs = (texts) => texts.map((text) => {
    if (text === 'fail') throw new TypeError('a text it could not take');
    return model.words.filter((w) => text.includes(w)).map((w) => [text.indexOf(w), text.indexOf(w) + w.length]);
  });
)";

TEST(AdverbEngine, SaysWhyItCouldNotLoadAndWhatFailedOnTheTexts) {
  SKIP_WHERE_SANITIZED();
  const struct {
    const char* script;
    const char* model;
    const char* texts;
    const char* outcome;
  } cases[] = {
      {kStandIn, R"({"words":["soon"]})", R"(["Come soon.","Now."])", "[[[5,9]],[]]"},
      {kStandIn, R"({"words":)", R"(["Come soon."])", "The adverb finder could not load: its model could not be read."},
      {"throw new Error('the library is not there')", "{}", R"(["Come soon."])",
       "The adverb finder could not load: Error: the library is not there"},
      {"var library = 1;", "{}", R"(["Come soon."])", "The adverb finder could not load: its script left no finder."},
      {kStandIn, R"({"words":["soon"]})", R"(["fail"])",
       "The adverb finder failed on the texts: TypeError: a text it could not take"},
      {kStandIn, R"({"words":["soon"]})", R"(["unclosed)", "The adverb finder could not read the texts."},
  };
  for (const auto& c : cases) {
    mq::AdverbEngine engine(c.script, c.model);
    // The same answer twice: a failed load stays failed, a failed text fails
    // that request alone.
    for (int round = 0; round < 2; ++round) {
      std::string got;
      try {
        got = engine.find(c.texts);
      } catch (const std::exception& error) {
        got = error.what();
      }
      EXPECT_EQ(got, c.outcome) << c.script << " with " << c.model << " on " << c.texts;
    }
    if (std::string(c.texts) == R"(["fail"])") {
      EXPECT_EQ(engine.find(R"(["Come soon."])"), "[[[5,9]]]");
    }
  }
}

}  // namespace
