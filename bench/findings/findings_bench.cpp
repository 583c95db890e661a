// The check's findings on kinds of prose nobody tuned the rules on, against
// judgements made by hand (judgements.tsv), and on planted writer's errors
// (planted.tsv). extract.py writes each kind's text (from Debian packages,
// see manifest.tsv) at run time; nothing of it is kept in the repository.
//
// Per kind: its words, the wrong findings per 10,000 words, the findings
// judged right, and the findings nobody has judged yet. Then how many of the
// findings ever judged right are still found, and the planted errors found
// and given the right fix. Findings of the rules in `kLeftOut` are not
// counted (see judgements.tsv's header).
//
// Files written to the report folder (default build/bench/findings/):
//   report.md      wrong and unjudged findings, grouped by rule, most first
//   unjudged.tsv   unjudged findings as judgement rows with verdict "?"
//   findings.tsv   every counted finding with its verdict
//   planted.md     planted errors missed or given no right fix
//
//   build/bench/bench-findings [--all] [--kinds a,b] [--report DIR] [--text DIR]
//
// Without --all the held-out kinds are left out: their findings stay unread
// until the closing measurement. --text reuses texts already extracted there.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../measures.h"
#include "common/allocator_tuning.h"
#include "common/driver_io.h"
#include "common/utf8.h"
#include "engine/document/engine_services.h"
#include "engine/parsel_testing.h"

using namespace parsel;
namespace fs = std::filesystem;

namespace {

// Sentence-length notes are left out of the counts, as the figures that
// started this measuring were.
const std::set<std::string> kLeftOut = {"LongSentences"};

constexpr size_t kContextChars = 40;

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "bench-findings: %s\n", why.c_str());
  std::exit(1);
}

// A text that opens but fails part way (a folder) is an error, not a kind
// of no words.
std::string read_file(const fs::path& path) {
  std::optional<std::string> text = read_whole_file(path.string());
  if (!text) fail("cannot read " + path.string());
  return std::move(*text);
}

// Closes a report file; one not written whole fails the run.
void close_written(std::ofstream& out, const fs::path& path) {
  out.close();
  if (!out) fail("cannot write " + path.string());
}

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = line.find(sep, start);
    out.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// Whitespace runs (newlines and tabs too) as one space, trimmed.
std::string squash(const std::string& text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      space = !out.empty();
    } else {
      if (space) out += ' ';
      space = false;
      out += c;
    }
  }
  return out;
}

struct Kind {
  std::string name;
  bool held_out = false;
};

std::vector<Kind> read_manifest(const fs::path& path) {
  std::vector<Kind> kinds;
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cols = split(line, '\t');
    if (cols.size() != 5) fail("manifest line with " + std::to_string(cols.size()) + " columns: " + line);
    if (cols[1] != "tuning" && cols[1] != "held-out") fail("manifest use must be tuning or held-out: " + line);
    // A kind of several parts has a line for each.
    const auto same = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.name == cols[0]; });
    if (same == kinds.end()) {
      kinds.push_back({cols[0], cols[1] == "held-out"});
    } else if (same->held_out != (cols[1] == "held-out")) {
      fail("the parts of " + cols[0] + " disagree on its use");
    }
  }
  return kinds;
}

// A finding as it is judged: which rule flagged which text where. The
// context is the paragraph's text around it, so the key survives changes
// elsewhere in the text and in the engine.
struct Finding {
  std::string kind, rule, flagged, context, suggestions;
  std::string loose_key() const { return kind + '\t' + rule + '\t' + flagged + '\t' + context; }
  std::string key() const { return loose_key() + '\t' + suggestions; }
};

struct Judgement {
  std::string verdict, note;
};

// judgements.tsv: kind, verdict (right, wrong), rule, flagged, context,
// suggestions, note.
struct Judgements {
  std::map<std::string, Judgement> by_key;
  std::map<std::string, std::string> verdict_by_loose_key;
  std::vector<std::string> right_loose_keys;
};

// Each row of a tab-separated file with at least `columns` columns, blank
// lines and # comments passed over; `where` names the row in a failure.
template <typename Row>
void for_each_row(const fs::path& path, size_t columns, Row row) {
  std::istringstream in(read_file(path));
  size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> c = split(line, '\t');
    const std::string where = path.string() + ":" + std::to_string(number) + ": ";
    if (c.size() < columns) fail(where + "fewer than " + std::to_string(columns) + " columns");
    row(c, where);
  }
}

