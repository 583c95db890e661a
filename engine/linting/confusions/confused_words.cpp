/*
 * Finds a wrong word by the short phrase around it and proposes the right one. A factory builds a
 * pattern that includes enough context to make the mistake recognisable, and its body then narrows
 * the lint to the part that must change, often a single token of the match. Where the wrong word
 * can stand at different places, the body searches the matched tokens for it instead of relying on
 * position. Most of the rules work chunk by chunk through a shared kind of factory; the web
 * scraping rule works on sentences and returns a full linter. The row table at the end joins
 * factories, descriptions, settings groups and examples.
 */
#include "engine/linting/confusions/confused_words.h"

#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/quantity_patterns.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// The index of the only matched token reading one of the words.
std::optional<size_t> only_token_reading(const Match& m, std::span<const std::string_view> words) {
  // An empty result means either that no token reads one of the words or that more than one does.
  // Callers treat both as no lint, since with two candidates they could not tell which to change.
  std::optional<size_t> found;
  for (size_t i = 0; i < m.size(); ++i) {
    if (!text_equals_one_of(m.text(i), words)) continue;
    if (found) return std::nullopt;
    found = i;
  }
  return found;
}

// ApartFrom

constexpr std::string_view kApartFromDescription = "Flags the misspelling `apart form` and suggests `apart from`.";

// Replaces only the last token, "form", so "Apart" keeps its capital. The subtraction relies on
// the match not being empty, which the two-word pattern guarantees.
std::optional<Lint> apart_from_body(const Match& m) {
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::WordChoice, kSecondLintPriority, "Use `from` to spell `apart from`.",
                 {case_copied("from", m.text(last))});
}

std::shared_ptr<const ExprLinter> apart_from_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr().then_spaced_words({"apart", "form"})), &apart_from_body, kApartFromDescription);
}

// ChangeTack

constexpr std::string_view kChangeTackDescription =
    "Locates errors in the idioms `to change tack` and `change of tack` to convey the correct meaning of altering "
    "one's course or strategy.";

// Each alternative of the pattern ends in the wrong word, so the last token is the one to replace,
// whatever stands before it: "change of tact" and "different tact" both change only "tact".
std::optional<Lint> change_tack_body(const Match& m) {
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Eggcorn, kFirstLintPriority,
                 "A change in direction or approach is a change of `tack`. Not `tact` (or `tacks` or `tacts`).",
                 {case_copied("tack", m.text(last))});
}

std::shared_ptr<const ExprLinter> change_tack_new(const RuleInputs&) {
  std::vector<SequenceExpr> verb_forms;
  // First form: the verb alone or with a possessive, as in "change tact" or "changed their tact".
  // "it's" is accepted beside the possessives, so "change it's tact" is caught too.
  verb_forms.push_back(SequenceExpr()
                           .then_word_set_of({"change", "changes", "changing", "changed"})
                           .then_optional(SequenceExpr().then_whitespace().then_first_of(
                               expr_list(SequenceExpr().then(possessive_determiner_step()), WordExpr("it's")))));
  // Second form, for "change of tact". There the first form would also match, but only "change",
  // and the pattern would then meet "of" where it wants the wrong word. Taking the longest form
  // avoids that.
  verb_forms.push_back(SequenceExpr()
                           .then_word_set_of({"change", "changes", "changing"})
                           .then_whitespace()
                           .then_word_expr(WordExpr("of")));
  ExprList alternatives;
  alternatives.push_back(box(SequenceExpr()
                                 .then_longest_of_seqs(std::move(verb_forms))
                                 .then_whitespace()
                                 .then_word_set_of({"tact", "tacks", "tacts"})));
  // Only "tact" is listed after "different", because "different tacks" is ordinary English.
  alternatives.push_back(box(SequenceExpr().then_spaced_words({"different", "tact"})));
  return body_rule(box(FirstOfExpr(std::move(alternatives))), &change_tack_body, kChangeTackDescription);
}

// ExpandPeople

constexpr std::string_view kExpandPeopleDescription =
    "Expands the abbreviation `ppl` to the full word `people` for clarity.";

std::optional<Lint> expand_people_body(const Match& m) {
  return lint_of(m.whole_span(), LintKind::Style, kDefaultLintPriority, "Use `people` instead of `ppl`.",
                 {case_copied("people", m.whole_text())});
}

