#include "engine/linting/confusions/context_weighed.h"

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// PossessiveYour

constexpr std::string_view kPossessiveYourDescription = "The possessive form of `you` is more likely before nouns.";

// The character before the match, white space skipped, a paragraph's start
// reading as a line break. A line break inside a paragraph is only where
// the text was wrapped ("then the patent license\nyou grant is"), so the
// mark before it counts.
char32_t mark_before(const Match& m) {
  size_t k = m[0].span.start;
  while (k > 0 && (m.source[k - 1] == U' ' || m.source[k - 1] == U'\t')) --k;
  if (k == 0) return U'\n';
  if (m.source[k - 1] != U'\n') return m.source[k - 1];
  size_t j = k - 1;
  while (j > 0 && (m.source[j - 1] == U' ' || m.source[j - 1] == U'\t' || m.source[j - 1] == U'\r')) --j;
  return j == 0 || m.source[j - 1] == U'\n' ? U'\n' : m.source[j - 1];
}

// "You name is on the list", "You dog has fleas": a word that is a noun as
// well as a verb, then a verb that agrees with a singular noun and never
// with "you", is the thing "your" owns. Only where "you" opens the
// sentence: "What you need is rest" has its clause inside another.
std::optional<Lint> possessive_your_homograph(const Match& m) {
  const char32_t mark = mark_before(m);
  if (!(mark == U'\n' || mark == U'.' || mark == U'!' || mark == U'?' || mark == U'"' || mark == U'\u201c'))
    return std::nullopt;
  const DictWordMetadata* noun = meta(m[2]);
  const DictWordMetadata* verb = meta(m[4]);
  const Chars word = m.text(2);
  if (!noun || !noun->noun || noun->pronoun || flag_true(noun->noun->is_plural) || word.empty() ||
      is_upper_letter(word[0]))
    return std::nullopt;
  // The auxiliaries' singular forms, which no noun shares, by their words.
  static const WordList singular_auxiliaries{"is",     "was",    "has",     "does", "isn't",
                                             "wasn't", "hasn't", "doesn't", "isnt", "wasnt"};
  const bool agrees = singular_auxiliaries.has_folded(m.text(4)) ||
                      (verb && verb->verb && has_verb_form(*verb, VerbFormFlags::THIRD_PERSON_SINGULAR) &&
                       !has_verb_form(*verb, VerbFormFlags::PRETERITE) && !flag_true(verb->verb->is_auxiliary) &&
                       !(verb->noun && flag_true(verb->noun->is_plural)));
  if (!agrees) return std::nullopt;
  const Chars you = m.text(0);
  return lint_of(m[0].span, LintKind::WordChoice, kDefaultLintPriority,
                 "The possessive version of this word is more common in this context.", {case_copied("your", you)});
}

