// Command selection and reply writing: the per-call cost of the dispatcher.
// Prints "name: value unit" lines.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/allocator_tuning.h"
#include "lib/base/command_table.h"
#include "lib/base/json_writer.h"
#include "lib/base/reply_records.h"

using namespace parsel;

namespace {

void select_command(benchmark::State& state) {
  const char* names[] = {"save_file_with_revision", "load_file",
                         "grammar_check",           "take_open_urls",
                         "no_such_command_here",    "get_quick_capture_shortcut_status"};
  // Each iteration looks up the next name in turn, so the reported time is an average over the
  // whole list rather than the cost of one lookup.
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mq::find_command(names[i++ % std::size(names)]));
  }
}
BENCHMARK(select_command);

void write_search_hits(benchmark::State& state) {
  std::vector<mq::SearchHit> hits;
  // Each snippet holds quotes and a tab, which a JSON string must escape, so escaping is part of
  // the measured work.
  for (int i = 0; i < 100; ++i)
    hits.push_back({"Chapters/Kapitel " + std::to_string(i) + ".md", std::uint64_t(i), "…a \"quoted\"\tline…", 3, 9});
  std::string out;
  for (auto _ : state) {
    // Clearing keeps the buffer's capacity in practice, so passes after the first measure writing
    // rather than growth of the string.
    out.clear();
    mq::write_json(out, hits);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(out.size()));
}
BENCHMARK(write_search_hits);

void write_large_string(benchmark::State& state) {
  const std::string text(1 << 20, 'a');
  std::string out;
  for (auto _ : state) {
    out.clear();
    mq::write_json_string(out, text);
    benchmark::DoNotOptimize(out.data());
  }
  // The rate counts bytes of input text, whereas write_search_hits counts bytes of JSON produced.
  state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(write_large_string);

class LineReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // The "ns" is fixed text. It holds while no benchmark here sets another time unit, as
      // nanoseconds are the library's default.
      std::printf("%s: %.1f ns\n", run.benchmark_name().c_str(), run.GetAdjustedRealTime());
      // The counter exists just for benchmarks that call SetBytesProcessed, so select_command gets
      // no throughput line.
      auto bytes = run.counters.find("bytes_per_second");
      if (bytes != run.counters.end())
        std::printf("%s_throughput: %.1f MiB/s\n", run.benchmark_name().c_str(),
                    double(bytes->second) / (1024.0 * 1024.0));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  tune_allocator_for_large_buffers();
  benchmark::Initialize(&argc, argv);
  LineReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
