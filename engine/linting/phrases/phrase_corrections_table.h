// The phrase-correction table: 95 `MapPhraseLinter` rules, one per file of
// data/phrase_corrections (NAME.phrases). A file reads
//
//   form one-to-one            (or many-to-many)
//   kind Eggcorn               (a LintKind name)
//   message <text>
//   description <text>
//   group Phrase Corrections   (the settings group it shows in)
//   label <text>               (optional; else the name split into words)
//   default off                (optional; else the rule starts on)
//   hyphenated skip            (optional)
//   field programming          (optional; a text with code keeps the shorthand)
//   test "further adieu" "further ado"   (examples, any number: a text and
//   allows "without further ado"          the text corrected; a text left alone)
//   further adieu -> further ado
//   hi jacked | hi-jacked -> hijacked
//
// one entry a line: wrong phrases, " -> ", right phrases, several on a side
// joined by " | " (one on each side in the one-to-one form). The files are
// packed into the engine at build time; a malformed file is fatal. The
// examples test (tests/engine/rule_examples_test.cpp) runs each file's examples.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/lint_group/lint_group.h"
#include "engine/linting/kit/map_phrase_linter.h"
#include "engine/linting/kit/rule_rows.h"

namespace parsel {

struct PhraseCorrectionRow {
  std::string_view name;
  LintKind kind = LintKind::Miscellaneous;
  std::string_view message;
  std::string_view description;
  bool many_to_many = false;
  // No finding on a match joined by a hyphen to a word before it.
  bool skip_hyphenated = false;
  // No finding in a text with code: the shorthand is the field's own term.
  bool programming_term = false;
  std::string_view group;  // the settings group's label
  std::string_view label;  // empty: the name split into words
  bool on = true;          // the default state
  std::vector<PhrasePair> pairs;
  std::vector<PhraseSetEntry> entries;
  std::vector<RuleExample> examples;  // texts point into the file's text
};

// Parsed once per process, in name order.
std::span<const PhraseCorrectionRow> phrase_correction_rows();
// Parses one file's text (kept alive by the caller); fatal naming the rule
// when malformed.
PhraseCorrectionRow parse_phrase_correction(std::string_view name, std::string_view text);

// One row's rule.
std::shared_ptr<const MapPhraseLinter> phrase_correction_rule(const PhraseCorrectionRow& row);

// Every row as a rule, all switched on.
LintGroup phrase_corrections_table();

}  // namespace parsel