std::optional<Lint> possessive_your_body(const Match& m) {
  if (m.size() == 5) return possessive_your_homograph(m);
  const Tokens before = m.before();
  const size_t n = before.size();
  // "give you money": you is the object of the verb before it.
  if (n >= 2 && before[n - 1].kind.is_whitespace()) {
    const DictWordMetadata* verb = meta(before[n - 2]);
    if (verb && verb->verb) return std::nullopt;
  }
  // "you yourself", "you who", "to you I never": a pronoun after "you" is no
  // noun that "your" could own.
  const DictWordMetadata* next = meta(m[2]);
  if (next && next->pronoun) return std::nullopt;
  // "to you Gentiles", "for you Romans": a people named in the plural after
  // "you" stands beside it, as "you guys" does; "your" owns no such name.
  const Chars noun = m.text(2);
  if (next && next->noun && flag_true(next->noun->is_plural) && !noun.empty() && is_upper_letter(noun[0]) &&
      noun.size() > 1 && !is_upper_letter(noun[1]))
    return std::nullopt;
  // "You surprize me", "which you profess to": the tagger reads the word
  // as the verb of "you", or an object pronoun follows it.
  if (next && next->pos_tag && (*next->pos_tag == UPOS::VERB || *next->pos_tag == UPOS::AUX)) return std::nullopt;
  const Tokens after = m.after();
  // "Right, you bastards, you're...", "Come, you spirits", "You fellah,
  // you": "you" and a noun called out, set off by commas or cried, name
  // whom the sentence speaks to; "your" would leave it no verb.
  const bool set_off_after = !after.empty() && (after[0].kind.is_punctuation_kind(PunctuationKind::Comma) ||
                                                after[0].kind.is_punctuation_kind(PunctuationKind::Exclamation));
  // "run away, you cowards.", "I would… you monster.": the called-out noun
  // closes the sentence, so "your" would leave the phrase without a verb
  // just the same.
  // Read from the source, as the chunk may end before the sentence does.
  size_t e = m[2].span.end;
  while (e < m.source.size() && (m.source[e] == U' ' || m.source[e] == U'\t')) ++e;
  const char32_t end_mark = e < m.source.size() ? m.source[e] : U'\n';
  // "You murderer!": a noun cried out closes its sentence too.
  const bool closes = end_mark == U'\n' || end_mark == U'.' || end_mark == U'?' || end_mark == U'!' ||
                      end_mark == U'\u2026' || end_mark == U'"' || end_mark == U'\u201d';
  // Read from the source, as a comma ends the chunk the match is in.
  size_t k = m[0].span.start;
  while (k > 0 && (m.source[k - 1] == U' ' || m.source[k - 1] == U'\t')) --k;
  const char32_t mark = k > 0 ? m.source[k - 1] : U'\n';
  // A comma or a pause of speech (an ellipsis, a dash) before "you".
  const bool after_comma = mark == U',' || mark == U'\u2026' || mark == U'\u2014' || mark == U'\u2013';
  const bool opens = mark == U'\n' || mark == U'.' || mark == U'!' || mark == U'?' || mark == U'"' ||
                     mark == U'\u201c' || mark == U'\u2018';
  const bool plural = next && next->noun && flag_true(next->noun->is_plural);
  if ((after_comma && (plural || set_off_after || closes)) || (opens && (set_off_after || closes))) return std::nullopt;
  // "Run away you cowards.": a plural closing the sentence after an adverb
  // is called out, as no preposition or verb before "you" wants an object.
  if (plural && closes && n >= 2 && before[n - 1].kind.is_whitespace()) {
    const DictWordMetadata* adverb = meta(before[n - 2]);
    if (adverb && adverb->pos_tag && *adverb->pos_tag == UPOS::ADV) return std::nullopt;
  }
  // "with you Remnant folks", "you city people", "you men think": a plural
  // of persons after "you", or after the noun that follows it, heads a
  // phrase beside "you" that names them.
  static const WordList persons{"folks", "people", "guys",    "men",    "women",    "boys",     "girls",
                                "kids",  "lads",   "fellows", "ladies", "children", "gentlemen"};
  if (persons.has_folded(noun)) return std::nullopt;
  if (after.size() >= 2 && after[0].kind.is_whitespace()) {
    if (persons.has_folded(token_chars(after[1], m.source))) return std::nullopt;
    // "You login to a remote machine": a word that a preposition follows is
    // the verb of "you", not a thing it owns.
    const DictWordMetadata* following = meta(after[1]);
    if (following && following->preposition) return std::nullopt;
    const DictWordMetadata* object = meta(after[1]);
    if (object && object->pronoun && flag_true(object->pronoun->is_object) && !flag_true(object->pronoun->is_subject) &&
        !(object->determiner))
      return std::nullopt;
    // "You youngsters and your newfangled shunts!": "you" and a plural
    // opening the sentence, then "and your", is the cry of speech that
    // names the ones spoken to beside what is theirs.
    if (opens && plural && after.size() >= 4 && token_reads(after[1], m.source, "and") &&
        after[2].kind.is_whitespace() && token_reads(after[3], m.source, "your"))
      return std::nullopt;
    // "You soldiers think you can win", "You rebels are all alike": "you"
    // and a plural opening the sentence are a subject as they stand, the
    // plural beside "you"; a verb that agrees with a plural agrees with
    // that subject just as with "your" and the plural, so nothing shows
    // the possessive was meant ("will" is one form for every person). A
    // singular shows it ("You car needs").
    // An adverb may stand between ("You idiots never listen").
    size_t v = 1;
    while (v + 2 < after.size() && after[v + 1].kind.is_whitespace() && meta(after[v]) && meta(after[v])->pos_tag &&
           *meta(after[v])->pos_tag == UPOS::ADV)
      v += 2;
    const DictWordMetadata* verb = meta(after[v]);
    if (opens && plural && verb && verb->verb && verb->pos_tag &&
        (*verb->pos_tag == UPOS::VERB || *verb->pos_tag == UPOS::AUX) &&
        (has_verb_form(*verb, VerbFormFlags::LEMMA) || !has_verb_form(*verb, VerbFormFlags::THIRD_PERSON_SINGULAR)))
      return std::nullopt;
    // "You canna change the laws": a verb in its plain form agrees with
    // "you", not with a singular noun that "your" would make its subject
    // ("your car changes"), so the word between is no thing owned.
    const bool singular = next && next->noun && !flag_true(next->noun->is_plural);
    if (singular && following && following->verb && following->pos_tag && *following->pos_tag == UPOS::VERB &&
        has_verb_form(*following, VerbFormFlags::LEMMA) &&
        !has_verb_form(*following, VerbFormFlags::THIRD_PERSON_SINGULAR) && opens)
      return std::nullopt;
  }
  const Chars you = m.text(0);
  return lint_of(m[0].span, LintKind::WordChoice, kDefaultLintPriority,
                 "The possessive version of this word is more common in this context.",
                 {case_copied("your", you), case_copied("you're a", you), case_copied("you're an", you)});
}