Judgements read_judgements(const fs::path& path) {
  Judgements j;
  for_each_row(path, 6, [&](const std::vector<std::string>& c, const std::string& where) {
    if (c[1] != "right" && c[1] != "wrong") fail(where + "verdict must be right or wrong, not " + c[1]);
    const Finding f{c[0], c[2], c[3], c[4], c[5]};
    j.by_key[f.key()] = {c[1], c.size() > 6 ? c[6] : ""};
    // A place judged right with any of its fixes holds a real error.
    if (c[1] == "right" && j.verdict_by_loose_key[f.loose_key()] != "right")
      j.right_loose_keys.push_back(f.loose_key());
    if (j.verdict_by_loose_key[f.loose_key()] != "right") j.verdict_by_loose_key[f.loose_key()] = c[1];
  });
  return j;
}

std::string suggestion_text(const Suggestion& s, const std::string& covered) {
  switch (s.tag) {
    case SuggestionTag::ReplaceWith: return chars_to_utf8(Chars(s.text.data(), s.text.size()));
    case SuggestionTag::InsertAfter: return covered + chars_to_utf8(Chars(s.text.data(), s.text.size()));
    case SuggestionTag::Remove: return "";
  }
  return "";
}

// Pieces of whole paragraphs, each within the check's length limit (as the
// --by-rule driver cuts them).
std::vector<std::string_view> paragraph_pieces(std::string_view text) {
  constexpr size_t kPieceBytes = 150000;
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    size_t cut = text.size();
    if (cut > kPieceBytes) {
      cut = text.rfind("\n\n", kPieceBytes);
      cut = cut == std::string_view::npos || cut == 0 ? kPieceBytes : cut + 2;
    }
    pieces.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  return pieces;
}

struct Checked {
  size_t words = 0;
  std::vector<Finding> findings;
};

Checked check_kind(LintGroup& group, const std::string& kind, const std::string& text) {
  Checked out;
  for (const std::string_view piece : paragraph_pieces(text)) {
    const Document doc = engine_document(piece);
    const Chars chars = doc.chars();
    for (const Token& t : doc.tokens) out.words += t.kind.is_word() ? 1 : 0;
    for (const auto& [rule, lints] : group.lint_by_rule(doc)) {
      if (kLeftOut.count(rule)) continue;
      for (const Lint& lint : lints) {
        if (!(lint.span.start < lint.span.end && lint.span.end <= chars.size())) continue;
        size_t from = lint.span.start, to = lint.span.end;
        // The context stays within the paragraph.
        size_t before = 0, after = 0;
        while (from > 0 && before < kContextChars &&
               !(chars[from - 1] == U'\n' && from > 1 && chars[from - 2] == U'\n'))
          --from, ++before;
        while (to < chars.size() && after < kContextChars &&
               !(chars[to] == U'\n' && to + 1 < chars.size() && chars[to + 1] == U'\n'))
          ++to, ++after;
        Finding f;
        f.kind = kind;
        f.rule = rule;
        const std::string covered = chars_to_utf8(span_content(lint.span, chars));
        f.flagged = squash(covered);
        f.context = squash(chars_to_utf8(chars.subspan(from, to - from)));
        for (const Suggestion& s : lint.suggestions) {
          if (!f.suggestions.empty()) f.suggestions += " | ";
          f.suggestions += squash(suggestion_text(s, covered));
          if (s.tag == SuggestionTag::Remove) f.suggestions += "(remove)";
        }
        out.findings.push_back(std::move(f));
      }
    }
  }
  return out;
}

// A planted error: a sentence with one writer's error, the sentence as it
// should read, and the rule expected to find it.
struct Planted {
  std::string wrong, right, rule, what;
};

std::vector<Planted> read_planted(const fs::path& path) {
  std::vector<Planted> out;
  for_each_row(path, 4, [&](const std::vector<std::string>& c, const std::string& where) {
    if (c[0] == c[1]) fail(where + "the two sentences are the same");
    out.push_back({c[0], c[1], c[2], c[3]});
  });
  return out;
}

struct PlantedResult {
  bool found = false, fixed = false;
  std::string seen;  // what the check said, for the report
};

