/*
 * Turns the packed phrase-correction files into rules. phrase_correction_rows unpacks the embedded
 * bytes and parses each file into a PhraseCorrectionRow, phrase_correction_rule makes a
 * MapPhraseLinter from a row, and phrase_corrections_table collects those into a group. Rows hold
 * views into the parsed text rather than copies, and the phrase lists of many-to-many entries live
 * in a deque shared by all parses. A file that breaks the format ends the process through
 * malformed, so callers get no partial row.
 */
#include "engine/linting/phrases/phrase_corrections_table.h"

#include <deque>
#include <memory>
#include <string>

#include "engine/base/fatal_error.h"
#include "engine/linting/kit/suggestion_builders.h"
#include "engine/base/fatal_error.h"
#include "engine/linting/kit/suggestion_builders.h"
#include "engine/wendle/source_table.h"

extern "C" const unsigned char mq_phrase_corrections[];
extern "C" const unsigned long long mq_phrase_corrections_size;

namespace parsel {

namespace {

// Storage for the phrase lists the entries' spans point into; a deque so
// earlier lists never move.
std::deque<std::vector<std::string_view>>& phrase_lists() {
  // Built on first use and not shrunk afterwards, so the spans in a row's entries stay valid until
  // the process exits, even when the row itself is copied or moved.
  static std::deque<std::vector<std::string_view>> lists;
  return lists;
}

[[noreturn]] void malformed(std::string_view name, std::string_view why) {
  fatal("The phrase correction " + std::string(name) + " is malformed: " + std::string(why) + ".");
}

// The size test comes first, so line[key.size()] is in range, and it also refuses a key with no
// value. For "kind Eggcorn" and the key "kind", index 4 is the space and the result starts at 5:
// "Eggcorn".
std::string_view after_key(std::string_view line, std::string_view key, std::string_view name) {
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ')
    malformed(name, "expected a \"" + std::string(key) + "\" line");
  return line.substr(key.size() + 1);
}

}  // namespace

PhraseCorrectionRow parse_phrase_correction(std::string_view name, std::string_view text) {
  std::vector<std::string_view> lines;
  // A newline at the very end adds no empty line, and a last line without one is still taken. A
  // blank line inside the text is kept as an empty line and later fails as an entry.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  if (lines.size() < 5) malformed(name, "it has no entries");
  PhraseCorrectionRow row;
  row.name = name;
  const std::string_view form = after_key(lines[0], "form", name);
  if (form != "one-to-one" && form != "many-to-many") malformed(name, "unknown form");
  row.many_to_many = form == "many-to-many";
  const std::optional<LintKind> kind = lint_kind_from_name(after_key(lines[1], "kind", name));
  if (!kind) malformed(name, "unknown kind");
  row.kind = *kind;
  row.message = after_key(lines[2], "message", name);
  row.description = after_key(lines[3], "description", name);
  row.group = after_key(lines[4], "group", name);
  size_t at = 5;
  // The optional lines, each at most once and in this order.
  auto optional_line = [&](std::string_view key) -> std::optional<std::string_view> {
    // On a different key nothing is consumed, so the next key is tried on the same line. A line
    // out of order is therefore left over and read as an entry, which is fatal when it has no " ->
    // ".
    if (at >= lines.size() || !lines[at].starts_with(std::string(key) + " ")) return std::nullopt;
    return after_key(lines[at++], key, name);
  };
  if (const auto label = optional_line("label")) row.label = *label;
  if (const auto state = optional_line("default")) {
    if (*state != "on" && *state != "off") malformed(name, "the default is neither on nor off");
    row.on = *state == "on";
  }
  // "a-dep", "im-config": a word hyphenated to the one before it is part of a
  // name (a program, a command), not the shorthand.
  if (const auto hyphenated = optional_line("hyphenated")) {
    if (*hyphenated != "skip") malformed(name, "unknown hyphenated handling");
    row.skip_hyphenated = true;
  }
  // "deref", "stdin": in a text about programming, with code in it, the
  // shorthand is the field's settled term.
  if (const auto field = optional_line("field")) {
    if (*field != "programming") malformed(name, "unknown field");
    row.programming_term = true;
  }
  // The examples the examples test runs, as the rule language writes them:
  //   test "an escape goat" "a scapegoat"   (the text, then the text corrected)
  //   allows "a scapegoat"
  auto quoted = [&](std::string_view& rest) -> std::string_view {
    // Takes one quoted text off the front of `rest`: from "a" "b" it returns a, and `rest` begins
    // at the space before the second quote. There is no escape, so a text cannot contain a double
    // quote.
    if (rest.size() < 2 || rest[0] != '"') malformed(name, "an example is not in double quotes");
    const size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) malformed(name, "an example is not in double quotes");
    const std::string_view text = rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    return text;
  };
  // Stops at the first line that is neither kind of example. Examples thus have to come before the
  // entries, and the first entry cannot begin with "test " or "allows ", as it would be read as an
  // example.
  for (; at < lines.size(); ++at) {
    std::string_view rest = lines[at];
    if (rest.starts_with("test ")) {
      rest.remove_prefix(5);
      const std::string_view text = quoted(rest);
      if (!rest.starts_with(" ")) malformed(name, "a test has no corrected text");
      rest.remove_prefix(1);
      const std::string_view expected = quoted(rest);
      if (!rest.empty()) malformed(name, "a test has more than two texts");
      row.examples.push_back({RuleExample::Corrects, text, expected});
    } else if (rest.starts_with("allows ")) {
      rest.remove_prefix(7);
      const std::string_view text = quoted(rest);
      if (!rest.empty()) malformed(name, "an allows has more than one text");
      row.examples.push_back({RuleExample::Allows, text});
    } else {
      break;
    }
  }
  if (at >= lines.size()) malformed(name, "it has no entries");
  for (size_t i = at; i < lines.size(); ++i) {
    // The first arrow splits the line; the 4 used below is the length of " -> " with its two
    // spaces.
    const size_t arrow = lines[i].find(" -> ");
    if (arrow == std::string_view::npos) malformed(name, "an entry has no \" -> \"");
    std::vector<std::string_view> wrong = split_on(lines[i].substr(0, arrow), " | ");
    std::vector<std::string_view> right = split_on(lines[i].substr(arrow + 4), " | ");
    for (std::string_view p : wrong)
      if (p.empty()) malformed(name, "an empty wrong phrase");
    for (std::string_view p : right)
      if (p.empty()) malformed(name, "an empty right phrase");
    if (!row.many_to_many) {
      if (wrong.size() != 1 || right.size() != 1) malformed(name, "a one-to-one entry lists several phrases");
      row.pairs.push_back({wrong[0], right[0]});
      continue;
    }
    // The lists are moved into the deque before the entry is made, because the entry refers to
    // them and the local vectors end with this iteration. The deque has no lock, so many-to-many
    // files must not be parsed by several threads at once.
    std::vector<std::string_view>& w = phrase_lists().emplace_back(std::move(wrong));
    std::vector<std::string_view>& r = phrase_lists().emplace_back(std::move(right));
    row.entries.push_back({w, r});
  }
  return row;
}