std::shared_ptr<const ExprLinter> possessive_your_new(const RuleInputs&) {
  ExprList forms;
  forms.push_back(box(SequenceExpr().then_word("you").then_whitespace().then_single_class_nominal_except(
      WordList{"guys", "what's", "how"})));
  forms.push_back(box(SequenceExpr()
                          .then_word("you")
                          .then_whitespace()
                          .then(noun_and_verb_step())
                          .then_whitespace()
                          .then(any_word_step())));
  return body_rule(box(FirstOfExpr(std::move(forms))), &possessive_your_body, kPossessiveYourDescription);
}

// NotOnlyInversion

constexpr std::string_view kNotOnlyInversionDescription = "Corrects `not only it is` to `not only is it`";

std::optional<Lint> not_only_inversion_body(const Match& m) {
  if (m.size() <= 2) return std::nullopt;
  const size_t n = m.size();
  const CharVec space{U' '};
  const CharVec inverted = joined({m.text(n - 1), Chars(space.data(), space.size()), m.text(n - 3)});
  return lint_of(m.span_between(n - 3, n - 1), LintKind::Grammar, kDefaultLintPriority,
                 "After `not only` the subject and verb should be inverted.",
                 {case_copied(Chars(inverted.data(), inverted.size()), m.text_between(n - 3, n - 1))});
}

std::shared_ptr<const ExprLinter> not_only_inversion_new(const RuleInputs&) {
  return body_rule(box(seq_of_spaced_words({"not", "only"})
                           .then_whitespace()
                           .then_word_set_of({"i", "we", "you", "he", "she", "it", "they"})
                           .then_whitespace()
                           .then_word_set_of({"am", "are", "is", "was", "were"})),
                   &not_only_inversion_body, kNotOnlyInversionDescription);
}

// DissembleDisassemble

constexpr std::string_view kDissembleDisassembleDescription =
    "Tries to detect `dissemble` used instead of `disassemble` by mistake.";