std::shared_ptr<const ExprLinter> expand_people_new(const RuleInputs&) {
  // ExactCase limits the rule to the lower-case spelling, so a capitalised "PPL" is not expanded.
  return body_rule(box(WordExpr("ppl", WordCaseMode::ExactCase)), &expand_people_body, kExpandPeopleDescription);
}

// SummarySummery

constexpr std::string_view kSummaryDescription = "Checks for the common confusion between `summary` and `summery`.";

// Turns either word into the other by swapping its fifth letter, so one body serves the patterns
// for both directions. "Summery" has "e" at index 4 and becomes "Summary"; "SUMMARY" has "A" there
// and becomes "SUMMERY".
std::optional<Lint> summary_summery_body(const Match& m) {
  static constexpr std::string_view kWords[] = {"summary", "summery"};
  const std::optional<size_t> at = only_token_reading(m, kWords);
  if (!at) return std::nullopt;
  // Works on a copy of the matched text, so the letters around the swapped one keep their case and
  // no case copying is needed afterwards. The length test protects the index 4 below.
  CharVec text = chars_of(m.text(*at));
  if (text.size() <= 4) return std::nullopt;
  char32_t& fifth = text[4];
  switch (fifth) {
    case U'a': fifth = U'e'; break;
    case U'e': fifth = U'a'; break;
    case U'A': fifth = U'E'; break;
    case U'E': fifth = U'A'; break;
    default: return std::nullopt;
  }
  return lint_of(m[*at].span, LintKind::Spelling, kDefaultLintPriority,
                 "Did you mean `summery` (relating to summer) or `summary` (brief statement)?",
                 {Suggestion::replace_with(std::move(text))});
}

// The context decides which word is wrong: "summary" before a dress should be "summery", while
// "summery" after "executive" or "financial", or before one of the listed words, should be
// "summary". Either word on its own never matches.
std::shared_ptr<const ExprLinter> summary_summery_new(const RuleInputs&) {
  static constexpr std::string_view kPrepositions[] = {"about", "above", "below", "by", "for",
                                                       "in",    "into",  "of",    "to", "with"};
  static constexpr std::string_view kScreenWords[] = {
      "box",    "boxes",  "div",     "control", "controls", "element", "elements", "field",
      "fields", "log",    "logs",    "object",  "objects",  "page",    "pages",    "row",
      "rows",   "screen", "screens", "section", "sections", "tab",     "tabs"};
  // Prepositions and screen words share one set because both follow the noun, as in "summery of"
  // and "summery page".
  WordSet after_summery = WordSet::from_range(kPrepositions);
  for (std::string_view w : kScreenWords) after_summery.add(w);
  ExprList alternatives;
  alternatives.push_back(
      box(SequenceExpr().then_word_expr(WordExpr("summary")).then_whitespace().then_word_set_of({"dress", "dresses"})));
  alternatives.push_back(box(SequenceExpr()
                                 .then_word_set_of({"executive", "financial"})
                                 .then_whitespace()
                                 .then_word_expr(WordExpr("summery"))));
  // A hyphen is accepted as well as whitespace here, so "summery-page" is found too.
  alternatives.push_back(box(SequenceExpr()
                                 .then_word_expr(WordExpr("summery"))
                                 .then_whitespace_or_hyphen()
                                 .then_word_set(std::move(after_summery))));
  return body_rule(box(FirstOfExpr(std::move(alternatives))), &summary_summery_body, kSummaryDescription);
}

// WebScraping

constexpr std::string_view kWebScrapingDescription = "Corrects `scrapping` the web to `scraping`.";
constexpr std::string_view kScrapForms[] = {"scrap", "scrapped", "scraps", "scrapping"};
// Kept apart from the verb forms because these count only when joined to "web". The pattern that
// looks for web content further on uses the verb forms alone.
constexpr std::string_view kScrapperForms[] = {"scrapper", "scrappers"};

