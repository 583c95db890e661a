#include "engine/linting/style/discourse_markers.h"

#include "engine/base/char_string.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/match_rules.h"

namespace parsel {

namespace {

std::optional<UPOS> tag_of(const Token& token) {
  const DictWordMetadata* d = token.kind.word_metadata();
  return d ? d->pos_tag : std::nullopt;
}

// A word ending as nouns do ("redeclaration", "reassignment"): no verb,
// though the dictionary lacks it.
bool noun_ending(Chars word) {
  for (const char* ending : {"tion", "sion", "ment", "ness", "ity", "ism"})
    if (text_ends_with_folded(word, ending)) return true;
  return false;
}

// Whether a clause, a finite verb, follows in the sentence from `from`:
// "Hence the advice to prefer braces" and "thus producing a copy" go on
// with a phrase, which takes no comma. A word without data may be a verb,
// unless it ends as a noun does or is written with a capital inside the
// sentence, as a name is ("the custom among the Scythians").
bool clause_follows(Tokens sentence, size_t from, Chars source) {
  using F = VerbFormFlags;
  for (size_t i = from; i < sentence.size(); ++i) {
    if (!sentence[i].kind.is_word()) continue;
    const DictWordMetadata* d = sentence[i].kind.word_metadata();
    if (!d && noun_ending(span_content(sentence[i].span, source))) continue;
    if (!d && i > from) {
      const Chars word = span_content(sentence[i].span, source);
      if (!word.empty() && word[0] >= U'A' && word[0] <= U'Z') continue;
    }
    if (!d) return true;
    const std::optional<UPOS> tag = d->pos_tag;
    if (tag == UPOS::AUX) return true;
    if (tag != UPOS::VERB || !d->verb || !d->verb->verb_form) continue;
    const auto form = flag_bits(*d->verb->verb_form);
    if ((form & flag_bits(F::PRETERITE | F::THIRD_PERSON_SINGULAR | F::PAST)) != 0) return true;
    const bool after_to = i >= 2 && sentence[i - 1].kind.is_whitespace() && sentence[i - 2].kind.is_word() &&
                          chars_eq_str(span_content(sentence[i - 2].span, source), "to");
    if ((form & flag_bits(F::LEMMA)) != 0 && !after_to) return true;
  }
  return false;
}

// "Thus is the plaster as wide", "Thus was he justified": a form of be or
// "did" straight after the marker, its subject after it, opens an inversion
// the marker belongs to; a comma would break it. "Therefore do not go" (an
// order), "Therefore, is it sound?" (a question) and "Therefore hath he
// mercy" (a main verb, which an old text may set first) keep it.
bool opens_inversion(Tokens sentence, size_t verb, Chars source) {
  if (verb + 2 >= sentence.size() || !sentence[verb].kind.is_word() || !sentence[verb + 1].kind.is_whitespace())
    return false;
  if (!chars_eq_any_str(span_content(sentence[verb].span, source), {"is", "was", "are", "were", "did"})) return false;
  for (size_t i = sentence.size(); i-- > verb;) {
    if (sentence[i].kind.is_whitespace()) continue;
    if (sentence[i].kind.is_punctuation_kind(PunctuationKind::Question)) return false;
    break;
  }
  const DictWordMetadata* d = sentence[verb + 2].kind.word_metadata();
  if (!d) return false;
  return d->determiner || (d->pronoun && flag_true(d->pronoun->is_subject) && !flag_true(d->pronoun->is_object));
}

// "Thus it was that Rincewind came": the marker opens a cleft sentence,
// "it" and a form of be before "that", whose set order takes no comma.
bool opens_cleft(Tokens sentence, size_t it, Chars source) {
  if (it + 4 >= sentence.size() || !sentence[it + 1].kind.is_whitespace() || !sentence[it + 3].kind.is_whitespace())
    return false;
  return chars_eq_ignore_ascii_case(span_content(sentence[it].span, source), std::string_view("it")) &&
         chars_eq_any_str(span_content(sentence[it + 2].span, source), {"is", "was"}) &&
         chars_eq_str(span_content(sentence[it + 4].span, source), "that");
}

}  // namespace

std::optional<Lint> discourse_marker_check(const Expr& marker_pattern, Tokens sentence, Chars source) {
  size_t first_word = sentence.size();
  for (size_t i = 0; i < sentence.size(); ++i)
    if (sentence[i].kind.is_word()) {
      first_word = i;
      break;
    }
  if (first_word == sentence.size()) return std::nullopt;
  const MatchSpan m = marker_pattern.run(first_word, sentence, source);
  if (!m || m->end < m->start + 2) return std::nullopt;
  // "Instead of using it, ...": a preposition after the marker, even one the
  // tagger read otherwise, makes it part of a phrase, not a marker.
  if (const DictWordMetadata* next = sentence[m->end - 1].kind.word_metadata(); next && next->preposition)
    return std::nullopt;
  // "Alternatively (and likely) the ...": a bracketed aside right after the
  // marker sets it off already; a comma before the bracket would be wrong.
  if (sentence[m->end - 1].kind.is_punctuation_kind(PunctuationKind::OpenRound)) return std::nullopt;
  // "Therefore ... in the Old Silurian Period": a pause marked after the
  // marker (an ellipsis, a dash) sets it off already.
  if (sentence[m->end - 1].kind.is_punctuation_kind(PunctuationKind::Ellipsis) ||
      sentence[m->end - 1].kind.is_punctuation_kind(PunctuationKind::Period) ||
      sentence[m->end - 1].kind.is_punctuation_kind(PunctuationKind::EmDash) ||
      sentence[m->end - 1].kind.is_punctuation_kind(PunctuationKind::EnDash) ||
      // "for example : `f()`", "however ; it": a colon or semicolon spaced
      // off after the marker sets it off too; a comma before it would be a
      // second mark.
      sentence[m->end - 1].kind.is_punctuation_kind(PunctuationKind::Colon) ||
      sentence[m->end - 1].kind.is_punctuation_kind(PunctuationKind::Semicolon))
    return std::nullopt;
  const TokenSpan marker{m->start, m->end - 2};
  // "Notwithstanding any other provision": the preposition before its object;
  // before a subject pronoun ("Notwithstanding we have well done") a clause
  // follows, and the word is the marker. A pronoun of either case ("ye",
  // "it") is the clause's subject when a verb follows it.
  const Token& next = sentence[m->end - 1];
  const std::optional<UPOS> next_tag = tag_of(next);
  const DictWordMetadata* next_data = next.kind.word_metadata();
  const auto verb_after = [&] {
    if (m->end + 1 >= sentence.size() || !sentence[m->end].kind.is_whitespace()) return false;
    const std::optional<UPOS> tag = tag_of(sentence[m->end + 1]);
    return tag == UPOS::VERB || tag == UPOS::AUX;
  };
  const bool subject = next_data && next_data->pronoun && flag_true(next_data->pronoun->is_subject) &&
                       (!flag_true(next_data->pronoun->is_object) || verb_after());
  if (chars_eq_str(span_content(sentence[m->end - 3].span, source), "notwithstanding") && next_tag && !subject &&
      (*next_tag == UPOS::DET || *next_tag == UPOS::NOUN || *next_tag == UPOS::PROPN || *next_tag == UPOS::NUM ||
       *next_tag == UPOS::PRON))
    return std::nullopt;
  // "hence" and "thus" also lead a bare phrase ("hence the name").
  const Chars last = span_content(sentence[m->end - 3].span, source);
  if ((chars_eq_str(last, "hence") || chars_eq_str(last, "thus")) && !clause_follows(sentence, m->end - 1, source))
    return std::nullopt;
  if ((chars_eq_str(last, "thus") || chars_eq_str(last, "therefore")) && opens_inversion(sentence, m->end - 1, source))
    return std::nullopt;
  if (chars_eq_any_str(last, {"thus", "hence", "therefore"}) && opens_cleft(sentence, m->end - 1, source))
    return std::nullopt;
  if (marker.start >= marker.end) return std::nullopt;
  const auto bounds = token_span_bounds(span_tokens(marker, sentence));
  if (!bounds) return std::nullopt;
  Lint lint;
  lint.span = *bounds;
  lint.lint_kind = LintKind::Punctuation;
  lint.priority = kFirstLintPriority;
  lint.message = "Discourse markers at the beginning of a sentence should be followed by a comma.";
  lint.suggestions.push_back(Suggestion::insert_after({U','}));
  return lint;
}

}  // namespace parsel