constexpr std::string_view kTechnicalWords[] = {
    "128",        "32bit",        "64",           "64bit",       "68k",          "aircraft",   "algorithm",
    "analyse",    "analysis",     "analyze",      "arch",        "architecture", "arduino",    "asm",
    "assemble",   "assembled",    "assembler",    "assembly",    "atari",        "binary",     "buffer",
    "bypass",     "byte",         "bytes",        "cable",       "cables",       "cheat",      "code",
    "compiler",   "component",    "components",   "computer",    "contraption",  "controller", "controls",
    "core",       "crash",        "debug",        "debugger",    "decompile",    "decompiled", "decompiler",
    "dex",        "disassemble",  "disassembler", "disassembly", "dismantle",    "dll",        "drive",
    "dump",       "dumped",       "electronic",   "electronics", "enclosure",    "engine",     "engineer",
    "engineered", "engineering",  "exe",          "executable",  "executables",  "execute",    "exploit",
    "exploiting", "firewall",     "firmware",     "function",    "functions",    "furniture",  "game",
    "games",      "gdb",          "ghidra",       "hack",        "hacking",      "hardware",   "hex",
    "ida",        "instruction",  "instructions", "kit",         "lib",          "library",    "load",
    "logic",      "metadata",     "motor",        "nintendo",    "opcode",       "opcodes",    "operation",
    "operations", "oscilloscope", "parameter",    "parameters",  "penetration",  "pic",        "processor",
    "protocol",   "pseudocode",   "register",     "reverse",     "rom",          "runtime",    "sata",
    "save",       "sector",       "sega",         "server",      "smali",        "software",   "stack",
    "switches",   "toolkit",      "usb",          "windbg",      "wires",        "x64",        "x86",
};

bool any_technical(Tokens tokens, Chars source) {
  for (const Token& token : tokens)
    if (text_equals_one_of(token_chars(token, source), kTechnicalWords)) return true;
  return false;
}

std::optional<Lint> dissemble_disassemble_body(const Match& m) {
  if (!any_technical(m.before(), m.source) && !any_technical(m.after(), m.source)) return std::nullopt;
  const Chars word = m.text(0);
  if (word.size() < 5) return std::nullopt;
  // dis + s + a + semble: the third letter again, then the fifth (e) moved down to a.
  CharVec fixed(word.begin(), word.begin() + 2);
  fixed.push_back(word[2]);
  fixed.push_back(word[4] - 4);
  fixed.insert(fixed.end(), word.begin() + 2, word.end());
  return lint_of(m[0].span, LintKind::WordChoice, kDefaultLintPriority,
                 "Did you confuse `dissemble` for `disassemble`?", {Suggestion::replace_with(std::move(fixed))});
}

std::unique_ptr<Linter> dissemble_disassemble_new(const RuleInputs&) {
  return body_unit_rule(box(WordSet{"dissemble", "dissembled", "dissembles", "dissembling", "dissembler", "dissemblers",
                                    "dissembly", "dissemblies"}),
                        &dissemble_disassemble_body, kDissembleDisassembleDescription, RuleUnit::Sentence);
}

// Damages

constexpr std::string_view kDamagesDescription = "Checks for plural `damages` not in the context of a court case.";

// Words of the law around the word, and the kinds of damages the law
// awards ("consequential damages"): the court's sense.
constexpr std::string_view kLegalWords[] = {
    "case",      "cases",        "claim",      "claims",      "judgment",      "judgments",  "liabilities",
    "liability", "liable",       "settlement", "settlements", "warranty",      "breach",     "contract",
    "court",     "courts",       "lawsuit",    "plaintiff",   "defendant",     "sue",        "sued",
    "tort",      "awarded",      "indemnify",  "indemnity",   "consequential", "incidental", "punitive",
    "exemplary", "compensatory", "liquidated", "statutory",   "treble"};

const SequenceExpr& pay_phrase() {
  static const SequenceExpr phrase = SequenceExpr()
                                         .then_word_set_of({"paid", "pay", "paying", "pays"})
                                         .then_optional(SequenceExpr().then_whitespace().then(determiner_step()))
                                         .then_whitespace();
  return phrase;
}

bool any_legal(Tokens tokens, Chars source) {
  for (const Token& token : tokens)
    if (text_equals_one_of(token_chars(token, source), kLegalWords)) return true;
  return false;
}