// Found: a counted finding touches the words that differ between the
// sentence and its correction. Fixed: one of its suggestions, applied, gives
// the correction.
PlantedResult check_planted(LintGroup& group, const Planted& p) {
  const std::vector<char32_t> wrong = utf8_to_chars(p.wrong), right = utf8_to_chars(p.right);
  size_t prefix = 0;
  while (prefix < wrong.size() && prefix < right.size() && wrong[prefix] == right[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < wrong.size() - prefix && suffix < right.size() - prefix &&
         wrong[wrong.size() - 1 - suffix] == right[right.size() - 1 - suffix])
    ++suffix;
  size_t lo = prefix, hi = wrong.size() - suffix;
  // Widen to whole words, so an inserted comma or a changed letter is met
  // by a finding on the word beside it.
  while (lo > 0 && wrong[lo - 1] != U' ') --lo;
  while (hi < wrong.size() && wrong[hi] != U' ') ++hi;
  if (lo > 0 && prefix == lo) --lo;

  PlantedResult r;
  const Document doc = engine_document(p.wrong);
  const Chars chars = doc.chars();
  for (const auto& [rule, lints] : group.lint_by_rule(doc)) {
    if (kLeftOut.count(rule)) continue;
    for (const Lint& lint : lints) {
      if (!(lint.span.start < lint.span.end && lint.span.end <= chars.size())) continue;
      if (!(lint.span.start <= hi && lint.span.end >= lo)) continue;
      r.found = true;
      const std::string covered = chars_to_utf8(span_content(lint.span, chars));
      r.seen += (r.seen.empty() ? "" : "; ") + rule + " on \"" + covered + "\"";
      for (const Suggestion& s : lint.suggestions) {
        const std::string fixed = chars_to_utf8(chars.subspan(0, lint.span.start)) + suggestion_text(s, covered) +
                                  chars_to_utf8(chars.subspan(lint.span.end));
        if (fixed == p.right) r.fixed = true;
      }
    }
  }
  return r;
}

std::string tsv(const Finding& f, const std::string& verdict, const std::string& note) {
  return f.kind + '\t' + verdict + '\t' + f.rule + '\t' + f.flagged + '\t' + f.context + '\t' + f.suggestions + '\t' +
         note;
}

void report_line(const std::string& name, double value, const char* unit) { bench::report(name.c_str(), value, unit); }

}  // namespace

