#include "engine/linting/compounds/compound_nouns.h"

#include <algorithm>
#include <string>

#include "common/case_mapping.h"
#include "engine/expr/combinators.h"
#include "engine/expr/mergeable_words.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/token_searches.h"
#include "engine/linting/kit/word_lists.h"
#include "engine/spell/dictionary.h"
#include "common/utf8.h"

namespace parsel {

namespace {

constexpr std::string_view kCompoundNounsDescription =
    "Detects compound nouns split by a space and suggests merging them when both parts form a valid noun.";

enum class Place : uint8_t { AfterDeterminerOrAdjective, BeforeAuxiliaryVerb, AfterPossessive };

// A closed form that is an adjective as well ("borderline", "straightaway",
// "paperback") has moved away from the noun phrase of its parts: "the
// border lines of a table", "leave straight away" mean the parts, and the
// closed form would say something else. (A noun that is an adverb too,
// "meantime", is still the parts' closed spelling.) A plural
// ("borderlines") asks its singular.
bool compound_noun_merge(const DictWordMetadata* closed, const DictWordMetadata* open) {
  if (!merge_predicate(closed, open)) return false;
  const DictWordMetadata* base = nullptr;
  if (closed->derived_from) {
    static const std::shared_ptr<const Dictionary> dictionary = curated_dictionary();
    if (const std::optional<Chars> word = dictionary->word_from_id(*closed->derived_from))
      base = dictionary->word_metadata(*word);
  }
  const auto moved = [](const DictWordMetadata* m) { return m && m->adjective; };
  return !moved(closed) && !moved(base);
}

// One sub-rule: its pattern and the merge record the pattern itself uses.
class CompoundNounPart final : public ExprLinter {
 public:
  explicit CompoundNounPart(Place place)
      : place_(place), merge_(std::make_shared<const MergeableWords>(&compound_noun_merge)) {
    ExprList members;
    members.push_back(box(first_member()));
    members.push_back(box(second_member()));
    expr_ = std::make_unique<AllOfExpr>(std::move(members));
  }
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> match_to_lint_with_context(Tokens m, Chars source,
                                                 std::optional<LintContext> context) const override;
  std::string_view description() const override { return kCompoundNounsDescription; }

 private:
  SequenceExpr first_member() const {
    switch (place_) {
      case Place::AfterDeterminerOrAdjective: {
        ExprList last;
        last.push_back(content_word_step());
        last.push_back(
            box(SequenceExpr().then_not_word_in_set(WordSet{"be", "am", "is", "are", "was", "were", "been", "being"})));
        return SequenceExpr()
            .then(determiner_or_adjective_not_go_step())
            .then_whitespace()
            .then(content_word_step())
            .then_whitespace()
            .then_all_of(std::move(last));
      }
      case Place::BeforeAuxiliaryVerb:
        return SequenceExpr()
            .then(content_word_step())
            .then_whitespace()
            .then(content_word_step())
            .then_whitespace()
            .then(auxiliary_verb_step());
      case Place::AfterPossessive: break;
    }
    return SequenceExpr()
        .then(possessive_noun_or_determiner_step())
        .then_whitespace()
        .then(content_word_step())
        .then_whitespace()
        .then(content_word_step());
  }
  SequenceExpr second_member() const {
    SharedExpr<MergeableWords> pair(merge_);
    if (place_ == Place::BeforeAuxiliaryVerb)
      return SequenceExpr().then(box(std::move(pair))).then_any_token().then_any_token();
    return SequenceExpr().then_any_token().then_any_token().then(box(std::move(pair)));
  }