std::optional<Lint> damages_body(const Match& m) {
  if (!m.context) return std::nullopt;
  if (text_equals_word(m.text(0), "damage")) return std::nullopt;
  const Tokens before = m.before();
  const Tokens after = m.after();
  // "damages the road", "damages them": the verb with its object.
  if (after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word()) {
    const DictWordMetadata* next = meta(after[1]);
    if (next && ((next->pronoun && flag_true(next->pronoun->is_object)) || next->noun)) return std::nullopt;
  }
  const size_t n = before.size();
  if (n >= 2 && before[n - 1].kind.is_whitespace() && before[n - 2].kind.is_word()) {
    const Token& p = before[n - 2];
    const DictWordMetadata* pm = meta(p);
    const bool plain = !pm || (!pm->adjective && !pm->determiner && !pm->preposition) || word_reads(p, m.source, "to");
    if (pm && pm->verb && flag_true(pm->verb->is_auxiliary)) {
      if (plain) return std::nullopt;
    } else if (pm && pm->pronoun && flag_true(pm->pronoun->is_subject) && pm->pronoun->person == Person::Third &&
               flag_true(pm->pronoun->is_singular) && plain) {
      return std::nullopt;
    }
  }
  // "paid the damages": the payment stands close before the word.
  if (n >= 2) {
    size_t failures = 0;
    for (size_t start = n - 1; start-- > 0;) {
      if (pay_phrase().run(start, before, m.source)) {
        if (failures < n / 2) return std::nullopt;
        break;
      }
      ++failures;
    }
  }
  if (any_legal(before, m.source) || any_legal(after, m.source)) return std::nullopt;
  const Chars word = m.text(0);
  return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority,
                 "Singular `damage` is correct when not referring to a court case.",
                 {case_copied(word.subspan(0, 6), word)});
}

std::unique_ptr<Linter> damages_new(const RuleInputs&) {
  return body_unit_rule(box(WordSet{"damages", "damage"}), &damages_body, kDamagesDescription, RuleUnit::Sentence);
}

// TheyreConfusions

constexpr std::string_view kTheyreConfusionsDescription =
    "Detects apostrophe and locative edge cases that are awkward to model with standard contraction checks.";

// The text with typographic dashes, apostrophes and quotes made ASCII
// equals `word` (A-Z folded when `fold`).
bool normalized_equals(Chars text, std::u32string_view word, bool fold) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = normalize_typographic_char(text[i]);
    if (fold) c = ascii_lower(c);
    if (c != word[i]) return false;
  }
  return true;
}

bool is_theyre_word(const Token& token, Chars source) {
  return token.kind.is_word() && normalized_equals(token_chars(token, source), U"they're", true);
}

bool is_their_noun_word(const Token& token, Chars source) {
  static constexpr std::u32string_view kNouns[] = {
      U"new",      U"dog",      U"team",     U"past",      U"pawn",      U"maps",         U"coats",
      U"house",    U"needs",    U"answer",   U"backup",    U"garden",    U"ladder",       U"return",
      U"server",   U"ability",  U"hearing",  U"mittens",   U"evidence",  U"laughter",     U"patience",
      U"problems", U"proposal", U"sketches", U"apartment", U"backpacks", U"understanding"};
  if (!token.kind.is_word()) return false;
  const Chars text = token_chars(token, source);
  for (std::u32string_view noun : kNouns)
    if (normalized_equals(text, noun, false)) return true;
  return false;
}

std::optional<Lint> over_theyre_body(const Match& m) {
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Grammar, kFirstLintPriority, "Did you mean `there`?",
                 {case_copied("there", m.text(last))});
}