int main(int argc, char** argv) {
  tune_allocator_for_large_buffers();
  const fs::path here = fs::path(MQ_SOURCE_DIR) / "bench" / "findings";
  bool all = false;
  std::set<std::string> only;
  fs::path report_dir = fs::path(MQ_BUILD_DIR) / "bench" / "findings";
  fs::path text_dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--all") {
      all = true;
    } else if (arg == "--kinds" && i + 1 < argc) {
      for (const std::string& k : split(argv[++i], ',')) only.insert(k);
    } else if (arg == "--report" && i + 1 < argc) {
      report_dir = argv[++i];
    } else if (arg == "--text" && i + 1 < argc) {
      text_dir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench-findings [--all] [--kinds a,b] [--report DIR] [--text DIR]\n");
      return 2;
    }
  }
  const auto started = std::chrono::steady_clock::now();
  std::vector<Kind> kinds;
  const std::vector<Kind> listed = read_manifest(here / "manifest.tsv");
  for (const Kind& k : listed) {
    if (!only.empty() ? only.count(k.name) && (all || !k.held_out) : all || !k.held_out) kinds.push_back(k);
  }
  // A mistyped kind would leave the figures of fewer kinds than asked for.
  for (const std::string& name : only)
    if (std::none_of(listed.begin(), listed.end(), [&](const Kind& k) { return k.name == name; }))
      fail("no kind " + name + " in bench/findings/manifest.tsv");
  if (kinds.empty()) fail("no kind to check (held-out kinds need --all)");
  fs::create_directories(report_dir);
  if (text_dir.empty()) {
    text_dir = report_dir / "text";
    std::string cmd = "python3 '" + (here / "extract.py").string() + "' '" + text_dir.string() + "'";
    for (const Kind& k : kinds) cmd += " " + k.name;
    if (std::system(cmd.c_str()) != 0) fail("could not extract the texts (bench/findings/extract.py)");
  }
  const Judgements judged = read_judgements(here / "judgements.tsv");
  const std::optional<DialectFlags> dialect = dialect_named("American");
  LintGroup group = checking_group_new(*dialect);

  const fs::path all_path = report_dir / "findings.tsv", unjudged_path = report_dir / "unjudged.tsv";
  std::ofstream all_out(all_path), unjudged_out(unjudged_path);
  std::map<std::string, std::vector<std::pair<Finding, std::string>>> flagged_by_rule;  // wrong and unjudged
  std::set<std::string> present_loose;
  size_t tuning_words = 0, tuning_wrong = 0;
  for (const Kind& kind : kinds) {
    const Checked checked = check_kind(group, kind.name, read_file(text_dir / (kind.name + ".md")));
    size_t wrong = 0, right = 0, unjudged = 0;
    std::set<std::string> unjudged_written;
    for (const Finding& f : checked.findings) {
      present_loose.insert(f.loose_key());
      const auto it = judged.by_key.find(f.key());
      const std::string verdict = it == judged.by_key.end() ? "?" : it->second.verdict;
      all_out << tsv(f, verdict, it == judged.by_key.end() ? "" : it->second.note) << '\n';
      if (verdict == "right") {
        ++right;
        continue;
      }
      verdict == "wrong" ? ++wrong : ++unjudged;
      flagged_by_rule[f.rule].push_back({f, verdict == "?" ? verdict : "wrong: " + it->second.note});
      if (verdict == "?" && unjudged_written.insert(f.key()).second) {
        // An earlier verdict on the same place, when only the fix changed.
        const auto loose = judged.verdict_by_loose_key.find(f.loose_key());
        unjudged_out << tsv(f, "?", loose == judged.verdict_by_loose_key.end() ? "" : "was " + loose->second) << '\n';
      }
    }
    const double per_10k = checked.words ? 1e4 * static_cast<double>(wrong) / checked.words : 0;
    report_line("findings_" + kind.name + "_words", static_cast<double>(checked.words), "words");
    report_line("findings_" + kind.name + "_wrong_per_10k_words", per_10k, "findings");
    report_line("findings_" + kind.name + "_right", static_cast<double>(right), "findings");
    report_line("findings_" + kind.name + "_unjudged", static_cast<double>(unjudged), "findings");
    if (!kind.held_out) tuning_words += checked.words, tuning_wrong += wrong;
  }
  close_written(all_out, all_path);
  close_written(unjudged_out, unjudged_path);
  if (tuning_words)
    report_line("findings_tuning_kinds_wrong_per_10k_words", 1e4 * static_cast<double>(tuning_wrong) / tuning_words,
                "findings");

  // Real errors kept: the findings judged right on the kinds checked now.
  std::set<std::string> checked_kinds;
  for (const Kind& k : kinds) checked_kinds.insert(k.name);
  size_t right_judged = 0, right_kept = 0;
  std::vector<std::string> lost;
  for (const std::string& key : judged.right_loose_keys) {
    if (!checked_kinds.count(split(key, '\t')[0])) continue;
    ++right_judged;
    if (present_loose.count(key)) {
      ++right_kept;
    } else {
      lost.push_back(key);
    }
  }
  report_line("findings_real_errors_judged", static_cast<double>(right_judged), "findings");
  report_line("findings_real_errors_kept", static_cast<double>(right_kept), "findings");

  // The report: wrong and unjudged findings, the rules with most first.
  std::vector<std::pair<std::string, std::vector<std::pair<Finding, std::string>>>> rules(flagged_by_rule.begin(),
                                                                                          flagged_by_rule.end());
  std::stable_sort(rules.begin(), rules.end(),
                   [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
  {
    const fs::path md_path = report_dir / "report.md";
    std::ofstream md(md_path);
    md << "# Wrong and unjudged findings, by rule\n\n";
    for (const auto& [rule, list] : rules) {
      std::map<std::string, size_t> per_kind;
      for (const auto& [f, v] : list) ++per_kind[f.kind + (v == "?" ? " unjudged" : " wrong")];
      // Unjudged first: they want a verdict.
      std::vector<std::pair<Finding, std::string>> sorted = list;
      std::stable_partition(sorted.begin(), sorted.end(), [](const auto& fv) { return fv.second == "?"; });
      md << "## " << rule << " (" << list.size() << ":";
      for (const auto& [k, n] : per_kind) md << ' ' << k << ' ' << n;
      md << ")\n\n";
      for (const auto& [f, v] : sorted)
        md << "- " << (v == "?" ? "[unjudged] " : "") << f.kind << ": **" << f.flagged << "** in \"" << f.context
           << "\"" << (f.suggestions.empty() ? "" : " -> " + f.suggestions) << (v == "?" ? "" : " (" + v + ")") << '\n';
      md << '\n';
    }
    if (!lost.empty()) {
      md << "# Findings judged right that are no longer found\n\n";
      for (const std::string& key : lost) {
        const std::vector<std::string> c = split(key, '\t');
        md << "- " << c[0] << ' ' << c[1] << ": **" << c[2] << "** in \"" << c[3] << "\"\n";
      }
    }
    close_written(md, md_path);
  }

  // Planted errors.
  const std::vector<Planted> planted = read_planted(here / "planted.tsv");
  size_t found = 0, fixed = 0;
  const fs::path pmd_path = report_dir / "planted.md";
  std::ofstream pmd(pmd_path);
  pmd << "# Planted errors missed or given no right fix\n\n";
  for (const Planted& p : planted) {
    const PlantedResult r = check_planted(group, p);
    found += r.found;
    fixed += r.fixed;
    if (!r.fixed)
      pmd << "- " << (r.found ? "no right fix" : "missed") << " (" << p.what << ", " << p.rule << "): \"" << p.wrong
          << "\" -> \"" << p.right << "\"" << (r.seen.empty() ? "" : "; seen: " + r.seen) << '\n';
  }
  close_written(pmd, pmd_path);
  report_line("planted_errors", static_cast<double>(planted.size()), "sentences");
  report_line("planted_errors_found", static_cast<double>(found), "sentences");
  report_line("planted_errors_right_fix", static_cast<double>(fixed), "sentences");
  report_line("findings_bench_seconds", bench::ms_since(started) / 1e3, "s");
  std::fprintf(stderr, "bench-findings: report in %s\n", (report_dir / "report.md").c_str());
  return 0;
}