// scrap -> scrape, scraps -> scrapes; otherwise the doubled p goes:
// scrapped -> scraped, scrappers -> scrapers.
CharVec fixed_scrap_form(Chars word) {
  // Keeps the first five letters, "scrap", then rebuilds the ending. "scraps" has six letters and
  // becomes "scrap" + "e" + "s"; "scrapping" has nine, so index 5, the second "p", is skipped and
  // "ing" is added, giving "scraping". A word under five letters comes back unchanged, which keeps
  // the iterators in range.
  CharVec out;
  if (word.size() < 5) return chars_of(word);
  out.assign(word.begin(), word.begin() + 5);
  // With exactly five letters nothing is left to append after the "e", so "scrap" becomes
  // "scrape".
  if (word.size() == 5 || word.size() == 6) {
    out.push_back(U'e');
    out.insert(out.end(), word.begin() + 5, word.end());
  } else {
    out.insert(out.end(), word.begin() + 6, word.end());
  }
  return out;
}

// Tells the pattern's alternatives apart by the first letter of the match: "s" is a verb with web
// content after it, "w" is a compound starting with "web", either closed or in two parts.
std::optional<Lint> web_scraping_body(const Match& m) {
  const Chars first = m.text(0);
  if (first.empty()) return std::nullopt;
  static constexpr std::string_view kMessage =
      "`Scrap` means `discard`. The word for gathering information from websites is `scrape`.";
  const char32_t initial = ascii_lower(first[0]);
  if (initial == U's') {
    // The match may run on for several words up to the web content, as in "scrapping the web", but
    // only the verb is underlined and replaced.
    const CharVec fixed = fixed_scrap_form(first);
    return lint_of(m[0].span, LintKind::Eggcorn, kDefaultLintPriority, std::string(kMessage),
                   {case_copied(Chars(fixed.data(), fixed.size()), first)});
  }
  if (initial != U'w') return std::nullopt;
  CharVec text;
  // One token means the closed form: "webscrapping" is split after its third letter, the rest is
  // corrected to "scraping" and the halves are joined again.
  if (m.size() == 1) {
    if (first.size() < 3) return std::nullopt;
    text.assign(first.begin(), first.begin() + 3);
    const CharVec rest = fixed_scrap_form(first.subspan(3));
    text.insert(text.end(), rest.begin(), rest.end());
  } else if (m.size() == 3) {
    const CharVec rest = fixed_scrap_form(m.text(2));
    // The middle token is put back as typed, so "web-scrapping" keeps its hyphen and "web
    // scrapping" its space.
    text = joined({m.text(0), m.text(1), Chars(rest.data(), rest.size())});
  } else {
    return std::nullopt;
  }
  return lint_of(m.whole_span(), LintKind::Eggcorn, kDefaultLintPriority, std::string(kMessage),
                 {case_copied(Chars(text.data(), text.size()), m.whole_text())});
}

// Registers one word in both of its compound shapes: "scrapping" adds "webscrapping" to the closed
// set, and "web", whitespace or hyphen, "scrapping" to the list. Both containers are filled
// through references, so the calls must come before the factory moves them into the pattern.
void web_scraping_add_word(std::string_view word, WordSet& closed, ExprList& spaced) {
  const std::string compound = "web" + std::string(word);
  if (!closed.contains(compound)) closed.add(compound);
  spaced.push_back(box(SequenceExpr().then_word("web").then_whitespace_or_hyphen().then_word(word)));
}