std::optional<Lint> theyre_noun_body(const Match& m) {
  // "When they're past, ...", "they're new here", "they're past the gate":
  // a word that can also be an adjective, a preposition or a participle is
  // what "they" are when nothing it could own follows it, the clause's end
  // or a word that opens no noun; before a noun it is a thing owned.
  const DictWordMetadata* word = meta(m[2]);
  if (word &&
      (word->adjective || word->preposition || (word->verb && has_verb_form(*word, VerbFormFlags::PROGRESSIVE)))) {
    const Tokens after = m.after();
    size_t i = 0;
    while (i < after.size() && after[i].kind.is_whitespace()) ++i;
    if (i == after.size() || !after[i].kind.is_word()) return std::nullopt;
    // Read by the tagger's tag, as "here" or "the" may also be listed as
    // nouns.
    const DictWordMetadata* next = meta(after[i]);
    if (next && next->pos_tag &&
        (*next->pos_tag == UPOS::ADV || *next->pos_tag == UPOS::ADP || *next->pos_tag == UPOS::DET ||
         *next->pos_tag == UPOS::PRON || *next->pos_tag == UPOS::PART || *next->pos_tag == UPOS::SCONJ))
      return std::nullopt;
  }
  return lint_of(m[0].span, LintKind::Grammar, kFirstLintPriority, "Did you mean `their`?",
                 {case_copied("their", m.text(0))});
}

class TheyreConfusions final : public Linter {
 public:
  TheyreConfusions()
      : over_(body_rule(box(SequenceExpr().then_word("over").then_whitespace().then_token_fn(&is_theyre_word)),
                        &over_theyre_body, kTheyreConfusionsDescription)),
        noun_(body_rule(
            box(SequenceExpr().then_token_fn(&is_theyre_word).then_whitespace().then_token_fn(&is_their_noun_word)),
            &theyre_noun_body, kTheyreConfusionsDescription)) {}
  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints = chunk_unit_lints(*over_, document);
    std::vector<Lint> more = chunk_unit_lints(*noun_, document);
    lints.insert(lints.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    remove_overlapping_lints(lints);
    return lints;
  }
  std::string_view description() const override { return kTheyreConfusionsDescription; }
  // Both patterns run over chunks.
  bool paragraph_local() const override { return true; }

 private:
  std::shared_ptr<const ExprLinter> over_;
  std::shared_ptr<const ExprLinter> noun_;
};

std::unique_ptr<Linter> theyre_confusions_new(const RuleInputs&) { return std::make_unique<TheyreConfusions>(); }

constexpr RuleExample kNotOnlyInversionExamples[] = {
    {RuleExample::Corrects, "not only it is", "not only is it"},
};
constexpr RuleExample kPossessiveYourExamples[] = {
    {RuleExample::Corrects, "It is in you car", "It is in your car"},
    {RuleExample::Allows, "You login to a remote machine."},
};
constexpr RuleExample kTheyreConfusionsExamples[] = {
    {RuleExample::Corrects, "They're house is big.", "Their house is big."},
};
constexpr RuleExample kDamagesExamples[] = {
    {RuleExample::Corrects, "The storm caused damages to the roof.", "The storm caused damage to the roof."},
};
constexpr RuleExample kDissembleDisassembleExamples[] = {
    {RuleExample::Corrects, "He tried to dissemble the firmware", "He tried to disassemble the firmware"},
};

constexpr RuleRow kRows[] = {
    {"NotOnlyInversion", RuleMap::Chunk, nullptr, &not_only_inversion_new, kNotOnlyInversionDescription,
     SettingGroup::Misc, kNotOnlyInversionExamples},
    {"PossessiveYour", RuleMap::Chunk, nullptr, &possessive_your_new, kPossessiveYourDescription,
     SettingGroup::Pronouns, kPossessiveYourExamples},
    {"TheyreConfusions", RuleMap::Plain, &theyre_confusions_new, nullptr, kTheyreConfusionsDescription,
     SettingGroup::Pronouns, kTheyreConfusionsExamples, RuleState::On, "They're Confusions"},
    {"Damages", RuleMap::Plain, &damages_new, nullptr, kDamagesDescription, SettingGroup::WordChoice, kDamagesExamples},
    {"DissembleDisassemble", RuleMap::Plain, &dissemble_disassemble_new, nullptr, kDissembleDisassembleDescription,
     SettingGroup::WordChoice, kDissembleDisassembleExamples, RuleState::On, "Dissemble / Disassemble"},
};

}  // namespace

std::span<const RuleRow> context_weighed_rows() { return kRows; }

}  // namespace parsel