  Place place_;
  std::shared_ptr<const MergeableWords> merge_;
  ExprBox expr_;
};

// A word written with a capital and then small letters ("Night", "Light"):
// inside a sentence it is a word of a name or an interface label ("the Night
// Light switch"), not a common noun. A word in capitals only is emphasis.
// A first part in capitals before a second in small letters is an acronym
// ("normal RE addressing"), not half of a compound.
bool reads_as_name(const Token& first, const Token& second, bool first_opens_unit, Chars source) {
  if (title_capitalised(token_chars(second, source))) return true;
  const auto has_small = [](Chars t) {
    return std::any_of(t.begin(), t.end(), [](char32_t c) { return is_alphabetic(c) && !is_upper_letter(c); });
  };
  const Chars f = token_chars(first, source);
  if (f.size() >= 2 && !has_small(f) && has_small(token_chars(second, source))) return true;
  return !first_opens_unit && title_capitalised(token_chars(first, source));
}

// The second part followed by what a verb takes, a determiner, a pronoun or
// an adjective, is the verb of the clause after a noun phrase ("One day
// break free", "each day light the fire"), not the end of a compound; an
// adverb before a preposition is a verb's particle ("place the paper back
// in the printer").
bool second_part_is_verb(const Token& second, const Token* next, Chars source) {
  const DictWordMetadata* part = meta(second);
  if (!part || !next || !next->kind.is_word()) return false;
  const DictWordMetadata* n = meta(*next);
  if (!n) return false;
  if (part->adverb && (n->pos_tag ? *n->pos_tag == UPOS::ADP : n->preposition)) return true;
  if (!part->verb) return false;
  // "the sky lights up", "the sun blocks out": a verb's -s form before its
  // particle is the verb of a phrasal verb, whatever the tagger made of it.
  static const WordList particles{"up", "out", "down", "off", "away", "over", "back"};
  if (part->verb->verb_form && has_flags(*part->verb->verb_form, VerbFormFlags::THIRD_PERSON_SINGULAR) &&
      particles.has_folded(token_chars(*next, source)))
    return true;
  // "my foot falls asleep": a verb's -s form before an adverb is the verb.
  if (n->pos_tag == UPOS::ADV && part->verb->verb_form &&
      has_flags(*part->verb->verb_form, VerbFormFlags::THIRD_PERSON_SINGULAR))
    return true;
  if (n->pos_tag) return *n->pos_tag == UPOS::DET || *n->pos_tag == UPOS::PRON || *n->pos_tag == UPOS::ADJ;
  return n->determiner || n->pronoun;
}

std::optional<Lint> CompoundNounPart::match_to_lint_with_context(Tokens m, Chars source,
                                                                 std::optional<LintContext> context) const {
  if (m.size() != 5) return std::nullopt;
  const Chars first = token_chars(m[0], source);
  if (place_ == Place::AfterDeterminerOrAdjective && word_reads(m[0], source, "that")) return std::nullopt;
  // "we can't just stand still": a word read as an adverb, or one after an
  // auxiliary verb, modifies the verb after it; a verb and its adverb
  // follow, not a compound.
  if (place_ == Place::AfterDeterminerOrAdjective) {
    const DictWordMetadata* opener = meta(m[0]);
    const Token* before = preceding_word(context);
    const DictWordMetadata* b = before ? meta(*before) : nullptr;
    // "never to live here again": after an opener the tagger read as a
    // verb ("live" after "to"), a first part read as an adverb modifies it.
    const DictWordMetadata* part = meta(m[2]);
    if (opener && opener->pos_tag == UPOS::VERB && part && part->pos_tag == UPOS::ADV) return std::nullopt;
    if ((opener && opener->pos_tag == UPOS::ADV) ||
        (b && (b->pos_tag == UPOS::AUX || (b->verb && b->verb->is_auxiliary.value_or(false)))))
      return std::nullopt;
  }
  if (place_ == Place::AfterPossessive) {
    std::string lower;
    for (char32_t c : first) append_full_lowercase(lower, c == U'\u2019' ? U'\'' : c);
    if (lower == "let's" || lower == "that's") return std::nullopt;
  }
  const size_t a = place_ == Place::BeforeAuxiliaryVerb ? 0 : 2;
  const bool opens_unit = a == 0 && !preceding_word(context);
  if (reads_as_name(m[a], m[a + 2], opens_unit, source)) return std::nullopt;
  if (place_ != Place::BeforeAuxiliaryVerb && second_part_is_verb(m[a + 2], following_word(context), source))
    return std::nullopt;
  // "watching the sun set", "heard the door slam": after a verb of seeing,
  // hearing or letting, a noun and a bare verb are its object and what the
  // object does.
  if (place_ == Place::AfterDeterminerOrAdjective) {
    static const WordList perceives{"watch", "watched", "watches", "watching", "see",   "saw",     "seen",
                                    "sees",  "seeing",  "hear",    "heard",    "hears", "hearing", "feel",
                                    "felt",  "feels",   "feeling", "let",      "lets",  "letting"};
    const Token* before = preceding_word(context);
    const DictWordMetadata* second_part = meta(m[a + 2]);
    if (before && perceives.has_folded(token_chars(*before, source)) && second_part && second_part->verb &&
        second_part->verb->verb_form && has_flags(*second_part->verb->verb_form, VerbFormFlags::LEMMA))
      return std::nullopt;
  }
  // A second part read as a finite verb is the clause's verb after its
  // subject ("my car goes", "its hour is now"), not the end of a compound.
  if (const DictWordMetadata* second_part = meta(m[a + 2]);
      place_ != Place::BeforeAuxiliaryVerb && second_part &&
      (second_part->pos_tag == UPOS::VERB || second_part->pos_tag == UPOS::AUX) && second_part->verb &&
      second_part->verb->verb_form && has_flags(*second_part->verb->verb_form, VerbFormFlags::THIRD_PERSON_SINGULAR))
    return std::nullopt;
  // An auxiliary verb opens a verb phrase, not a compound ("may be done",
  // "must be thinking").
  const DictWordMetadata* first_part = meta(m[a]);
  if (first_part && first_part->verb && first_part->verb->is_auxiliary.value_or(false)) return std::nullopt;
  // A particle negates or marks the verb after it ("He that will not work
  // has no right"); it is never a compound's first part.
  if (first_part && first_part->pos_tag == UPOS::PART) return std::nullopt;
  // Nor is a word that is only an adverb: "the anxieties that are out there
  // right now" (but "a fledgeling super state" may read super as one).
  if (first_part && first_part->pos_tag == UPOS::ADV && !first_part->noun && !first_part->adjective)
    return std::nullopt;
  // A first part used as an adjective describes the noun: "a short list of
  // changes" is no "shortlist".
  if (first_part && first_part->pos_tag == UPOS::ADJ) return std::nullopt;
  // "the twelve months", "two pages": a number word counts the noun after
  // it; it is never a compound's first part.
  {
    static const WordSet numbers = WordSet::from_range(number_words_list());
    if (word_set_matches(numbers, m[a], source)) return std::nullopt;
  }
  // A compound's head is a noun: a second part read as an adverb ("Now here
  // is your sword") ends no compound.
  if (const DictWordMetadata* head = meta(m[a + 2]); head && head->pos_tag == UPOS::ADV) return std::nullopt;
  const std::optional<CharString> joined = mergeable_words_check(*merge_, m[a], m[a + 2], source);
  if (!joined) return std::nullopt;
  // A plural head closes up into the plural of the closed noun ("finger
  // prints", "fingerprints"); a closed word that is no such plural is a
  // word of its own ("bee stings" are no "beestings", the first milk).
  if (const DictWordMetadata* head = meta(m[a + 2]);
      head && head->noun && head->noun->is_plural.value_or(false) && !head->noun->is_singular.value_or(false)) {
    static const std::shared_ptr<const Dictionary> dictionary = curated_dictionary();
    const DictWordMetadata* closed_meta = dictionary->word_metadata(joined->view());
    if (closed_meta && !closed_meta->derived_from) return std::nullopt;
  }
  const Span span{m[a].span.start, m[a + 2].span.end};
  const Chars written = source.subspan(span.start, span.end - span.start);
  const std::string closed = joined->to_utf8();
  switch (place_) {
    case Place::AfterDeterminerOrAdjective:
      return lint_of(span, LintKind::WordChoice, kSecondLintPriority,
                     "Did you mean the closed compound noun \u201C" + closed + "\u201D?",
                     {case_copied(joined->view(), written)});
    case Place::BeforeAuxiliaryVerb:
      return lint_of(span, LintKind::WordChoice, kSecondLintPriority,
                     "The auxiliary verb \u201C" + chars_to_utf8(token_chars(m[4], source)) +
                         "\u201D implies the existence of the closed compound noun \u201C" + closed + "\u201D.",
                     {case_copied(joined->view(), written)});
    case Place::AfterPossessive: break;
  }
  return lint_of(span, LintKind::WordChoice, kSecondLintPriority,
                 "The possessive noun implies ownership of the closed compound noun \u201C" + closed + "\u201D.",
                 {Suggestion::replace_with(CharVec(joined->view().begin(), joined->view().end()))});
}

std::unique_ptr<Linter> compound_nouns_new(const RuleInputs&) {
  auto rule = std::make_unique<CompositeLinter>(kCompoundNounsDescription);
  rule->add(std::make_shared<CompoundNounPart>(Place::AfterDeterminerOrAdjective));
  rule->add(std::make_shared<CompoundNounPart>(Place::BeforeAuxiliaryVerb));
  rule->add(std::make_shared<CompoundNounPart>(Place::AfterPossessive));
  return rule;
}

constexpr RuleExample kCompoundNounsExamples[] = {
    {RuleExample::Corrects, "the bath room", "the bathroom"},
};

constexpr RuleRow kRows[] = {
    {"CompoundNouns", RuleMap::Plain, &compound_nouns_new, nullptr, kCompoundNounsDescription, SettingGroup::Compounds,
     kCompoundNounsExamples},
};

}  // namespace

std::span<const RuleRow> compound_nouns_rows() { return kRows; }

}  // namespace parsel