std::unique_ptr<Linter> web_scraping_new(const RuleInputs&) {
  // The words that may not be skipped on the way from the verb to the web content. The set built
  // further down for the end of the pattern holds the same words, and the two lists have to stay
  // in step: a word present only in that set could be taken as filler by the gap.
  static const WordList kWebContent{"article",   "articles", "content", "doc",  "docs",        "document",
                                    "documents", "dom",      "html",    "info", "information", "page",
                                    "pages",     "site",     "sites",   "text", "web",         "webpage",
                                    "webpages",  "website",  "websites"};
  WordSet closed;
  ExprList spaced;
  for (std::string_view w : kScrapForms) web_scraping_add_word(w, closed, spaced);
  for (std::string_view w : kScrapperForms) web_scraping_add_word(w, closed, spaced);
  ExprList joined_forms;
  joined_forms.push_back(box(std::move(closed)));
  joined_forms.push_back(box(FirstOfExpr(std::move(spaced))));
  WordSet content;
  for (std::string_view w : {"article", "articles", "content", "doc",         "docs",     "document", "documents",
                             "dom",     "html",     "info",    "information", "page",     "pages",    "site",
                             "sites",   "text",     "web",     "webpage",     "webpages", "website",  "websites"})
    content.add(w);
  ExprList alternatives;
  alternatives.push_back(box(FirstOfExpr(std::move(joined_forms))));
  // The verb, any number of other words, then a web word. In "scrapping the web" the gap takes
  // "the " and the final set takes "web"; in "scrap websites" the gap is empty. Each skipped word
  // must be followed by whitespace, so a comma in between ends the attempt.
  alternatives.push_back(box(SequenceExpr()
                                 .then_word_set(WordSet::from_range(kScrapForms))
                                 .then_whitespace()
                                 .then_zero_or_more(SequenceExpr().then_word_not_in_list(kWebContent).then_whitespace())
                                 .then_word_set(std::move(content))));
  return body_unit_rule(box(FirstOfExpr(std::move(alternatives))), &web_scraping_body, kWebScrapingDescription,
                        RuleUnit::Sentence);
}

// FallBelow

constexpr std::string_view kFallBelowDescription = "Flags redundant usage of `below` after fall distances.";

// Removes "below" after a fall distance. It is looked up by its text because it is not always the
// last token: the match may go on to a following "and".
std::optional<Lint> fall_below_body(const Match& m) {
  static constexpr std::string_view kBelow[] = {"below"};
  const std::optional<size_t> at = only_token_reading(m, kBelow);
  if (!at) return std::nullopt;
  const Span word = m[*at].span;
  // Widens the span by one character to the left so that the space goes along with the word: "fell
  // 10 feet below." becomes "fell 10 feet." and not "fell 10 feet .". The test keeps the start
  // from going below zero.
  const Span span{word.start > 0 ? word.start - 1 : word.start, word.end};
  return lint_of(span, LintKind::Usage, kDefaultLintPriority,
                 "The word below is unnecessary here. Consider dropping it or specifying what the subject fell below.",
                 {Suggestion::remove()});
}

std::shared_ptr<const ExprLinter> fall_below_new(const RuleInputs&) {
  ExprList distance;
  // The distance may be written in digits or spelled out.
  distance.push_back(box(SequenceExpr().then(number_step())));
  distance.push_back(box(SpelledNumberExpr()));
  // "below" is redundant only when nothing follows for it to refer to, so the match needs the end
  // anchor or " and" after it. "fell 10 feet below the ledge" meets neither and is left alone.
  ExprList ending;
  ending.push_back(end_anchor_step());
  ending.push_back(box(SequenceExpr().then_whitespace().then_word_expr(WordExpr("and"))));
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"fall", "fallen", "falling", "falls", "fell"})
                           .then_whitespace()
                           .then_first_of(std::move(distance))
                           .then_whitespace()
                           .then_word_set_of({"feet", "meters", "metres"})
                           .then_whitespace()
                           .then_word_expr(WordExpr("below"))
                           .then_first_of(std::move(ending))),
                   &fall_below_body, kFallBelowDescription);
}

// AndTheLike

constexpr std::string_view kAndTheLikeDescription = "Corrects mistakes in `and the like` and `or the like`.";

std::optional<Lint> and_the_like_body(const Match& m) {
  if (m.size() < 2) return std::nullopt;
  const Chars first = m.text(0);
  // The first letter is enough to choose: "and" and the mistyped "an" both start with "a" and
  // yield "and", which leaves "or" as the other word the pattern allows.
  const std::string_view conjunction = (!first.empty() && ascii_lower(first[0]) == U'a') ? "and" : "or";
  const CharVec conj = chars_of(conjunction);
  const CharVec rest = chars_of(std::string_view("the like"));
  // Rebuilds the phrase around the writer's own whitespace, token 1, and drops whatever followed
  // it: "and the alike" becomes "and" + " " + "the like".
  const CharVec text = joined({Chars(conj.data(), conj.size()), m.text(1), Chars(rest.data(), rest.size())});
  return lint_of(m.whole_span(), LintKind::Usage, kDefaultLintPriority,
                 "If you intended the idiom meaning `similar things`, the correct form is with `the like`.",
                 {case_copied(Chars(text.data(), text.size()), m.whole_text())});
}