std::span<const PhraseCorrectionRow> phrase_correction_rows() {
  // The language runs a local static's initialiser once, even when threads arrive together, so the
  // files are parsed a single time and later calls return the same rows.
  static const std::vector<PhraseCorrectionRow> rows = [] {
    std::vector<PhraseCorrectionRow> out;
    const std::string_view packed(reinterpret_cast<const char*>(mq_phrase_corrections), mq_phrase_corrections_size);
    for (const WendleSource& file : unpack_sources(packed, "phrase corrections"))
      out.push_back(parse_phrase_correction(file.name, file.text));
    return out;
  }();
  return rows;
}

// The form decides which of the two lists is filled, pairs or entries. The optional switches are
// set before the rule is moved into a shared pointer to const, after which it can no longer be
// changed.
std::shared_ptr<const MapPhraseLinter> phrase_correction_rule(const PhraseCorrectionRow& row) {
  MapPhraseLinter rule = row.many_to_many
                             ? map_phrase_linter_many_to_many(row.entries, row.message, row.description, row.kind)
                             : map_phrase_linter_one_to_one(row.pairs, row.message, row.description, row.kind);
  if (row.skip_hyphenated) rule.skip_hyphenated();
  if (row.programming_term) rule.keep_in_texts_with_code();
  return std::make_shared<const MapPhraseLinter>(std::move(rule));
}

LintGroup phrase_corrections_table() {
  LintGroup group = lint_group_new();
  for (const PhraseCorrectionRow& row : phrase_correction_rows())
    lint_group_add_phrase_rule(group, row.name, phrase_correction_rule(row));
  // Switches on the rules of rows marked "default off" too; row.on is not consulted here.
  lint_group_set_all(group, RuleState::On);
  return group;
}

}  // namespace parsel