// The first part matches broadly and the second removes what is already acceptable, so both must
// hold for a lint.
std::shared_ptr<const ExprLinter> and_the_like_new(const RuleInputs&) {
  // Endings that are left alone after "and" or "or": the idiom itself, and a bare "like" or
  // "likes", which can be an ordinary verb as in "and likes". "and the likes" fits neither and is
  // reported.
  ExprList correct;
  correct.push_back(box(fixed_phrase_from_str("the like")));
  correct.push_back(box(WordSet{"like", "likes"}));
  ExprList parts;
  parts.push_back(box(SequenceExpr()
                          .then_word_set_of({"and", "or", "an"})
                          .then_whitespace()
                          .then_optional(SequenceExpr().then_word("the").then_whitespace())
                          .then_word_set_of({"alike", "alikes", "like", "likes"})));
  // The veto lists only "and" and "or", so a phrase starting with "an", such as "an the like", is
  // reported even though its ending is right.
  parts.push_back(box(SequenceExpr().then_unless_seq(
      SequenceExpr().then_word_set_of({"and", "or"}).then_whitespace().then_first_of(std::move(correct)))));
  return body_rule(box(AllOfExpr(std::move(parts))), &and_the_like_body, kAndTheLikeDescription);
}

constexpr RuleExample kAndTheLikeExamples[] = {
    {RuleExample::Corrects, "and the alike", "and the like"},
};
constexpr RuleExample kApartFromExamples[] = {
    {RuleExample::Corrects, "Apart form the cost, it works.", "Apart from the cost, it works."},
};
constexpr RuleExample kChangeTackExamples[] = {
    {RuleExample::Corrects, "change of tact", "change of tack"},
};
constexpr RuleExample kFallBelowExamples[] = {
    {RuleExample::Corrects, "The rock fell 10 feet below.", "The rock fell 10 feet."},
};
constexpr RuleExample kSummarySummeryExamples[] = {
    {RuleExample::Corrects, "The summery of the report is short.", "The summary of the report is short."},
};
constexpr RuleExample kWebScrapingExamples[] = {
    {RuleExample::Corrects, "scrapping the web", "scraping the web"},
};

constexpr RuleExample kExpandPeopleExamples[] = {
    {RuleExample::Corrects, "Some ppl left early.", "Some people left early."},
};

// A row fills one of the two factory fields and leaves the other null. WebScraping uses the third,
// with RuleMap::Plain, because its factory returns a whole linter; the rest use the fourth with
// RuleMap::Chunk. SummarySummery spells out RuleState::On only so that its display name can
// follow, as the fields are positional.
constexpr RuleRow kRows[] = {
    {"AndTheLike", RuleMap::Chunk, nullptr, &and_the_like_new, kAndTheLikeDescription, SettingGroup::Misc,
     kAndTheLikeExamples},
    {"ApartFrom", RuleMap::Chunk, nullptr, &apart_from_new, kApartFromDescription, SettingGroup::Misc,
     kApartFromExamples},
    {"ChangeTack", RuleMap::Chunk, nullptr, &change_tack_new, kChangeTackDescription, SettingGroup::WordChoice,
     kChangeTackExamples},
    {"ExpandPeople", RuleMap::Chunk, nullptr, &expand_people_new, kExpandPeopleDescription, SettingGroup::Numbers,
     kExpandPeopleExamples},
    {"FallBelow", RuleMap::Chunk, nullptr, &fall_below_new, kFallBelowDescription, SettingGroup::WordChoice,
     kFallBelowExamples},
    {"SummarySummery", RuleMap::Chunk, nullptr, &summary_summery_new, kSummaryDescription, SettingGroup::Spelling,
     kSummarySummeryExamples, RuleState::On, "Summary / Summery"},
    {"WebScraping", RuleMap::Plain, &web_scraping_new, nullptr, kWebScrapingDescription, SettingGroup::WordChoice,
     kWebScrapingExamples},
};

}  // namespace

// The rows have static storage, so the returned view does not dangle.
std::span<const RuleRow> confused_words_rows() { return kRows; }

}  // namespace parsel
