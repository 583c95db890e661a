#include "engine/linting/spelling/spelling_checks.h"

#include <algorithm>
#include <climits>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/case_mapping.h"
#include "engine/base/char_string.h"
#include "engine/document/document.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/indefinite_article.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/name_neighbours.h"
#include "engine/linting/kit/old_register.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/suggestion_builders.h"
#include "engine/linting/kit/token_searches.h"
#include "engine/spell/attribute_list.h"
#include "engine/spell/curated_word_map.h"
#include "engine/spell/orthography.h"
#include "common/utf8.h"
#include "engine/text/word_id.h"

namespace parsel {

namespace {

// Equal with A-Z folded.
bool folded_equal(char32_t a, char32_t b) { return ascii_lower(a) == ascii_lower(b); }

bool has_vowel(Chars text) { return std::any_of(text.begin(), text.end(), is_ascii_vowel); }

bool has_t(Chars text) {
  return std::any_of(text.begin(), text.end(), [](char32_t c) { return c == U't' || c == U'T'; });
}
bool has_th(Chars text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (ascii_lower(text[i]) == U't' && ascii_lower(text[i + 1]) == U'h') return true;
  return false;
}

// `longer` with its character at `k` removed equals `shorter`.
bool equal_without(Chars longer, Chars shorter, size_t k, bool exact) {
  for (size_t i = 0; i < shorter.size(); ++i) {
    const char32_t a = longer[i < k ? i : i + 1];
    if (exact ? a != shorter[i] : !folded_equal(a, shorter[i])) return false;
  }
  return true;
}

// The longer word is the shorter with one `extra` added right after a
// `after` (colour/color, travelling/traveling).
bool one_extra_after(Chars a, Chars b, char32_t after, char32_t extra) {
  if (a.size() == b.size() + 1) std::swap(a, b);
  if (b.size() != a.size() + 1) return false;
  for (size_t k = 1; k < b.size(); ++k)
    if (ascii_lower(b[k]) == extra && ascii_lower(b[k - 1]) == after && equal_without(b, a, k, false)) return true;
  return false;
}

// The positions where two words of one length differ, A-Z folded.
std::vector<size_t> folded_differences(Chars a, Chars b) {
  std::vector<size_t> out;
  for (size_t i = 0; i < a.size(); ++i)
    if (!folded_equal(a[i], b[i])) out.push_back(i);
  return out;
}

bool one_letter_variant(Chars w, Chars c) {
  if (w.size() != c.size() || !folded_equal(w[0], c[0])) return false;
  const std::vector<size_t> at = folded_differences(w, c);
  if (at.size() != 1) return false;
  const char32_t x = ascii_lower(w[at[0]]), y = ascii_lower(c[at[0]]);
  static constexpr std::pair<char32_t, char32_t> kPairs[] = {{U's', U'z'}, {U'z', U's'}, {U's', U'c'},
                                                             {U'k', U'c'}, {U'c', U'k'}, {U'c', U's'}};
  return std::find(std::begin(kPairs), std::end(kPairs), std::pair{x, y}) != std::end(kPairs);
}

bool ey_ay_variant(Chars w, Chars c) {
  if (w.size() != c.size()) return false;
  const std::vector<size_t> at = folded_differences(w, c);
  if (at.size() != 1 || at[0] + 1 >= w.size() || ascii_lower(w[at[0] + 1]) != U'y') return false;
  const char32_t x = ascii_lower(w[at[0]]), y = ascii_lower(c[at[0]]);
  return (x == U'e' && y == U'a') || (x == U'a' && y == U'e');
}

bool ie_ei_swap(Chars w, Chars c) {
  if (w.size() != c.size()) return false;
  const std::vector<size_t> at = folded_differences(w, c);
  if (at.size() != 2 || at[1] != at[0] + 1) return false;
  const char32_t w0 = ascii_lower(w[at[0]]), w1 = ascii_lower(w[at[1]]);
  const char32_t c0 = ascii_lower(c[at[0]]), c1 = ascii_lower(c[at[1]]);
  return ((w0 == U'i' && w1 == U'e') || (w0 == U'e' && w1 == U'i')) && c0 == w1 && c1 == w0;
}

bool er_re_ending(Chars w, Chars c) {
  const size_t n = w.size();
  if (n != c.size() || n < 5) return false;
  for (size_t i = 0; i + 2 < n; ++i)
    if (!folded_equal(w[i], c[i])) return false;
  const char32_t a = ascii_lower(w[n - 2]), b = ascii_lower(w[n - 1]);
  const char32_t x = ascii_lower(c[n - 2]), y = ascii_lower(c[n - 1]);
  return (a == U'e' && b == U'r' && x == U'r' && y == U'e') || (a == U'r' && b == U'e' && x == U'e' && y == U'r');
}

}  // namespace

int32_t suggestion_score(Chars w, const FuzzyMatchResult& candidate) {
  const Chars c = candidate.word;
  const size_t n = w.size(), m = c.size();
  if (n == 0 || m == 0) return INT32_MAX;
  const int32_t d = candidate.edit_distance;
  int32_t s = 10 * d;
  if (folded_equal(w[0], c[0])) s -= 10;
  if (w[n - 1] == U's' && c[m - 1] == U's') s -= 5;
  const DictWordMetadata* data = candidate.metadata;
  if (n == m + 1) {
    const auto k = std::find_if(w.begin(), w.end(), is_typed_apostrophe);
    if (k != w.end() && equal_without(w, c, size_t(k - w.begin()), true)) s -= 8;
  } else if (m == n + 1 && data && intersects(data->orth_info, OrthographyFlags::APOSTROPHE)) {
    const auto k = std::find_if(c.begin(), c.end(), is_typed_apostrophe);
    if (k != c.end() && equal_without(c, w, size_t(k - c.begin()), true)) s -= 8;
  }
  if (data && data->common && !data->derived_from) s -= 4;
  if (std::count(c.begin(), c.end(), U'\'') == 1) s -= 5;
  const bool t_for_th = has_t(w) && has_th(c);
  if (t_for_th) s -= 6;
  if (!has_vowel(w) && !has_vowel(c)) s += 10;
  if (d == 1 && (one_letter_variant(w, c) || one_extra_after(w, c, U'o', U'u') || one_extra_after(w, c, U'l', U'l') ||
                 ey_ay_variant(w, c) || t_for_th))
    s -= 6;
  if (d > 2) return s;
  if (ie_ei_swap(w, c)) s -= 11;
  if (er_re_ending(w, c)) s -= 15;
  return s;
}

namespace {

// SpellCheck

constexpr std::string_view kSpellCheckDescription = "Looks and provides corrections for misspelled words.";

// Suggestion lists by the word's exact characters; the least recently used
// entry goes when the cache is full.
class SuggestionCache {
 public:
  explicit SuggestionCache(size_t capacity) : capacity_(capacity) {}
  const std::vector<CharVec>* find(const std::u32string& word) {
    const auto it = index_.find(word);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }
  void put(std::u32string word, std::vector<CharVec> suggestions) {
    if (index_.size() >= capacity_) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    order_.emplace_front(word, std::move(suggestions));
    index_.emplace(std::move(word), order_.begin());
  }

 private:
  using Entry = std::pair<std::u32string, std::vector<CharVec>>;
  size_t capacity_;
  std::list<Entry> order_;
  std::unordered_map<std::u32string, std::list<Entry>::iterator> index_;
};

class SpellCheck final : public Linter {
 public:
  SpellCheck(DictionaryHandle dictionary, DialectFlags dialect)
      : dictionary_(std::move(dictionary)), dialect_(dialect), cache_(10000) {}

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Chars source = document.chars();
    for (const Token& token : document.token_slice()) {
      if (!token.kind.is_word()) continue;
      const Chars w = token_chars(token, source);
      if (is_laughter(w) || accepted(token, w)) continue;
      std::vector<CharVec> suggestions = suggestions_for(w);
      if (!w.empty() && is_upper_letter(w[0])) {
        for (CharVec& s : suggestions) {
          if (s.empty() || std::any_of(s.begin() + 1, s.end(), is_upper_letter)) continue;
          const CaseMapped upper = char_to_upper_full(s[0]);
          if (upper.size > 0) s[0] = upper.chars[0];
        }
      }
      std::string message =
          suggestions.size() == 1
              ? "Did you mean `" + chars_to_utf8(Chars(suggestions[0].data(), suggestions[0].size())) + "`?"
              : "Did you mean to spell `" + chars_to_utf8(w) + "` this way?";
      std::vector<Suggestion> replacements;
      for (CharVec& s : suggestions) replacements.push_back(Suggestion::replace_with(std::move(s)));
      lints.push_back(
          lint_of(token.span, LintKind::Spelling, kSecondLintPriority, std::move(message), std::move(replacements)));
    }
    if (!lints.empty()) pattern_match_spans(plural_marker_pattern(), document, lints);
    return lints;
  }
  std::string_view description() const override { return kSpellCheckDescription; }

 private:
  bool accepted(const Token& token, Chars w) const {
    const DictWordMetadata* data = meta(token);
    if (!data || !dialect_flags_allow(data->dialects, dialect_)) return false;
    return dictionary_->contains_exact_word(w) || dictionary_->contains_exact_word(lowercase_chars(w).chars);
  }

  std::vector<CharVec> suggestions_for(Chars w) {
    std::u32string key(w.begin(), w.end());
    if (const std::vector<CharVec>* cached = cache_.find(key)) return *cached;
    std::vector<CharVec> kept;
    for (uint8_t distance = 2; distance <= 4 && kept.empty(); ++distance) {
      std::vector<FuzzyMatchResult> candidates = dictionary_->fuzzy_match(w, distance, 200);
      std::vector<std::pair<int32_t, size_t>> order;
      for (size_t i = 0; i < candidates.size(); ++i) order.emplace_back(suggestion_score(w, candidates[i]), i);
      std::stable_sort(order.begin(), order.end());
      for (const auto& [score, i] : order) {
        const DictWordMetadata* data = dictionary_->word_metadata(candidates[i].word);
        if (data && !dialect_flags_allow(data->dialects, dialect_)) continue;
        kept.emplace_back(candidates[i].word.begin(), candidates[i].word.end());
        if (kept.size() == 3) break;
      }
    }
    cache_.put(std::move(key), kept);
    return kept;
  }

  DictionaryHandle dictionary_;
  DialectFlags dialect_;
  SuggestionCache cache_;
};

std::unique_ptr<Linter> spell_check_new(const RuleInputs& inputs) {
  return std::make_unique<SpellCheck>(inputs.dictionary ? inputs.dictionary : curated_dictionary(), inputs.dialect);
}

// SplitWords

constexpr std::string_view kSplitWordsDescription = "Finds missing spaces in improper compound words.";

const DictWordMetadata* common_word(const Dictionary& dictionary, Chars part) {
  const DictWordMetadata* data = dictionary.word_metadata(part);
  return data && data->common ? data : nullptr;
}

// An adverb that is an adjective too ("full", "well") is a content word: the
// run-together "powerfull" is a slip for "powerful", not "power full".
bool function_word(const DictWordMetadata& data, size_t length) {
  return data.preposition || data.determiner || data.conjunction || data.pronoun || (data.adverb && !data.adjective) ||
         length <= 2;
}

bool gate_applies(const Match& m) {
  const Tokens before = m.before();
  if (before.empty()) return true;
  if (!before.back().kind.is_whitespace()) return false;
  if (before.size() == 1) return true;
  const DictWordMetadata* data = meta(before[before.size() - 2]);
  return data && (data->determiner || data->pronoun || data->adjective || data->preposition);
}

// The longest spelling of the curated dictionary, in characters. A split
// whose half is longer than it can never find two words, so a long run of
// letters (a pasted hash, say) costs no lookup of each of its prefixes.
size_t longest_curated_spelling() {
  static const size_t longest = [] {
    size_t n = 0;
    const DictionaryHandle dictionary = curated_dictionary();
    for (auto words = dictionary->words_iter(); const std::optional<Chars> w = words->next();)
      n = std::max(n, w->size());
    return n;
  }();
  return longest;
}

// Word beginnings that are no words of their own although the dictionary
// lists their spelling: "reimplementation" is no "re implementation", nor is
// "kilobaud" (a unit's multiple) a "kilo baud".
bool bound_prefix(Chars part) {
  static const WordList prefixes{"anti", "auto",  "bi",    "centi", "co",    "con",    "counter", "de",
                                 "dis",  "giga",  "hyper", "inter", "intra", "kilo",   "macro",   "mega",
                                 "meta", "micro", "mid",   "milli", "mis",   "mono",   "multi",   "nano",
                                 "non",  "pico",  "poly",  "pre",   "pro",   "pseudo", "quasi",   "re",
                                 "semi", "sub",   "super", "tera",  "trans", "tri",    "ultra",   "un"};
  return prefixes.has_folded(part);
}

// Word endings that are suffixes when joined, whatever they mean alone:
// "gentlemanlike", "portionless", "bootable", "redirections".
bool bound_suffix(Chars part) {
  static const WordList suffixes{"able", "ably", "ant",  "ants",  "hood", "ion",  "ions",  "ism", "isms",
                                 "less", "like", "ment", "ments", "ship", "ward", "wards", "wise"};
  return suffixes.has_folded(part);
}

// Whether the second half is the first's last consonant and "ed" or
// "ing" ("proffer" + "red").
bool doubled_before_ending(Chars p, Chars s) {
  if (p.empty() || s.size() < 3) return false;
  const char32_t last = ascii_lower(p.back());
  if (last == U'a' || last == U'e' || last == U'i' || last == U'o' || last == U'u' || ascii_lower(s[0]) != last)
    return false;
  const Chars ending = s.subspan(1);
  return chars_eq_ignore_ascii_case(ending, std::string_view("ed")) ||
         chars_eq_ignore_ascii_case(ending, std::string_view("ing"));
}

// A letter alone is a word only as "a" or "I": "mis" is no "m is".
bool stray_letter(Chars part) { return part.size() == 1 && part[0] != U'a' && part[0] != U'A' && part[0] != U'I'; }

// The old second- and third-person endings of a verb: "wantest", "knowest",
// "lovest", "wanteth" are the verb, not "wan test".
bool archaic_verb_form(const Dictionary& dictionary, Chars w) {
  const auto verb_stem = [&](size_t cut) {
    if (w.size() <= cut + 1) return false;
    const DictWordMetadata* data = dictionary.word_metadata(w.subspan(0, w.size() - cut));
    return data && data->verb;
  };
  const auto ends_with = [&](std::u32string_view end) {
    return w.size() > end.size() && std::equal(end.begin(), end.end(), w.end() - end.size(),
                                               [](char32_t a, char32_t b) { return ascii_lower(a) == b; });
  };
  if (ends_with(U"est") || ends_with(U"eth")) {
    if (verb_stem(3) || verb_stem(2)) return true;
    // "gettest", "sitteth": the stem's last consonant doubled.
    return w.size() > 5 && ascii_lower(w[w.size() - 4]) == ascii_lower(w[w.size() - 5]) && verb_stem(4);
  }
  return false;
}

// "firstfruit" beside the dictionary's "firstfruits": the singular of a
// noun in "-s" the word list holds, and not as a singular, is one word,
// not two run together.
bool singular_of_known_plural(const Dictionary& dictionary, Chars w) {
  CharVec plural(w.begin(), w.end());
  plural.push_back(U's');
  const DictWordMetadata* data = dictionary.word_metadata(Chars(plural.data(), plural.size()));
  return data && data->noun && !flag_true(data->noun->is_singular);
}

bool all_capitals(Chars w) {
  bool letter = false;
  for (char32_t c : w) {
    if (c >= U'a' && c <= U'z') return false;
    letter = letter || (c >= U'A' && c <= U'Z');
  }
  return letter;
}

// A capital after the first letter in a word that also has small letters:
// a name written in camel case ("IBus", "GitLab", "OpenSSH"), not two words.
bool camel_case_name(Chars w) {
  const auto upper = [](char32_t c) { return c >= U'A' && c <= U'Z'; };
  const auto lower = [](char32_t c) { return c >= U'a' && c <= U'z'; };
  return w.size() > 1 && std::any_of(w.begin() + 1, w.end(), upper) && std::any_of(w.begin() + 1, w.end(), lower);
}

// A part of a hyphenated compound or name ("spamass-milter",
// "clamav-freshclam") was joined on purpose, whatever its halves.
bool hyphenated_part(const Match& m) {
  const auto hyphen = [](const Token& t) { return t.kind.is_punctuation_kind(PunctuationKind::Hyphen); };
  const Tokens before = m.before(), after = m.after();
  return (before.size() >= 2 && hyphen(before.back()) && before[before.size() - 2].kind.is_word()) ||
         (after.size() >= 2 && hyphen(after.front()) && after[1].kind.is_word());
}

// A word written as a mention, not as a word of a sentence: alone in
// brackets or in emphasis ("(expandtab)", "*frametitle*"), or as a list
// item of its own ("- textwidth"), as a setting's or a command's name is.
bool written_as_mention(const Match& m) {
  const Chars source = m.source;
  const size_t start = m[0].span.start, end = m[0].span.end;
  const char32_t before = start > 0 ? source[start - 1] : U'\n';
  const char32_t after = end < source.size() ? source[end] : U'\n';
  if (before == U'(' && after == U')') return true;
  if ((before == U'*' || before == U'_') && after == before) return true;
  // "(see colorsequence)", "(see also newhistogram)": the word a bracketed
  // reference points to names a section or an entry of the text.
  if (after == U')') {
    const auto preceded_by = [&](std::u32string_view words) {
      if (start < words.size() + 1) return false;
      const size_t at = start - words.size();
      for (size_t k = 0; k < words.size(); ++k)
        if (ascii_lower(source[at + k]) != words[k]) return false;
      return source[at - 1] == U'(';
    };
    if (preceded_by(U"see ") || preceded_by(U"see also ")) return true;
  }
  // "$crypt_confirmhook", "my_hdr": joined by an underscore to letters, a
  // part of a name in code.
  if ((before == U'_' && start >= 2 && is_alphanumeric(source[start - 2])) ||
      (after == U'_' && end + 1 < source.size() && is_alphanumeric(source[end + 1])))
    return true;
  // "the new function 'logcount'", "the value 'ifavailable'", the verb
  // "scrollare": a word alone in quotes, straight or curly, names a symbol,
  // a value or a word.
  if ((before == U'\'' && after == U'\'') || (before == U'"' && after == U'"') ||
      (before == U'\u2018' && after == U'\u2019') || (before == U'\u201C' && after == U'\u201D'))
    return true;
  // "\providecommand", "\@citebegin": a command's name after TeX's
  // backslash; "fileselect()": a function's name before its call's bracket.
  if (before == U'\\' || (before == U'@' && start >= 2 && source[start - 2] == U'\\') || after == U'(') return true;
  // "-noleaf", "[-nowarn]", "--gunzip", "*-loggeometry*": a word after an
  // option's dash at a word's start is the option's name.
  if (before == U'-' && start >= 1) {
    size_t i = start - 1;
    while (i > 0 && source[i - 1] == U'-') --i;
    if (i == 0 || is_white_space(source[i - 1]) || source[i - 1] == U'[' || source[i - 1] == U'(' ||
        source[i - 1] == U'{' || source[i - 1] == U'|' || source[i - 1] == U',' || source[i - 1] == U'\'' ||
        source[i - 1] == U'`' || source[i - 1] == U'\u2018' || source[i - 1] == U'*')
      return true;
  }
  if (after != U'\n') return false;
  size_t i = start;
  while (i > 0 && source[i - 1] == U' ') --i;
  if (i == 0 || (source[i - 1] != U'-' && source[i - 1] != U'*' && source[i - 1] != U'+') || i == start) return false;
  --i;
  while (i > 0 && source[i - 1] == U' ') --i;
  return i == 0 || source[i - 1] == U'\n';
}

// "using "set termoption [no]enhanced"", "as in "set label `x_2`
// noenhanced"": a word inside straight double quotes that hold a mark of
// code too is a part of the command quoted, typed as the program reads it.
bool in_quoted_command(const Match& m) {
  const Chars source = m.source;
  constexpr size_t kReach = 80;
  size_t b = m[0].span.start;
  for (size_t n = 0; b > 0 && source[b - 1] != U'"' && source[b - 1] != U'\n'; ++n, --b)
    if (n >= kReach) return false;
  if (b == 0 || source[b - 1] != U'"') return false;
  size_t e = m[0].span.end;
  for (size_t n = 0; e < source.size() && source[e] != U'"' && source[e] != U'\n'; ++n, ++e)
    if (n >= kReach) return false;
  if (e >= source.size() || source[e] != U'"') return false;
  static constexpr std::u32string_view kMarks = U"[]{}`$=<>|";
  for (size_t k = b; k < e; ++k)
    if (kMarks.find(source[k]) != std::u32string_view::npos) return true;
  return false;
}

// "catcode 14", "runlevel 3": a joined word right before a number names a
// numbered kind of thing; "unsetopt RESTRICTED", "setenv PATH": one right
// before a word in capitals, an option's or a variable's name, is the
// command given it.
bool names_before_number_or_option(const Match& m) {
  const Tokens after = m.after();
  if (after.size() < 2 || !after[0].kind.is_whitespace()) return false;
  if (after[1].kind.is_number()) return true;
  if (!after[1].kind.is_word()) return false;
  const Chars next = token_chars(after[1], m.source);
  return next.size() >= 3 && all_capitals(next);
}

// A part of a path or of a pair written with a slash ("somedirectory/myfile").
bool slashed_part(const Match& m) {
  const auto slash = [](const Token& t) { return t.kind.is_punctuation_kind(PunctuationKind::ForwardSlash); };
  const Tokens before = m.before(), after = m.after();
  return (!before.empty() && slash(before.back()) && before.back().span.end == m[0].span.start) ||
         (!after.empty() && slash(after.front()) && after.front().span.start == m[0].span.end);
}

// A word written against code with no space between ("packagename`@host`"),
// or against an underscore on one side ("theservant_", "guild_hq"): a part
// of the same name or handle. Underscores on both sides are emphasis.
bool joined_to_code(const Match& m) {
  const Tokens before = m.before(), after = m.after();
  if ((!before.empty() && before.back().kind.is_unlintable() && before.back().span.end == m[0].span.start) ||
      (!after.empty() && after.front().kind.is_unlintable() && after.front().span.start == m[0].span.end))
    return true;
  const auto underscore = [](const Token& t) { return t.kind.is_punctuation_kind(PunctuationKind::Underscore); };
  const bool left = !before.empty() && underscore(before.back()) && before.back().span.end == m[0].span.start;
  const bool right = !after.empty() && underscore(after.front()) && after.front().span.start == m[0].span.end;
  return left != right;
}

// A known word with a derivational ending ("maintainer" + "ship",
// "install" + "ability"): a word of its own, not two.
bool derived_word(const Dictionary& dictionary, Chars w) {
  static constexpr std::u32string_view kEndings[] = {U"ship",  U"ships", U"ability", U"ibility", U"hood",
                                                     U"ness",  U"less",  U"able",    U"ible",    U"ment",
                                                     U"ments", U"ism",   U"isms",    U"ful"};
  for (std::u32string_view e : kEndings) {
    if (w.size() < e.size() + 3) continue;
    const Chars end = w.subspan(w.size() - e.size());
    if (!std::equal(end.begin(), end.end(), e.begin(), [](char32_t a, char32_t b) { return ascii_lower(a) == b; }))
      continue;
    const Chars stem = w.first(w.size() - e.size());
    if (dictionary.contains_word(stem)) return true;
    // "installability": "install" + "able" + "ity"; "usable": "use" less its "e";
    // "plottable": "plot" with its last consonant doubled.
    if (e == U"ability" || e == U"able") {
      CharVec with_e(stem.begin(), stem.end());
      with_e.push_back(U'e');
      if (dictionary.contains_word(Chars(with_e.data(), with_e.size()))) return true;
      const size_t k = stem.size();
      if (k >= 3 && stem[k - 1] == stem[k - 2] &&
          std::u32string_view(U"bdgmnprt").find(ascii_lower(stem[k - 1])) != std::u32string_view::npos &&
          dictionary.contains_word(stem.first(k - 1)))
        return true;
    }
  }
  // "blobby", "knobby": an adjective in "-y" after the stem's last consonant
  // doubled.
  const size_t n = w.size();
  if (n >= 6 && ascii_lower(w[n - 1]) == U'y' && w[n - 2] == w[n - 3] &&
      std::u32string_view(U"bdgmnprt").find(ascii_lower(w[n - 2])) != std::u32string_view::npos &&
      dictionary.contains_word(w.first(n - 2)))
    return true;
  return false;
}

// The same word in another dialect's spelling: "greyscale" beside
// "grayscale", "colourblind" beside "colorblind", "centrepiece" beside
// "centerpiece". One spelling step the dialects differ by, tried at each
// place it fits, finds the known word; the word is one, not two run together.
bool dialect_spelling_of_known(const Dictionary& dictionary, Chars w) {
  static constexpr std::pair<std::u32string_view, std::u32string_view> kSteps[] = {
      {U"ey", U"ay"}, {U"ay", U"ey"}, {U"our", U"or"}, {U"or", U"our"}, {U"ll", U"l"},    {U"l", U"ll"},
      {U"is", U"iz"}, {U"iz", U"is"}, {U"ys", U"yz"},  {U"yz", U"ys"},  {U"re", U"er"},   {U"er", U"re"},
      {U"ce", U"se"}, {U"se", U"ce"}, {U"ae", U"e"},   {U"oe", U"e"},   {U"ogue", U"og"}, {U"mme", U"m"}};
  if (w.size() < 5) return false;
  std::u32string lower(w.begin(), w.end());
  for (char32_t& c : lower) c = ascii_lower(c);
  for (const auto& [from, to] : kSteps) {
    // Not the first letter: a dialect step changes a word's inside or its end.
    for (size_t at = lower.find(from, 1); at != std::u32string::npos; at = lower.find(from, at + 1)) {
      std::u32string other = lower.substr(0, at);
      other += to;
      other += lower.substr(at + from.size());
      if (dictionary.contains_word(Chars(other.data(), other.size()))) return true;
    }
  }
  return false;
}

// A known word with an ending or a beginning the dictionary's affix rules
// add ("namespace" + "-ing", "snowcap" + "-ed"), whether or not the word
// list gives that word the rule: a word of its own, not two.
bool affix_derived_word(const Dictionary& dictionary, Chars w) {
  static const AttributeList attributes = [] {
    auto parsed = attribute_list_from_json(curated_annotations_text());
    if (AttributeList* list = std::get_if<AttributeList>(&parsed)) return std::move(*list);
    return AttributeList{};
  }();
  CharVec lower;
  for (char32_t c : w) lower.push_back(ascii_lower(c));
  const Chars word(lower.data(), lower.size());
  constexpr size_t kShortestBase = 3;
  for (const auto& [flag, expansion] : attributes.affixes) {
    const bool suffix = expansion.kind == AffixKind::Suffix;
    for (const AffixReplacement& r : expansion.replacements) {
      const size_t n = r.add.size();
      if (n == 0 || word.size() < n + kShortestBase) continue;
      const Chars edge = suffix ? word.subspan(word.size() - n) : word.first(n);
      if (!std::equal(edge.begin(), edge.end(), r.add.begin())) continue;
      CharString base;
      if (suffix) {
        base.append(word.first(word.size() - n));
        base.append(Chars(r.remove.data(), r.remove.size()));
      } else {
        base.append(Chars(r.remove.data(), r.remove.size()));
        base.append(word.subspan(n));
      }
      if (base.size() < kShortestBase || !dictionary.contains_word(base.view())) continue;
      const std::optional<CharString> again = affix_replacement_apply(r, expansion.kind, base.view());
      if (again && std::equal(again->view().begin(), again->view().end(), word.begin(), word.end())) return true;
    }
  }
  return false;
}

// An agent noun of a known verb ("redirect" + "or", "unmount" + "er",
// "bootstrap" + "p" + "er", its last consonant doubled): a word of its own,
// not the verb and "or".
bool agent_noun(const Dictionary& dictionary, Chars w) {
  for (const std::u32string_view e : {U"ors", U"ers", U"or", U"er"}) {
    if (w.size() < e.size() + 4) continue;
    const Chars end = w.subspan(w.size() - e.size());
    if (!std::equal(end.begin(), end.end(), e.begin(), [](char32_t a, char32_t b) { return ascii_lower(a) == b; }))
      continue;
    const Chars stem = w.first(w.size() - e.size());
    const DictWordMetadata* verb = dictionary.word_metadata(stem);
    if (verb && verb->verb) return true;
    const size_t n = stem.size();
    if (e.front() == U'e' && ascii_lower(stem[n - 1]) == ascii_lower(stem[n - 2]) && !is_ascii_vowel(stem[n - 1])) {
      const DictWordMetadata* single = dictionary.word_metadata(stem.first(n - 1));
      if (single && single->verb) return true;
    }
  }
  // "rider", "weavers": a verb ending in a silent e takes only the r.
  for (const std::u32string_view e : {U"rs", U"r"}) {
    if (w.size() < e.size() + 4 || ascii_lower(w[w.size() - e.size() - 1]) != U'e') continue;
    const Chars end = w.subspan(w.size() - e.size());
    if (!std::equal(end.begin(), end.end(), e.begin(), [](char32_t a, char32_t b) { return ascii_lower(a) == b; }))
      continue;
    const DictWordMetadata* verb = dictionary.word_metadata(w.first(w.size() - e.size()));
    if (verb && verb->verb) return true;
  }
  return false;
}

// "caller's" read as "caller".
Chars without_possessive(Chars w) {
  if (w.size() > 2 && (w[w.size() - 1] == U's' || w[w.size() - 1] == U'S') &&
      (w[w.size() - 2] == U'\'' || w[w.size() - 2] == U'\u2019'))
    return w.first(w.size() - 2);
  return w;
}

bool verb_participle(const DictWordMetadata& data) {
  using F = VerbFormFlags;
  return data.verb && data.verb->verb_form &&
         (flag_bits(*data.verb->verb_form) & flag_bits(F::PAST_PARTICIPLE | F::PROGRESSIVE | F::PAST)) != 0;
}

// How often the text writes `word` as a whole word, letter case aside, the
// forms it makes with an ending included ("runlevel", "runlevels"); counting
// stops at `enough`.
size_t written_times(Chars source, Chars word, size_t enough) {
  size_t n = 0;
  for (size_t i = 0; i + word.size() <= source.size() && n < enough; ++i) {
    if (i > 0 && is_alphanumeric(source[i - 1])) continue;
    if (!std::equal(word.begin(), word.end(), source.begin() + static_cast<std::ptrdiff_t>(i),
                    [](char32_t a, char32_t b) { return ascii_lower(a) == ascii_lower(b); }))
      continue;
    size_t e = i + word.size();
    while (e < source.size() && e < i + word.size() + 2 && is_alphabetic(source[e])) ++e;
    if (e < source.size() && is_alphabetic(source[e])) continue;
    ++n;
  }
  return n;
}

// Second words of the dictionary's open compounds ("gun point", "leg work"),
// counted over its spellings once: a head that closes many compounds
// ("point", "work", "bar": twenty or more) closes the text's own as well;
// one that closes fewer ("name") leaves "classname" a slip.
bool productive_head(const Dictionary& dictionary, Chars head) {
  static const std::unordered_map<std::u32string, uint32_t> heads = [&dictionary] {
    constexpr uint32_t kMany = 20;
    std::unordered_map<std::u32string, uint32_t> counts;
    for (auto words = dictionary.words_iter(); const std::optional<Chars> w = words->next();) {
      const auto space = std::find(w->begin(), w->end(), U' ');
      if (space == w->end() || space == w->begin() || std::find(space + 1, w->end(), U' ') != w->end()) continue;
      std::u32string second(space + 1, w->end());
      for (char32_t& c : second) c = ascii_lower(c);
      ++counts[second];
    }
    std::erase_if(counts, [](const auto& entry) { return entry.second < kMany; });
    return counts;
  }();
  std::u32string key(head.begin(), head.end());
  for (char32_t& c : key) c = ascii_lower(c);
  return heads.count(key) > 0;
}

// A particle that English prefixes to content words ("overworld",
// "outmatch"), or "be" before a participle ("bespelling", "bewitched"). A
// function word after it ("overthere") or "be" before an adjective or a
// plain verb ("becareful", "bequiet") is a slip.
bool particle_compound(Chars p, const DictWordMetadata& sd, size_t s_size) {
  static const WordList particles{"over", "under", "out"};
  if (particles.has_folded(p)) return !function_word(sd, s_size) && (sd.noun || sd.verb || sd.adjective);
  return chars_eq_str(p, "be") && verb_participle(sd);
}

// Whether the run stands inside a noun phrase: right after a determiner, or
// after an adjective that follows one ("the proud", "a fearsome").
bool after_noun_phrase_opening(const Match& m) {
  const Tokens before = m.before();
  const auto tag_of = [&](size_t word_back) -> std::optional<UPOS> {
    // The word `word_back` words before the run, one space between each.
    const size_t at = 2 * word_back;
    if (before.size() < at || !before[before.size() - at + 1].kind.is_whitespace()) return std::nullopt;
    const DictWordMetadata* d = meta(before[before.size() - at]);
    return d ? d->pos_tag : std::nullopt;
  };
  const std::optional<UPOS> previous = tag_of(1);
  if (!previous) return false;
  if (*previous == UPOS::DET) return true;
  return *previous == UPOS::ADJ && tag_of(2) == UPOS::DET;
}

// Whether a split's open spelling fits the words around it: an article or
// a determiner at its end needs a noun phrase after it ("nag a" before
// "that" or a verb, "cop any said"); a preposition or a conjunction at its
// end needs a word after it that is no conjunction ("nag as and"); a
// subject pronoun at its start does not follow a verb or a preposition
// ("sell she arson"), nor "am" any word but "I".
bool split_fits_context(const Match& m, Chars p, Chars s, const DictWordMetadata& pd, const DictWordMetadata& sd) {
  const auto tag = [](const Token& t) -> std::optional<UPOS> {
    const DictWordMetadata* d = meta(t);
    return d ? d->pos_tag : std::nullopt;
  };
  const Tokens after = m.after(), before = m.before();
  const Token* next =
      after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word() ? &after[1] : nullptr;
  const std::optional<UPOS> next_tag = next ? tag(*next) : std::nullopt;
  if (sd.determiner && !sd.noun && !sd.adjective) {
    // "a pina colada": before a word the word data lacks, the article would
    // open no noun phrase it can read; the run is a word of another tongue.
    if (!next || !meta(*next)) return false;
    if (next_tag && *next_tag != UPOS::NOUN && *next_tag != UPOS::ADJ && *next_tag != UPOS::ADV &&
        *next_tag != UPOS::NUM && *next_tag != UPOS::PROPN)
      return false;
    // "lots a beers": "a" takes no plural noun; "out a here": an adverb
    // after an article modifies the adjective or the adverb after it.
    const DictWordMetadata& nd = *meta(*next);
    if ((chars_eq_ignore_ascii_case(s, std::string_view("a")) ||
         chars_eq_ignore_ascii_case(s, std::string_view("an"))) &&
        nd.noun && flag_true(nd.noun->is_plural) && !flag_true(nd.noun->is_singular) && !nd.adjective)
      return false;
    if (next_tag == UPOS::ADV) {
      const Token* then =
          after.size() >= 4 && after[2].kind.is_whitespace() && after[3].kind.is_word() ? &after[3] : nullptr;
      const std::optional<UPOS> then_tag = then ? tag(*then) : std::nullopt;
      if (then_tag != UPOS::ADJ && then_tag != UPOS::ADV) return false;
    }
  }
  // "am" goes with "I": "my perth amboy" is no "am boy".
  if (chars_eq_ignore_ascii_case(p, std::string_view("am"))) {
    const bool i_before = before.size() >= 2 && before.back().kind.is_whitespace() &&
                          word_reads(before[before.size() - 2], m.source, "i");
    if (!i_before && !(next && word_reads(*next, m.source, "i"))) return false;
  }
  if ((sd.preposition || sd.conjunction) && !sd.noun && !sd.verb && (!next || (next_tag && *next_tag == UPOS::CCONJ)))
    return false;
  // Inside a noun phrase the first half goes on with it, and no article
  // follows it there: "a fearsome nag a warrior", "the proud she rife", "a
  // real ran dart" make none.
  if (after_noun_phrase_opening(m)) {
    if (sd.determiner && !sd.noun && !sd.adjective) return false;
    if (!pd.noun && !pd.adjective && !pd.adverb && !pd.determiner) return false;
  }
  if (pd.pronoun && flag_true(pd.pronoun->is_subject) && !flag_true(pd.pronoun->is_object) && before.size() >= 2 &&
      before.back().kind.is_whitespace()) {
    const std::optional<UPOS> previous = tag(before[before.size() - 2]);
    if (previous && (*previous == UPOS::VERB || *previous == UPOS::ADP)) return false;
  }
  return true;
}

// Two content words joined into a noun ("run" + "level", "key" + "maps"),
// whose open spelling is no phrase the dictionary lists: a closed compound of
// the text's own when the text writes it again and again or gives the joined
// noun its plural. A slip joins a function word ("alot", "infact",
// "eachother") or makes a known phrase ("highschool").
bool closed_compound(const Match& m, const Dictionary& dictionary, Chars p, Chars s, const DictWordMetadata& pd,
                     const DictWordMetadata& sd) {
  if (function_word(pd, p.size()) || function_word(sd, s.size())) return false;
  const CharVec open = joined({p, Chars(U" ", 1), s});
  if (dictionary.contains_word(Chars(open.data(), open.size()))) return false;
  // A noun before a participle or an agent noun ("snowcapped", "stormcaller",
  // "names" + "pacing") makes no phrase when open: the join is the writer's
  // compound. Old prose closed such pairs by habit ("covenantbreakers",
  // "fellowlabourers"), which a writer of today opens: there an agent noun
  // after a noun is the old spelling, not a coinage.
  if (pd.noun && !pd.adjective && sd.noun && productive_head(dictionary, without_possessive(s))) return true;
  const Chars bare = without_possessive(s);
  const DictWordMetadata* hd = bare.size() == s.size() ? &sd : dictionary.word_metadata(bare);
  if (pd.noun && !pd.adjective && hd && verb_participle(*hd)) return true;
  if (pd.noun && !pd.adjective && agent_noun(dictionary, bare))
    return !old_register_paragraph(m.source, m[0].span.start, dictionary);
  if (!sd.noun) return false;
  const DictWordMetadata* head =
      s.size() > 3 && ascii_lower(s.back()) == U's' ? dictionary.word_metadata(s.first(s.size() - 1)) : nullptr;
  if (head && head->noun) return true;
  return written_times(m.source, m.text(0), 2) >= 2;
}

// After "to", an auxiliary or a subject pronoun a word is read as the verb
// ("to addons", "he addons it"): the slip of a verb, no noun.
bool after_verb_opener(const Match& m) {
  const Tokens before = m.before();
  if (before.size() < 2 || !before.back().kind.is_whitespace()) return false;
  const Token& previous = before[before.size() - 2];
  const DictWordMetadata* d = meta(previous);
  return word_reads(previous, m.source, "to") ||
         (d && ((d->verb && flag_true(d->verb->is_auxiliary)) ||
                (d->pronoun && flag_true(d->pronoun->is_subject) && !d->determiner)));
}

// "a full rollout", "the cooldown", "bearoff databases" written again and
// again: a verb closed onto its particle is the noun of the phrasal verb the
// dictionary lists ("roll out"), as "setup" and "checkout" are, inside a
// noun phrase or as the text's own term. After "to", an auxiliary or a
// subject pronoun it is the verb run together ("to rollout").
bool phrasal_verb_noun(const Match& m, const Dictionary& dictionary, Chars p, Chars s, const DictWordMetadata& pd) {
  if (!pd.verb) return false;
  const CharVec open = joined({p, Chars(U" ", 1), s});
  const DictWordMetadata* phrasal = dictionary.word_metadata(Chars(open.data(), open.size()));
  if (!phrasal || !phrasal->verb) return false;
  if (after_verb_opener(m)) return false;
  return after_noun_phrase_opening(m) || written_times(m.source, m.text(0), 2) >= 2;
}

// The indefinite article `word` takes in place of the article `article`
// ("a" before "elephant" is "an"), its first letter's case kept; empty when
// `article` is no indefinite article or already the right one.
CharVec article_for(Chars article, Chars word, DialectFlags dialect) {
  const bool a = chars_eq_ignore_ascii_case(article, std::string_view("a"));
  const bool an = chars_eq_ignore_ascii_case(article, std::string_view("an"));
  if (!a && !an) return {};
  const std::optional<InitialSound> sound = indefinite_article_for(word, dialect);
  if (!sound || *sound == InitialSound::Either || (*sound == InitialSound::Vowel) == an) return {};
  CharVec out{article[0]};
  if (a) out.push_back(U'n');
  return out;
}

// "craft addons", "a few logins": a phrasal verb the dictionary lists ("add
// on", "log in") closed into its noun and given the plural's "-s" is that
// noun, whatever other words its letters spell ("ad dons"). After "to", an
// auxiliary or a subject pronoun the "-s" form is the verb's.
bool phrasal_verb_noun_plural(const Match& m, const Dictionary& dictionary, Chars w) {
  if (w.size() < 5 || ascii_lower(w.back()) != U's') return false;
  const Chars stem = w.first(w.size() - 1);
  if (after_verb_opener(m)) return false;
  for (size_t c = 2; c + 2 <= stem.size(); ++c) {
    const CharVec open = joined({stem.first(c), Chars(U" ", 1), stem.subspan(c)});
    const DictWordMetadata* phrasal = dictionary.word_metadata(Chars(open.data(), open.size()));
    if (phrasal && phrasal->verb) return true;
  }
  return false;
}

// "the pulldown menu", "a popup window": a phrasal verb's words run
// together before a noun make the noun's modifier, closed as such; split
// apart they would be the verb, which no noun follows there.
bool phrasal_verb_before_noun(const Match& m, const Dictionary& dictionary, Chars w) {
  const Tokens after = m.after();
  if (after.size() < 2 || !after[0].kind.is_whitespace()) return false;
  const DictWordMetadata* next = meta(after[1]);
  if (!next || !next->noun || next->pos_tag != UPOS::NOUN) return false;
  for (size_t c = 2; c + 2 <= w.size(); ++c) {
    const CharVec open = joined({w.first(c), Chars(U" ", 1), w.subspan(c)});
    const DictWordMetadata* phrasal = dictionary.word_metadata(Chars(open.data(), open.size()));
    if (phrasal && phrasal->verb) return true;
  }
  return false;
}

// An adjective, an adverb or a number before a participle, or before an
// adjective made of one ("likeminded", "fourfooted", "wellpleasing",
// "sweetsmelling"): one modifier, whose open form is hyphenated, not two
// words. An adverb of degree before it ("sotired") stays a word of its own;
// an "-ing" word that is a noun too ("building") is one after an adjective.
bool compound_modifier(Chars p, Chars s, const DictWordMetadata& pd, const DictWordMetadata& sd) {
  static const WordList degree{"as",  "how",   "least",  "less", "more", "most",
                               "not", "quite", "rather", "so",   "too",  "very"};
  if (degree.has_folded(p) || pd.determiner || (pd.preposition && !pd.adjective) || pd.pronoun || pd.conjunction)
    return false;
  const auto ends_with = [&](std::u32string_view end) {
    return s.size() > end.size() + 2 && std::equal(end.begin(), end.end(), s.end() - end.size(),
                                                   [](char32_t a, char32_t b) { return ascii_lower(a) == b; });
  };
  const bool past = ends_with(U"ed"), present = ends_with(U"ing");
  if (!verb_participle(sd) && !(sd.adjective && (past || present))) return false;
  if (pd.adverb) return true;
  // "sabretoothed", "moonfaced": a noun before an adjective in -ed is one
  // modifier too ("sabre-toothed").
  if (pd.noun && !pd.adjective && past && sd.adjective) return true;
  return (pd.adjective || (pd.pos_tag && *pd.pos_tag == UPOS::NUM)) && (past || !sd.noun);
}

// Whether the halves could stand side by side in a sentence: an object
// pronoun wants a verb or a preposition before it, not a noun ("maxim us");
// a verb that is nothing else is no subject of a past form after it
// ("solicit ate").
bool halves_can_meet(const DictWordMetadata& pd, const DictWordMetadata& sd) {
  const auto only_verb = [](const DictWordMetadata& d) {
    return d.verb && !d.noun && !d.adjective && !d.adverb && !d.pronoun && !d.preposition && !d.determiner;
  };
  if (only_verb(pd) && !flag_true(pd.verb->is_auxiliary) && sd.verb && sd.verb->verb_form &&
      has_flags(*sd.verb->verb_form, VerbFormFlags::PRETERITE))
    return false;
  if (sd.pronoun && flag_true(sd.pronoun->is_object) && !flag_true(sd.pronoun->is_subject) && !pd.verb &&
      !pd.preposition)
    return false;
  // A subject pronoun wants its verb or an adverb after it: "Ibun" is a
  // name, not "I bun"; "Ithink" is "I think".
  if (pd.pronoun && flag_true(pd.pronoun->is_subject) && !flag_true(pd.pronoun->is_object) && !pd.determiner)
    return sd.verb || sd.adverb;
  // A determiner takes no subject pronoun after it: "nowe" is no "no we";
  // "thatwe" is "that we", the conjunction.
  if (pd.determiner && !pd.conjunction && !pd.pronoun && sd.pronoun && flag_true(sd.pronoun->is_subject) &&
      !flag_true(sd.pronoun->is_object))
    return false;
  return true;
}

bool after_capitals_name(const Match& m) {
  const Tokens before = m.before();
  if (before.size() < 2 || !before.back().kind.is_whitespace() || !before[before.size() - 2].kind.is_word())
    return false;
  const Chars name = span_content(before[before.size() - 2].span, m.source);
  return name.size() >= 2 && all_capitals(name);
}

// "airport, birthtoken, gprof.callg, ...": a word among comma-separated items
// one of which is a file's name, letters joined by a dot, is a name of that
// list too. Reads the characters of the few items next to it, across the
// commas that end a chunk.
bool in_list_of_file_names(const Match& m) {
  const Chars src = m.source;
  constexpr int kItems = 4;
  const auto name_char = [](char32_t c) { return is_alphanumeric(c) || c == U'_' || c == U'-' || c == U'.'; };
  // Whether a dot inside the item joins two letters or digits.
  const auto dotted = [&](size_t from, size_t to) {
    for (size_t k = from + 1; k + 1 < to; ++k)
      if (src[k] == U'.' && is_alphanumeric(src[k - 1]) && is_alphanumeric(src[k + 1])) return true;
    return false;
  };
  // Forward: ", item" after the word.
  size_t i = m[0].span.end;
  for (int n = 0; n < kItems && i + 2 < src.size() && src[i] == U',' && src[i + 1] == U' '; ++n) {
    const size_t from = i + 2;
    i = from;
    while (i < src.size() && name_char(src[i])) ++i;
    // A full stop ending the sentence is not the item's.
    size_t to = i;
    while (to > from && src[to - 1] == U'.') --to;
    if (to == from) break;
    if (dotted(from, to)) return true;
  }
  // Backward: "item, " before the word.
  size_t j = m[0].span.start;
  for (int n = 0; n < kItems && j >= 3 && src[j - 1] == U' ' && src[j - 2] == U','; ++n) {
    const size_t to = j - 2;
    j = to;
    while (j > 0 && name_char(src[j - 1])) --j;
    if (j == to) break;
    if (dotted(j, to)) return true;
  }
  return false;
}

// "lastlog: record of last login": a word that opens its line and is
// followed at once by a colon is the term a list item describes.
bool term_of_item(const Match& m) {
  const Tokens after = m.after();
  if (after.empty() || !after[0].kind.is_punctuation_kind(PunctuationKind::Colon)) return false;
  const size_t start = m[0].span.start;
  return start == 0 || m.source[start - 1] == U'\n' ||
         (start >= 2 && m.source[start - 1] == U' ' && m.source[start - 2] == U'-' &&
          (start == 2 || m.source[start - 3] == U'\n'));
}

// "Gänsekiel {m}: goosequill", "- Weetkurrk: Singing bushlark: Star in
// Bootes": a word in a short item of a glossary's line, after a colon or a
// semicolon and up to the next one, a bracket or the line's end, is a term
// named there (a species, a gloss), not words of a sentence run together.
bool term_of_glossary(const Match& m) {
  const Chars source = m.source;
  const Span span = m[0].span;
  constexpr size_t kWords = 3;
  const auto separator = [](char32_t c) { return c == U':' || c == U';'; };
  size_t words = 1;
  size_t i = span.start;
  for (bool in_word = true; i > 0 && !separator(source[i - 1]); --i) {
    const char32_t c = source[i - 1];
    if (c == U'\n' || c == U'.' || c == U',' || c == U'(' || c == U')' || c == U'[' || c == U']') return false;
    const bool letter = !is_white_space(c);
    if (letter && !in_word && ++words > kWords) return false;
    in_word = letter;
  }
  if (i == 0) return false;
  bool in_word = true;
  for (size_t k = span.end; k < source.size(); ++k) {
    const char32_t c = source[k];
    if (c == U'\n' || separator(c) || c == U'(' || c == U'[') return true;
    if (c == U'.' || c == U',' || c == U')' || c == U']') return false;
    const bool letter = !is_white_space(c);
    if (letter && !in_word && ++words > kWords) return false;
    in_word = letter;
  }
  return true;
}

// "## 1.178 lilypond", a line "nofail" above its description: a word alone
// on its line, after at most a heading's or list's mark and a number, is a
// term named there.
bool alone_on_line(const Match& m) {
  const Chars source = m.source;
  const Span span = m[0].span;
  bool marked = false;
  for (size_t i = span.start; i > 0 && source[i - 1] != U'\n'; --i) {
    const char32_t c = source[i - 1];
    if (!(c == U'#' || c == U' ' || c == U'-' || c == U'*' || c == U'.' || (c >= U'0' && c <= U'9'))) return false;
    marked = marked || c != U' ';
  }
  size_t end = span.end;
  while (end < source.size() && source[end] == U' ') ++end;
  if (end < source.size() && source[end] != U'\n') return false;
  // A text of the one word is no term named above a description.
  return marked || end < source.size();
}

// "The value brightdefault", "the Scid database mybase", "the lightgray
// and brown keywords": a word named as a value, a keyword or a database by
// the noun before or after it (across one other item joined by "and" or
// "or") is written as it is typed.
bool named_as_keyword(const Match& m) {
  const Chars source = m.source;
  const Tokens before = m.before(), after = m.after();
  if (named_by_typed_thing(before, after, source)) return true;
  // "lightgray and brown keywords".
  if (after.size() >= 6 && after[0].kind.is_whitespace() && after[1].kind.is_word() &&
      (word_reads(after[1], source, "and") || word_reads(after[1], source, "or")) && after[2].kind.is_whitespace() &&
      after[3].kind.is_word())
    return named_by_head_after(after.subspan(4), source);
  return false;
}

// "a savepoint ... `SAVEPOINT`": a word the text writes as code in capitals,
// or its plural, is the keyword's name in prose, as the code has it, not
// two words.
bool written_as_code_in_capitals(Chars source, Chars w) {
  CharVec upper(w.begin(), w.end());
  bool changed = false;
  for (char32_t& c : upper) {
    changed = changed || ascii_upper(c) != c;
    c = ascii_upper(c);
  }
  if (!changed) return false;
  const Chars word(upper.data(), upper.size());
  return written_as_code(source, word) ||
         (word.size() > 4 && word.back() == U'S' && written_as_code(source, word.first(word.size() - 1)));
}

std::optional<Lint> split_words_body(const Match& m) {
  if (m.size() != 1 || meta(m[0])) return std::nullopt;
  if (hyphenated_part(m) || slashed_part(m) || joined_to_code(m) || written_as_mention(m) || in_quoted_command(m))
    return std::nullopt;
  const Chars w = m.text(0);
  const size_t n = w.size();
  if (is_laughter(w)) return std::nullopt;
  // An unknown word in capitals is an acronym ("IMAP"), not two words.
  if (all_capitals(w) || camel_case_name(w)) return std::nullopt;
  // A capitalised word inside a sentence is a name ("Stormhaven",
  // "Moonblade"), made up or not, whatever words its halves spell.
  if (is_upper_letter(w[0]) && !opens_sentence_at(m.source, m[0].span.start)) return std::nullopt;
  const Dictionary& dictionary = *m.state.dictionary;
  if (derived_word(dictionary, w) || agent_noun(dictionary, w)) return std::nullopt;
  if (archaic_verb_form(dictionary, w) || singular_of_known_plural(dictionary, w)) return std::nullopt;
  // "nothin'", "makin'": a word cut short by an apostrophe, no two words.
  if (clipped_by_apostrophe(m.source, m[0].span)) return std::nullopt;
  // "gabbin", "lookin": the dropped g of an "-ing" word, without the
  // apostrophe that would mark it, is dialect, not two words.
  if (n > 4 && ascii_lower(w[n - 2]) == U'i' && ascii_lower(w[n - 1]) == U'n') {
    CharVec full(w.begin(), w.end());
    full.push_back(U'g');
    const Chars ing(full.data(), full.size());
    if (dictionary.word_metadata(ing) || derived_word(dictionary, ing)) return std::nullopt;
  }
  // "anything’s possible", "the caller’s name": a known word with its 's,
  // whichever apostrophe the writer typed.
  if (const Chars bare = without_possessive(w); bare.size() < n && dictionary.word_metadata(bare)) return std::nullopt;
  // Lookups only compare characters one to one or expand them (case), so no
  // half longer than the longest spelling can match; short words skip the
  // bound, which would cost a walk of the dictionary the first time.
  constexpr size_t kShortWord = 64;
  const size_t longest = n > kShortWord ? longest_curated_spelling() : n;
  if (n > 2 * longest) return std::nullopt;
  // A split point is the length of a stored spelling that begins the word,
  // letter case as written; asked point by point, which costs one lookup
  // each rather than a walk over every spelling.
  const auto is_prefix_length = [&](size_t c) { return dictionary.contains_exact_word(w.subspan(0, c)); };
  std::vector<size_t> points;
  const size_t middle = n / 2;
  points.push_back(middle);
  for (size_t j = 1; j <= middle || middle + j < n; ++j) {
    if (middle >= j) points.push_back(middle - j);
    if (middle + j < n) points.push_back(middle + j);
  }
  std::vector<Suggestion> suggestions;
  std::vector<std::string> messages;
  // Per suggestion: whether its first half is a plural before a noun.
  std::vector<bool> plural_before_noun;
  bool function_words = false;
  for (size_t c : points) {
    if (c < 1 || c >= n || c > longest || n - c > longest || !is_prefix_length(c)) continue;
    const Chars p = w.subspan(0, c), s = w.subspan(c);
    if (bound_prefix(p) || bound_suffix(s) || stray_letter(p) || stray_letter(s)) continue;
    // "profferred", "offerring": a verb's last consonant doubled before
    // "-ed" or "-ing" is a slip in the inflection, which no space mends
    // ("proffer red").
    if (doubled_before_ending(p, s)) continue;
    const DictWordMetadata* pd = common_word(dictionary, p);
    if (!pd) continue;
    const DictWordMetadata* sd = common_word(dictionary, s);
    if (!sd) continue;
    // A cut into a closed compound of the text's own makes the word one:
    // "dragonskin" is "dragon" + "skin", whatever "dragons kin" spells.
    if (closed_compound(m, dictionary, p, s, *pd, *sd)) return std::nullopt;
    if (phrasal_verb_noun(m, dictionary, p, s, *pd)) return std::nullopt;
    if (!halves_can_meet(*pd, *sd)) continue;
    // A modal wants its verb, an adverb or its subject after it: "mayson" is
    // no "may son"; "shouldgo" is "should go".
    static const WordList modals{"can", "could", "may", "might", "must", "shall", "should", "will", "would"};
    if (modals.has_folded(p) && !sd->verb && !sd->adverb && !sd->pronoun) continue;
    // "everday" is no "ever day": a word that is only an adverb modifies no
    // bare noun, so the split makes a worse text than the slip it mends.
    const bool adverb_only = pd->adverb && !pd->noun && !pd->adjective && !pd->verb && !pd->determiner &&
                             !pd->preposition && !pd->pronoun && !pd->conjunction;
    const bool noun_only = sd->noun && !sd->adjective && !sd->verb && !sd->adverb && !sd->pronoun && !sd->determiner;
    if (adverb_only && noun_only) continue;
    // "screenfull", "cachefull": after a noun, "full" is the suffix of a
    // measure ("screenful") spelt with the adjective's letters, no "screen
    // full"; after a function word ("isfull") it is the adjective.
    if (chars_eq_ignore_ascii_case(s, std::string_view("full")) && pd->noun && !function_word(*pd, p.size())) continue;
    // "southwesternmost", "outermost": after an adjective "most" is the
    // suffix of the farthest place; after "the" ("themost") the adverb.
    if (chars_eq_ignore_ascii_case(s, std::string_view("most")) && pd->adjective && !function_word(*pd, p.size()))
      continue;
    // "alists" is no "a lists": the article takes no plural noun.
    if (chars_eq_ignore_ascii_case(p, std::string_view("a")) && sd->noun && flag_true(sd->noun->is_plural) &&
        !flag_true(sd->noun->is_singular) && !sd->adjective)
      continue;
    // "whileas", "whenas": a conjunction of time closed onto "as" is the old
    // conjunction of one word, never two.
    static const WordList time_conjunctions{"when", "while", "whilst"};
    if (time_conjunctions.has_folded(p) && chars_eq_ignore_ascii_case(s, std::string_view("as"))) continue;
    // "bepaint", "befortune": the old prefix be- before a verb or a noun, as
    // in "bewitch" and "befriend". "be" takes no bare noun or verb; it keeps
    // an adjective, a participle or an adverb after it ("beready", "behere").
    if (chars_eq_ignore_ascii_case(p, std::string_view("be")) && !sd->adjective && !sd->adverb && !verb_participle(*sd))
      continue;
    if (particle_compound(p, *sd, s.size()) || !split_fits_context(m, p, s, *pd, *sd)) continue;
    const std::u32string_view gap = compound_modifier(p, s, *pd, *sd) ? U"-" : U" ";
    const Chars between(gap.data(), gap.size());
    // "aelephant", "anbook": the article the noun half takes, chosen again,
    // so the split makes no slip of its own ("a elephant").
    const CharVec article = article_for(p, s, m.state.dialect);
    const Chars first = article.empty() ? p : Chars(article.data(), article.size());
    suggestions.push_back(Suggestion::replace_with(joined({first, between, s})));
    function_words = function_words || function_word(*pd, p.size()) || function_word(*sd, s.size());
    messages.push_back("`" + chars_to_utf8(w) + "` should " +
                       (p.size() == 1 || s.size() == 1 ? "possibly" : "probably") + " be written as `" +
                       chars_to_utf8(first) + chars_to_utf8(between) + chars_to_utf8(s) + "`.");
    const bool plural_only = pd->noun && flag_true(pd->noun->is_plural) && !flag_true(pd->noun->is_singular) &&
                             !pd->adjective && !pd->pronoun && !pd->determiner;
    plural_before_noun.push_back(plural_only && sd->noun && !flag_true(sd->noun->is_plural));
  }
  if (suggestions.empty()) return std::nullopt;
  // "eggspawn" is "egg spawn", not "eggs pawn": where another cut keeps the
  // first noun whole, a plural before a noun is the letters' accident.
  if (std::find(plural_before_noun.begin(), plural_before_noun.end(), false) != plural_before_noun.end()) {
    size_t kept = 0;
    for (size_t i = 0; i < suggestions.size(); ++i) {
      if (plural_before_noun[i]) continue;
      if (kept != i) {
        suggestions[kept] = std::move(suggestions[i]);
        messages[kept] = std::move(messages[i]);
      }
      ++kept;
    }
    suggestions.resize(kept);
    messages.resize(kept);
  }
  std::string message = messages.front();
  if (m.context && (in_foreign_phrase(m.before(), m.after()) || in_foreign_passage(m))) return std::nullopt;
  if (written_as_code(m.source, w) || written_as_code_in_capitals(m.source, w) || affix_derived_word(dictionary, w) ||
      dialect_spelling_of_known(dictionary, w))
    return std::nullopt;
  if (m.context && (phrasal_verb_noun_plural(m, dictionary, w) || phrasal_verb_before_noun(m, dictionary, w)))
    return std::nullopt;
  // "GNU gettext", "KDE konsole": after a project's name in capitals, two
  // content words run together name its program.
  if (!function_words && after_capitals_name(m)) return std::nullopt;
  if (m.context && (in_list_of_file_names(m) || term_of_item(m) || alone_on_line(m))) return std::nullopt;
  if (!function_words && names_before_number_or_option(m)) return std::nullopt;
  if (!function_words && term_of_glossary(m)) return std::nullopt;
  // "the Scid database mybase": a named program's thing is named so even
  // where a half is a function word ("my base"); after a bare "the value" a
  // join of one ("thecat") is still the slip.
  if (m.context && named_by_head_before(m.before(), m.source) == HeadBefore::AfterName) return std::nullopt;
  if (!function_words && m.context && named_as_keyword(m)) return std::nullopt;
  // "Imprimerie orientale", "Al-Azminah wa al-amkinah": after a capitalised
  // word the dictionary does not know, between two it does not know, or
  // emphasised among them, a word it does not know either goes on a name or
  // a phrase of another language.
  if (m.context && beside_foreign_or_name_words(m.before(), m.after(), m.source, m[0].span)) return std::nullopt;
  if (in_list_of_names(m.source, m[0].span) || (m.context && before_email_address(m.after()))) return std::nullopt;
  if (m.context && !function_words && gate_applies(m)) {
    const std::vector<FuzzyMatchResult> near = dictionary.fuzzy_match(w, 1, 1);
    if (!near.empty() && near[0].edit_distance == 1) return std::nullopt;
  }
  if (suggestions.size() > 1) message = "`" + chars_to_utf8(w) + "` has a missing space between words.";
  return lint_of(m[0].span, LintKind::Typo, kFirstLintPriority, std::move(message), std::move(suggestions));
}

bool word_without_data(const Token& token, Chars) { return token.kind.is_word() && !meta(token); }

std::shared_ptr<const ExprLinter> split_words_new(const RuleInputs& inputs) {
  // One dictionary for every rule set: the curated one, whose spellings the
  // prefix search walks.
  BodyRuleState state;
  state.dictionary = curated_dictionary();
  state.dialect = inputs.dialect;
  // Only a word the dictionary does not know can be two run together.
  // It reads the code of the whole text (written_as_code).
  return reading_beyond_unit(body_rule(box(SequenceExpr().then_token_fn(&word_without_data)), &split_words_body,
                                       kSplitWordsDescription, std::move(state)));
}

// WrongNegative

constexpr std::string_view kWrongNegativeDescription =
    "If an unknown word looks like it might be a negative word, suggests correct words that are in the dictionary.";

constexpr std::string_view kNegativePrefixes[] = {"anti", "de", "dis", "dys", "il", "im", "in", "non", "un"};

bool is_prefixed_word_not_in_dictionary(const Token& token, Chars source) {
  if (!token.kind.is_word() || meta(token)) return false;
  const Chars text = token_chars(token, source);
  if (chars_eq_str(text, "defo")) return false;
  return std::any_of(std::begin(kNegativePrefixes), std::end(kNegativePrefixes),
                     [&](std::string_view p) { return text_starts_with_folded(text, p); });
}

std::optional<Lint> wrong_negative_body(const Match& m) {
  if (m.size() != 1) return std::nullopt;
  const Chars w = m.text(0);
  // "systemd-dissect's": the possessive of a known word, not a slip.
  if (w.size() > 2 && (w[w.size() - 2] == U'\'' || w[w.size() - 2] == U'\u2019') &&
      (w.back() == U's' || w.back() == U'S') && m.state.dictionary->contains_word(w.first(w.size() - 2)))
    return std::nullopt;
  // "inlined", "inlining": a known word ("inline") made a verb of, whose
  // first letters only look like a prefix; there is none to swap.
  const auto verb_ending_on_known = [&](std::string_view prefix) {
    for (std::string_view ending : {"d", "ed", "ing"}) {
      if (w.size() < prefix.size() + ending.size() + 3 || !text_ends_with_folded(w, ending)) continue;
      const Chars base = w.first(w.size() - ending.size());
      CharVec with_e(base.begin(), base.end());
      with_e.push_back(U'e');
      if (m.state.dictionary->contains_word(base) ||
          (ending == "ing" && m.state.dictionary->contains_word(Chars(with_e.data(), with_e.size()))))
        return true;
    }
    return false;
  };
  std::vector<CharVec> candidates;
  for (std::string_view p : kNegativePrefixes) {
    // A stem of a letter or two is no word the prefix was put before ("build-dep").
    if (w.size() < p.size() + 3 || !text_starts_with_folded(w, p)) continue;
    // The prefix stands before a word ("unpossible", "disinstall"); a word
    // that only begins with its letters ("destructors", "Inc's") has none to
    // swap.
    if (!m.state.dictionary->contains_word(w.subspan(p.size())) || verb_ending_on_known(p)) continue;
    // "Inanna": a stem the dictionary knows only as a name ("Anna") takes no
    // negative prefix; the word is a name of its own.
    if (const DictWordMetadata* stem = m.state.dictionary->word_metadata(w.subspan(p.size()));
        stem && stem->noun && stem->noun->is_proper == true)
      continue;
    // "un" before a verb or its participle makes words of its own
    // ("unmounting", "unpatched"), not a slip for "dismounting"; so does
    // "de", undoing the verb ("desaturate", "deinstall").
    // "non" before a noun makes the noun's negative of its own ("nonlabor
    // income", "nonfarm jobs"); the other prefixes negate adjectives. Before
    // an adjective of what can be done ("nonrepeatable read", "nonwritable
    // file") it is the plain negative a technical text writes, beside the
    // "un" word.
    if (p == "un" || p == "de" || p == "non") {
      const Chars rest = w.subspan(p.size());
      const DictWordMetadata* stem = m.state.dictionary->word_metadata(rest);
      if (stem && (p == "non" ? stem->noun && !stem->adjective : stem->verb.has_value())) continue;
      if (stem && p == "non" && stem->adjective && rest.size() > 6 &&
          (text_ends_with_folded(rest, "able") || text_ends_with_folded(rest, "ible"))) {
        // Only where the adjective says what a verb can do to the thing
        // ("repeat", "write"): "nonpossible" is no such word but a slip
        // for "impossible".
        const Chars base = rest.first(rest.size() - 4);
        CharVec with_e(base.begin(), base.end());
        with_e.push_back(U'e');
        const DictWordMetadata* verb = m.state.dictionary->word_metadata(base);
        const DictWordMetadata* verb_e = m.state.dictionary->word_metadata(Chars(with_e.data(), with_e.size()));
        if ((verb && verb->verb) || (verb_e && verb_e->verb)) continue;
      }
      // Before a verb's -ing form ("nonprinting areas", "nonvoting members")
      // it negates the doing, a word of its own.
      if (stem && p == "non" && has_verb_form(*stem, VerbFormFlags::PROGRESSIVE)) continue;
    }
    const DictWordMetadata* stem_data = m.state.dictionary->word_metadata(w.subspan(p.size()));
    // "inforce", "imbed": the Latin negative goes before adjectives alone;
    // before a verb that is no adjective the letters are the prefix of
    // "into" ("inflame", "imprint") or a slip for "en-", so there is no
    // negative to swap ("deforce" would be another word).
    if ((p == "in" || p == "im" || p == "il") && stem_data && stem_data->verb && !stem_data->adjective) continue;
    const bool un_before_adjective = stem_data && stem_data->adjective && !stem_data->noun;
    for (std::string_view q : kNegativePrefixes) {
      if (q == p) continue;
      CharVec candidate = chars_of(q);
      candidate.insert(candidate.end(), w.begin() + p.size(), w.end());
      const Chars written(candidate.data(), candidate.size());
      if (!m.state.dictionary->contains_word(written)) continue;
      // "non" makes a negative of any adjective ("nonfree", "nonportable");
      // it stands for another prefix only where that one makes the word's
      // usual negative ("noncorrect", "incorrect"), not a rare one ("unfree").
      if (p == "non" && !common_word(*m.state.dictionary, written)) continue;
      // "un" is the everyday negative of an adjective ("unconstructive");
      // it is a slip for a Latin or "dis" negative ("undestructible",
      // "unhonest") or an adjective of "non" ("unexistent"), not for "de",
      // "anti" or "dys", which negate no adjective.
      if (p == "un" && un_before_adjective) {
        const DictWordMetadata* other = m.state.dictionary->word_metadata(written);
        if (q == "de" || q == "anti" || q == "dys" || (q == "non" && !(other && other->adjective))) continue;
      }
      candidates.push_back(std::move(candidate));
    }
  }
  if (candidates.empty()) return std::nullopt;
  std::string message = candidates.size() == 1 ? "Could this be the negative word you intended?"
                                               : "Could one of these be the negative word you intended?";
  return lint_of(m[0].span, LintKind::WordChoice, 62, std::move(message),
                 candidate_suggestions_match_case(candidates, span_content(m[0].span, m.source)));
}

std::shared_ptr<const ExprLinter> wrong_negative_new(const RuleInputs& inputs) {
  BodyRuleState state;
  state.dictionary = inputs.dictionary ? inputs.dictionary : curated_dictionary();
  return body_rule(box(SequenceExpr().then_token_fn(&is_prefixed_word_not_in_dictionary)), &wrong_negative_body,
                   kWrongNegativeDescription, std::move(state));
}

// SentenceCapitalization

constexpr std::string_view kSentenceCapitalizationDescription =
    "The opening word of a sentence should almost always be capitalized.";

// Whether the text holds `word` as a whole code span.
bool code_span_of(Chars source, Chars word) {
  for (size_t i = 0; i + word.size() + 2 <= source.size(); ++i) {
    if (source[i] != U'`' || source[i + word.size() + 1] != U'`' || (i > 0 && source[i - 1] == U'`')) continue;
    if (std::equal(word.begin(), word.end(), source.begin() + static_cast<std::ptrdiff_t>(i) + 1)) return true;
  }
  return false;
}

// Whether the text holds `word` as the term of a list item, before its
// colon ("- words: List of English words"): a file's or program's name.
bool list_term_of(Chars source, Chars word) {
  static constexpr std::u32string_view kMark = U"- ";
  for (size_t i = 0; i + kMark.size() + word.size() < source.size(); ++i) {
    if ((i > 0 && source[i - 1] != U'\n') || source[i] != U'-' || source[i + 1] != U' ') continue;
    const size_t at = i + kMark.size();
    if (source[at + word.size()] == U':' &&
        std::equal(word.begin(), word.end(), source.begin() + static_cast<std::ptrdiff_t>(at)))
      return true;
  }
  return false;
}

// The texts of one text's code spans and of its list items' terms, found in
// one reading of it; each question is then a lookup (code_span_of and
// list_term_of read the whole text at every call).
class CodeSpansAndTerms {
 public:
  explicit CodeSpansAndTerms(Chars source) {
    const auto text = [&](size_t from, size_t to) { return std::u32string_view(source.data() + from, to - from); };
    for (size_t i = 0; i < source.size(); ++i) {
      if (source[i] != U'`' || (i > 0 && source[i - 1] == U'`')) continue;
      size_t k = i + 1;
      while (k < source.size() && source[k] != U'`') ++k;
      if (k < source.size()) spans_.insert(text(i + 1, k));
    }
    // The words of fenced code blocks: a command's synopsis ("score
    // pattern value") names its placeholders.
    const auto word_char = [](char32_t c) { return is_alphanumeric(c) || c == U'_' || c == U'-'; };
    bool fenced = false;
    for (size_t line = 0; line < source.size();) {
      size_t end = line;
      while (end < source.size() && source[end] != U'\n') ++end;
      if (end - line >= 3 && source[line] == U'`' && source[line + 1] == U'`' && source[line + 2] == U'`') {
        fenced = !fenced;
      } else if (fenced) {
        for (size_t i = line; i < end;) {
          size_t k = i;
          while (k < end && word_char(source[k])) ++k;
          if (k > i) block_words_.insert(text(i, k));
          i = k == i ? i + 1 : k;
        }
      }
      line = end + 1;
    }
    // "instances of *keyword*": a word alone in emphasis inside a sentence,
    // as manuals set a placeholder or a term.
    for (size_t i = 0; i + 2 < source.size(); ++i) {
      const char32_t mark = source[i];
      if ((mark != U'*' && mark != U'_') || (i > 0 && (source[i - 1] == mark || is_alphanumeric(source[i - 1]))))
        continue;
      size_t k = i + 1;
      while (k < source.size() && (is_alphanumeric(source[k]) || source[k] == U'-')) ++k;
      if (k == i + 1 || k >= source.size() || source[k] != mark || (k + 1 < source.size() && source[k + 1] == mark))
        continue;
      if (!opens_sentence_at(source, i)) emphasised_.insert(text(i + 1, k));
    }
    for (size_t i = 0; i + 2 < source.size(); ++i) {
      if ((i > 0 && source[i - 1] != U'\n') || source[i] != U'-' || source[i + 1] != U' ') continue;
      size_t k = i + 2;
      while (k < source.size() && source[k] != U':' && source[k] != U'\n') ++k;
      if (k < source.size() && source[k] == U':') terms_.insert(text(i + 2, k));
    }
  }

  // A word holding a mark the readings stop at is asked of the text itself.
  bool code_span(Chars source, Chars word) const {
    if (std::find(word.begin(), word.end(), U'`') != word.end()) return code_span_of(source, word);
    return spans_.contains(std::u32string_view(word.data(), word.size()));
  }
  bool list_term(Chars source, Chars word) const {
    if (std::find_if(word.begin(), word.end(), [](char32_t c) { return c == U':' || c == U'\n'; }) != word.end())
      return list_term_of(source, word);
    return terms_.contains(std::u32string_view(word.data(), word.size()));
  }
  bool block_word(Chars word) const { return block_words_.contains(std::u32string_view(word.data(), word.size())); }
  bool emphasised(Chars word) const { return emphasised_.contains(std::u32string_view(word.data(), word.size())); }

 private:
  std::unordered_set<std::u32string_view> spans_, terms_, block_words_, emphasised_;
};

// "For developing pip, ...", "unlike bash.", "in pip": words a text writes
// in small letters as names. A noun, no mass noun, said in the singular without
// a determiner, after a preposition or a verb, at least twice, and never
// capitalised inside a sentence, is the name of a program or a thing the
// writer keeps in small letters, as its makers do; found in one reading.
class NamesInSmallLetters {
 public:
  explicit NamesInSmallLetters(Tokens tokens, Chars source) {
    std::unordered_map<std::u32string, int> bare;
    const Token* before = nullptr;
    for (const Token& token : tokens) {
      if (token.kind.is_whitespace() || token.kind.is_newline()) continue;
      if (token.kind.is_word()) {
        const Chars w = token_chars(token, source);
        if (!w.empty() && before) {
          std::u32string key = folded(w);
          if (is_upper_letter(w[0])) {
            if (!opens_sentence_at(source, token.span.start)) capitalised_.insert(key);
          } else if (bare_noun(token) && governs(*before)) {
            ++bare[key];
          }
        }
      }
      before = token.kind.is_paragraph_break() ? nullptr : &token;
    }
    for (const auto& [word, count] : bare)
      if (count >= 2 && !capitalised_.contains(word)) names_.insert(word);
  }

  bool name(Chars word) const { return names_.contains(folded(word)); }

 private:
  static std::u32string folded(Chars word) {
    std::u32string key(word.begin(), word.end());
    for (char32_t& c : key)
      if (c >= U'A' && c <= U'Z') c += 32;
    return key;
  }
  static bool bare_noun(const Token& token) {
    const DictWordMetadata* data = meta(token);
    // A common word ("use", "file", "index") goes bare in set phrases ("in
    // use", "on file"); a function word ("when") is no name either.
    return data && data->noun && !data->common && !flag_true(data->noun->is_mass) &&
           !flag_true(data->noun->is_plural) && !data->determiner && !data->pronoun && !data->adjective &&
           !data->conjunction && !data->preposition && !data->adverb;
  }
  // A preposition or a verb before the noun, which would take a determiner
  // if it were a common noun ("in pip", "developing pip", "run bash").
  static bool governs(const Token& token) {
    const DictWordMetadata* data = meta(token);
    if (!token.kind.is_word() || !data || data->determiner || data->adjective || data->pronoun) return false;
    return (data->preposition && !data->noun) ||
           (data->verb && data->pos_tag && (*data->pos_tag == UPOS::VERB || *data->pos_tag == UPOS::AUX));
  }

  std::unordered_set<std::u32string> capitalised_, names_;
};

class SentenceCapitalization final : public Linter {
 public:
  explicit SentenceCapitalization(DictionaryHandle dictionary) : dictionary_(std::move(dictionary)) {}

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Tokens tokens = document.token_slice();
    const Chars source = document.chars();
    terms_.reset();
    names_.reset();
    tokens_ = tokens;
    std::vector<Tokens> paragraphs;
    for (size_t start = 0; start < tokens.size();) {
      size_t end = start;
      while (end < tokens.size() && !tokens[end].kind.is_paragraph_break()) ++end;
      if (end < tokens.size()) ++end;
      paragraphs.push_back(tokens.subspan(start, end - start));
      start = end;
    }
    const auto neighbour_small_item = [&](size_t i, int step) {
      for (size_t k = i + step; k < paragraphs.size(); k += step)
        if (!blank(paragraphs[k])) return small_item(paragraphs[k], source);
      return false;
    };
    Tokens previous;
    bool after_code = false, after_term = false, after_item = false;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
      const Tokens paragraph = paragraphs[i];
      const bool list_style =
          small_item(paragraph, source) && (neighbour_small_item(i, -1) || neighbour_small_item(i, 1));
      // "GIMP 2.8.14", "an updated version of the GNOME desktop 3.14": three
      // lines or more in a row without a sentence end are a list's items.
      const auto unmarked_run = [&](int step) {
        size_t run = 0;
        for (size_t k = i + step; k < paragraphs.size() && run < 2; k += step) {
          if (blank(paragraphs[k])) continue;
          if (code_only(paragraphs[k], false) || !unmarked(paragraphs[k])) break;
          ++run;
        }
        return run;
      };
      const bool list_line = unmarked(paragraph) && unmarked_run(-1) + unmarked_run(1) >= 2;
      if (checked(paragraph) && !fragment_item(paragraph, source) && !list_line)
        check_paragraph(paragraph, source,
                        list_style || goes_on(previous) || (after_code && opens_with_finite_verb(paragraph, source)) ||
                            (after_term && opens_with_verb(paragraph)) ||
                            (after_item && !list_item(paragraph, source) && opens_with_and_or(paragraph, source)) ||
                            (explains_symbols(paragraph, source) && !has_equals(previous)),
                        lints);
      // A list opens with an empty paragraph of its own, and a code block
      // stands inside the sentence that introduces it: the paragraph before
      // either counts.
      const bool code = code_only(paragraph, false);
      if (!blank(paragraph) && !code) previous = paragraph;
      if (!blank(paragraph)) {
        after_code = code_only(paragraph, true) || sets_an_example_apart(paragraph, source);
        after_item = list_item(paragraph, source);
        after_term = code_only(paragraph, true) && code_term(paragraph, source);
      }
    }
    return lints;
  }
  std::string_view description() const override { return kSentenceCapitalizationDescription; }

 private:
  static bool unmarked(Tokens paragraph) {
    for (const Token& token : paragraph)
      if (is_sentence_terminator(token) && !token.kind.is_paragraph_break()) return false;
    return true;
  }

  // A paragraph without a sentence end (its closing break aside) is a label
  // unless one of its chunks holds six words or more.
  static bool checked(Tokens paragraph) {
    for (const Token& token : paragraph)
      if (is_sentence_terminator(token) && !token.kind.is_paragraph_break()) return true;
    size_t words = 0;
    for (const Token& token : paragraph) {
      if (token.kind.is_word() && ++words >= 6) return true;
      if (is_chunk_terminator(token)) words = 0;
    }
    return false;
  }

  // "- disable the offending line": a list item without a sentence end is a
  // fragment, and its small letter is the list's style.
  // An abbreviation's stop ("- boundaries, ie. overlapping areas,") ends
  // no sentence of the item.
  bool fragment_item(Tokens paragraph, Chars source) const {
    for (size_t k = 0; k < paragraph.size(); ++k)
      if (is_sentence_terminator(paragraph[k]) && !paragraph[k].kind.is_paragraph_break() &&
          !ends_with_abbreviation(paragraph.first(k + 1), source))
        return false;
    return list_item(paragraph, source);
  }

  // "- at 2 a long array is defined ...", "- at 3 a new path is stored ...":
  // an item that opens in small letters beside another item of its list
  // that does too follows the list's style.
  static bool small_item(Tokens paragraph, Chars source) {
    if (!list_item(paragraph, source)) return false;
    const auto first = std::find_if(paragraph.begin(), paragraph.end(), [](const Token& token) {
      return !token.kind.is_whitespace() && !token.kind.is_paragraph_break();
    });
    if (!first->kind.is_word()) return false;
    const char32_t c = source[first->span.start];
    return c >= U'a' && c <= U'z';
  }

  // Whether the paragraph's text follows a list item's marker on its line.
  static bool list_item(Tokens paragraph, Chars source) {
    const auto first = std::find_if(paragraph.begin(), paragraph.end(), [](const Token& token) {
      return !token.kind.is_whitespace() && !token.kind.is_paragraph_break();
    });
    if (first == paragraph.end()) return false;
    // The item's marker stands before its first token on the same line.
    size_t at = first->span.start;
    if (at == 0 || at > source.size() || source[at - 1] != U' ') return false;
    size_t i = at - 1;
    while (i > 0 && source[i - 1] == U' ') --i;
    if (i == 0) return false;
    const char32_t mark = source[--i];
    const auto digit = [&](size_t k) { return source[k] >= U'0' && source[k] <= U'9'; };
    if (mark == U'.' || mark == U')') {
      if (i == 0 || !digit(i - 1)) return false;
      while (i > 0 && digit(i - 1)) --i;
    } else if (mark != U'-' && mark != U'*' && mark != U'+') {
      return false;
    }
    while (i > 0 && (source[i - 1] == U' ' || source[i - 1] == U'\t')) --i;
    return i == 0 || source[i - 1] == U'\n';
  }

  // A paragraph that ends with a word, a comma, a colon, a semicolon or a
  // closing bracket leaves its sentence open: the next paragraph (a list
  // item, or the text after a list) goes on with it. A heading does not.
  static bool blank(Tokens paragraph) {
    return std::all_of(paragraph.begin(), paragraph.end(), [](const Token& token) {
      return token.kind.is_whitespace() || token.kind.is_paragraph_break();
    });
  }

  // A paragraph of code alone; with `quoted`, code in quotes too
  // ("‘`PCBMIN`’", a term the next paragraph describes).
  static bool code_only(Tokens paragraph, bool quoted) {
    bool code = false;
    for (const Token& token : paragraph) {
      if (token.kind.is_unlintable())
        code = true;
      else if (!token.kind.is_whitespace() && !token.kind.is_newline() && !token.kind.is_paragraph_break() &&
               !(quoted && quote_mark(token)))
        return false;
    }
    return code;
  }
  // "- `git branch -d <branch>`" / "delete the branch.", "`compdb`" /
  // "given a list of rules, prints ...": a paragraph of inline code alone
  // names a command or an option, and a paragraph after it that opens with a
  // verb, in any form, says what it does, as its predicate. A code block is
  // no term, and a description that opens with a noun phrase ("the name of
  // the font file.") is a sentence of its own.
  static bool code_term(Tokens paragraph, Chars source) {
    return std::all_of(paragraph.begin(), paragraph.end(), [&](const Token& token) {
      return !token.kind.is_unlintable() || (token.span.start < source.size() && source[token.span.start] == U'`');
    });
  }
  static bool quote_mark(const Token& token) {
    const Punctuation* p = token.kind.punctuation();
    return p && (p->kind == PunctuationKind::Quote || p->kind == PunctuationKind::Apostrophe ||
                 p->kind == PunctuationKind::LeftSingleQuote);
  }

  // "- scid mybase games.pgn.gz", "... from b5. [%draw circle,b5,red]": an
  // item without a sentence end, or a paragraph that closes on code or a
  // bracketed command, sets an example apart as a code block does.
  bool sets_an_example_apart(Tokens paragraph, Chars source) const {
    if (fragment_item(paragraph, source)) return true;
    size_t end = paragraph.size();
    while (end > 0 && (paragraph[end - 1].kind.is_whitespace() || paragraph[end - 1].kind.is_paragraph_break())) --end;
    return end > 0 && (paragraph[end - 1].kind.is_unlintable() ||
                       paragraph[end - 1].kind.is_punctuation_kind(PunctuationKind::CloseSquare));
  }

  // "will show the log.", "shows that it is reachable.", "where square is a
  // square's name": a paragraph after a code block that opens with a finite
  // verb has the command as its subject; one that opens with "where" names
  // its parts.
  static bool opens_with_finite_verb(Tokens paragraph, Chars source) {
    static const WordList openers{"can", "could", "may", "might", "must", "shall", "should", "will", "would", "where"};
    const auto first = std::find_if(paragraph.begin(), paragraph.end(),
                                    [](const Token& token) { return !token.kind.is_whitespace(); });
    if (first == paragraph.end() || !first->kind.is_word()) return false;
    if (openers.has_folded(token_chars(*first, source))) return true;
    const DictWordMetadata* data = meta(*first);
    // "in order to cause ...", "to move it into place.": the sentence that
    // introduced the block goes on after it.
    if (data && data->preposition && !data->noun && !data->verb && !data->adjective) return true;
    return data && data->verb &&
           has_flags(data->verb->verb_form.value_or(VerbFormFlags{}), VerbFormFlags::THIRD_PERSON_SINGULAR);
  }

  // "- `%q`: ARGUMENT is printed ..." / "and all C format specifications":
  // after a list, a paragraph that opens with "and" or "or" in small letters
  // adds the last of the list's items, inside the sentence that opened it.
  static bool opens_with_and_or(Tokens paragraph, Chars source) {
    const auto first = std::find_if(paragraph.begin(), paragraph.end(),
                                    [](const Token& token) { return !token.kind.is_whitespace(); });
    if (first == paragraph.end() || !first->kind.is_word()) return false;
    const Chars w = token_chars(*first, source);
    return chars_eq_str(w, "and") || chars_eq_str(w, "or");
  }

  static bool opens_with_verb(Tokens paragraph) {
    const auto first = std::find_if(paragraph.begin(), paragraph.end(),
                                    [](const Token& token) { return !token.kind.is_whitespace(); });
    if (first == paragraph.end() || !first->kind.is_word()) return false;
    const DictWordMetadata* data = meta(*first);
    return data && data->verb && !data->determiner && !data->pronoun;
  }

  static bool has_equals(Tokens paragraph) {
    return std::any_of(paragraph.begin(), paragraph.end(),
                       [](const Token& token) { return token.kind.is_punctuation_kind(PunctuationKind::Equals); });
  }

  // "where A is the surface area": the symbols of a formula explained. With
  // no formula in the paragraph before, the formula is set apart where the
  // text does not carry it (a picture), and the sentence goes on through it.
  static bool explains_symbols(Tokens paragraph, Chars source) {
    std::vector<const Token*> words;
    for (const Token& token : paragraph) {
      if (token.kind.is_whitespace()) continue;
      if (!token.kind.is_word() || words.size() == 3) break;
      words.push_back(&token);
    }
    if (words.size() < 3 || !chars_eq_str(token_chars(*words[0], source), "where")) return false;
    const Chars symbol = token_chars(*words[1], source);
    if (symbol.size() != 1 || !is_ascii_letter(symbol[0])) return false;
    const Chars verb = token_chars(*words[2], source);
    return chars_eq_str(verb, "is") || chars_eq_str(verb, "are") || chars_eq_str(verb, "denotes");
  }

  static bool goes_on(Tokens paragraph) {
    size_t end = paragraph.size();
    while (end > 0 && (paragraph[end - 1].kind.is_whitespace() || paragraph[end - 1].kind.is_paragraph_break())) --end;
    if (end == 0) return false;
    for (const Token& token : paragraph) {
      if (token.kind.is_heading_start()) return false;
      if (!token.kind.is_whitespace() && !token.kind.is_paragraph_break()) break;
    }
    const Token& last = paragraph[end - 1];
    if (last.kind.is_word()) return true;
    // "JD = D - 32075 + ...": an equation set apart, without a full stop,
    // stands inside the sentence that goes on after it ("where D is ...").
    if (unmarked(paragraph) && std::any_of(paragraph.begin(), paragraph.end(), [](const Token& token) {
          return token.kind.is_punctuation_kind(PunctuationKind::Equals);
        }))
      return true;
    const Punctuation* p = last.kind.punctuation();
    if (!p) return false;
    switch (p->kind) {
      case PunctuationKind::Comma:
      case PunctuationKind::Colon:
      case PunctuationKind::Semicolon:
      case PunctuationKind::CloseRound: return true;
      default: return false;
    }
  }

  static bool opens_with_subject_pronoun(Tokens sentence, Chars source) {
    static const WordList subjects{"i", "he", "she", "we", "they"};
    for (const Token& t : sentence) {
      if (t.kind.is_whitespace()) continue;
      return t.kind.is_word() && subjects.has_folded(token_chars(t, source));
    }
    return false;
  }

  static bool abbreviation_only(const DictWordMetadata& data) {
    return data.abbreviation.value_or(false) && !data.noun && !data.pronoun && !data.verb && !data.adjective &&
           !data.adverb && !data.conjunction && !data.determiner && !data.preposition;
  }

  // An abbreviation that the word list also keeps as a proper noun, and as
  // nothing else ("Co", "Corp", "Inc", "Ltd").
  static bool abbreviation_of_a_name(const DictWordMetadata& data) {
    return data.abbreviation.value_or(false) && data.noun && flag_true(data.noun->is_proper) && !data.pronoun &&
           !data.verb && !data.adjective && !data.adverb && !data.conjunction && !data.determiner && !data.preposition;
  }

  // "apt(8) is", "apt-get is", "im-config(8) runs": a command named by its
  // manual page, or joined by hyphens into a word the dictionary lacks, keeps
  // its small letters; so does a function named with its brackets.
  bool names_a_program(Tokens sentence, size_t first, Chars source) const {
    size_t end = first + 1;
    bool hyphenated = false;
    while (end + 1 < sentence.size() && sentence[end].kind.is_punctuation_kind(PunctuationKind::Hyphen) &&
           sentence[end + 1].kind.is_word() && sentence[end - 1].span.end == sentence[end].span.start &&
           sentence[end].span.end == sentence[end + 1].span.start) {
      hyphenated = true;
      end += 2;
    }
    const Chars name =
        source.subspan(sentence[first].span.start, sentence[end - 1].span.end - sentence[first].span.start);
    if (hyphenated && !dictionary_->contains_word(name)) return true;
    // "deflate() also defers ...": a function named with its call's brackets.
    if (end + 1 < sentence.size() && sentence[end].kind.is_punctuation_kind(PunctuationKind::OpenRound) &&
        sentence[end + 1].kind.is_punctuation_kind(PunctuationKind::CloseRound) &&
        sentence[end - 1].span.end == sentence[end].span.start &&
        sentence[end].span.end == sentence[end + 1].span.start)
      return true;
    return end + 2 < sentence.size() && sentence[end].kind.is_punctuation_kind(PunctuationKind::OpenRound) &&
           sentence[end - 1].span.end == sentence[end].span.start && sentence[end + 1].kind.is_number() &&
           sentence[end + 2].kind.is_punctuation_kind(PunctuationKind::CloseRound);
  }

  // "dynamic: With about 1000 volunteers ...", "install - the user wants
  // it.": a paragraph that opens with a term of a few words and a colon or a
  // spaced dash defines the term, written as the term is.
  // The index of the colon after a part of speech's label from `i` on (" n.:",
  // " v:", " adj.:"), none when the tokens there are no such label.
  static std::optional<size_t> after_part_of_speech(Tokens paragraph, size_t i, Chars source) {
    static const WordList labels{"n", "v", "vt", "vi", "adj", "adv", "pl", "prep", "pron", "conj", "interj"};
    while (i < paragraph.size() && paragraph[i].kind.is_whitespace()) ++i;
    if (i >= paragraph.size() || !paragraph[i].kind.is_word()) return std::nullopt;
    Chars label = token_chars(paragraph[i], source);
    // "n." may come as one word, the abbreviation's stop kept
    if (!label.empty() && label.back() == U'.') label = label.first(label.size() - 1);
    if (!labels.has_folded(label)) return std::nullopt;
    ++i;
    if (i < paragraph.size() && paragraph[i].kind.is_punctuation_kind(PunctuationKind::Period)) ++i;
    if (i < paragraph.size() && paragraph[i].kind.is_punctuation_kind(PunctuationKind::Colon)) return i;
    return std::nullopt;
  }

  static bool defines_a_term(Tokens paragraph, Chars source) {
    size_t words = 0;
    for (size_t i = 0; i < paragraph.size(); ++i) {
      const Token& token = paragraph[i];
      if (token.kind.is_word()) {
        if (++words > 5) return false;
        continue;
      }
      if (token.kind.is_whitespace() || token.kind.is_punctuation_kind(PunctuationKind::ForwardSlash) ||
          token.kind.is_punctuation_kind(PunctuationKind::Hyphen)) {
        const bool spaced_dash = token.kind.is_punctuation() && i > 0 && i + 1 < paragraph.size() &&
                                 paragraph[i - 1].kind.is_whitespace() && paragraph[i + 1].kind.is_whitespace();
        if (spaced_dash && words > 0) return true;
        continue;
      }
      if ((token.kind.is_punctuation_kind(PunctuationKind::EnDash) ||
           token.kind.is_punctuation_kind(PunctuationKind::EmDash)) &&
          words > 0)
        return true;
      // A glossary's headword keeps the small letters it has in running text
      // and names its part of speech before the colon ("bug, n.: An elusive
      // creature", "beta test, v: To entrust").
      if (words > 0 && token.kind.is_punctuation_kind(PunctuationKind::Comma)) {
        // The label marks the entry, whatever opens its definition ("clone,
        // n: 1. An exact duplicate", "brain, v: [as in ...]").
        return after_part_of_speech(paragraph, i + 1, source).has_value();
      }
      if (words == 0 || !token.kind.is_punctuation_kind(PunctuationKind::Colon) || token.span.start == 0 ||
          is_white_space(source[token.span.start - 1]))
        return false;
      // The definition after the colon opens as a sentence does ("the
      // options are: a, b" stays a sentence in small letters).
      for (size_t k = i + 1; k < paragraph.size(); ++k) {
        if (paragraph[k].kind.is_whitespace()) continue;
        const Chars next = token_chars(paragraph[k], source);
        return paragraph[k].kind.is_word() && !next.empty() && is_upper_letter(next[0]);
      }
      return false;
    }
    return false;
  }

  // "Oh! the sail-needles are ...", "What! the captain of our ship?": an
  // interjection or a wh-word alone, exclaimed, is part of the sentence that
  // goes on after it. A name or a noun phrase exclaimed ("Queequeg! why
  // don't you speak?", "His lance! aye, ...") ends its own.
  // A comma, a quotation mark or an opening bracket sets off what follows
  // it from the words before: 'rejoinder, and "Oh! certainly,"', "(oh! how
  // I have trembled": the cry stands alone inside the quotation or aside.
  static bool sets_off(const Token& t) {
    return t.kind.is_punctuation_kind(PunctuationKind::Comma) || t.kind.is_punctuation_kind(PunctuationKind::Quote) ||
           t.kind.is_punctuation_kind(PunctuationKind::OpenRound) ||
           t.kind.is_punctuation_kind(PunctuationKind::LeftSingleQuote);
  }

  static bool ends_with_interjection(Tokens sentence, Chars source) {
    size_t end = sentence.size();
    while (end > 0 && sentence[end - 1].kind.is_whitespace()) --end;
    if (end < 2 || !sentence[end - 1].kind.is_punctuation_kind(PunctuationKind::Exclamation)) return false;
    const Token& word = sentence[end - 2];
    if (!word.kind.is_word()) return false;
    // "I waited, and alas! he never came": a conjunction before the cry
    // sets it off as a comma would; the clause it opened goes on after it.
    static const WordList joining{"and", "but", "or", "nor", "yet"};
    for (size_t k = end - 2; k-- > 0;) {
      const Token& t = sentence[k];
      if (t.kind.is_word() && joining.has_folded(token_chars(t, source))) break;
      if (t.kind.is_word()) return oath(sentence, k, end - 2, source);
      if (sets_off(t)) break;
    }
    // "No! no time to think": an answer ends its sentence.
    static const WordList answers{"no", "yes", "nay", "aye"};
    static const WordList wh{"what", "how", "why"};
    const Chars text = token_chars(word, source);
    if (answers.has_folded(text)) return false;
    // "Hark! the numbers", "Well! breathe awhile": words that old prose and
    // verse cry out as interjections, which the word data and the tagger
    // read as a verb or an adverb.
    // "There! you see!": "there" cried alone points, as an interjection.
    static const WordList cries{"hark", "lo", "hist", "fie", "alack", "alas", "marry", "zounds", "well", "there"};
    const DictWordMetadata* data = meta(word);
    return (data && data->pos_tag == UPOS::INTJ) || wh.has_folded(text) || cries.has_folded(text);
  }

  // "Great Scott! what is that?", "Dear me! how", "Bless me! what": an oath
  // of two words, "good", "great", "dear", "my", "bless" or an interjection
  // and a name or a word of
  // the oaths, alone
  // in its sentence, is an interjection too. Other pairs exclaimed ("Good
  // job!") end their own.
  static bool oath(Tokens sentence, size_t first, size_t second, Chars source) {
    static const WordList heads{"good", "great", "dear", "my", "oh", "bless"};
    // A greeting ("Good night, good night! parting is such sweet sorrow")
    // is an interjection too.
    static const WordList tails{"heaven", "heavens", "gracious", "grief",  "me",        "god", "gods", "lord",
                                "night",  "morning", "evening",  "morrow", "afternoon", "day", "bye"};
    if (second != first + 2 || !sentence[first + 1].kind.is_whitespace()) return false;
    for (size_t k = first; k-- > 0;) {
      const Token& t = sentence[k];
      if (t.kind.is_word()) return false;
      if (sets_off(t)) break;
    }
    // "Ah Love! could you": an interjection before the one it calls on.
    const DictWordMetadata* head = meta(sentence[first]);
    if (!heads.has_folded(token_chars(sentence[first], source)) && !(head && head->pos_tag == UPOS::INTJ)) return false;
    const Chars tail = token_chars(sentence[second], source);
    return tails.has_folded(tail) || (!tail.empty() && is_upper_letter(tail[0]));
  }

  // "But flukes! man, what makes thee ...", "and there, good heavens! there
  // sat ...": an exclamation inside a clause that opened with a conjunction
  // and has not reached its verb is an aside; the clause goes on after it.
  static bool exclaims_inside_a_clause(Tokens sentence, Chars source) {
    size_t end = sentence.size();
    while (end > 0 && sentence[end - 1].kind.is_whitespace()) --end;
    if (end < 2 || !sentence[end - 1].kind.is_punctuation_kind(PunctuationKind::Exclamation)) return false;
    size_t begin = end - 1;
    while (begin > 0 && !sentence[begin - 1].kind.is_punctuation_kind(PunctuationKind::Semicolon) &&
           !sentence[begin - 1].kind.is_punctuation_kind(PunctuationKind::Colon))
      --begin;
    while (begin < end && sentence[begin].kind.is_whitespace()) ++begin;
    // "Till lo! one night he tracked a bear": a clause of time opened the
    // same way goes on after its cry.
    static const WordList conjunctions{"and", "but", "or", "nor", "till", "until", "when", "while"};
    if (begin >= end || !sentence[begin].kind.is_word() ||
        !conjunctions.has_folded(token_chars(sentence[begin], source)))
      return false;
    for (size_t k = begin + 1; k + 1 < end; ++k) {
      const DictWordMetadata* data = meta(sentence[k]);
      if (data && (data->pos_tag == UPOS::VERB || data->pos_tag == UPOS::AUX)) return false;
    }
    return true;
  }

  // "Elijah! thought I, and we walked away": a verb and a subject pronoun
  // after an exclamation or a question tell who spoke it, inside the same
  // sentence. An auxiliary before the pronoun asks a question of its own
  // ("What then? shall we sin", "is he not also ...").
  static bool opens_with_speech_tag(Tokens previous, Tokens sentence, Chars source) {
    size_t end = previous.size();
    while (end > 0 && previous[end - 1].kind.is_whitespace()) --end;
    if (end == 0 || !(previous[end - 1].kind.is_punctuation_kind(PunctuationKind::Exclamation) ||
                      previous[end - 1].kind.is_punctuation_kind(PunctuationKind::Question)))
      return false;
    size_t i = 0;
    while (i < sentence.size() && sentence[i].kind.is_whitespace()) ++i;
    if (i + 2 >= sentence.size() || !sentence[i].kind.is_word() || !sentence[i + 1].kind.is_whitespace()) return false;
    const DictWordMetadata* verb = meta(sentence[i]);
    const DictWordMetadata* pronoun = meta(sentence[i + 2]);
    static const WordList subjects{"i", "he", "she", "we", "they"};
    if (verb && verb->verb && !flag_true(verb->verb->is_auxiliary) && pronoun && pronoun->pronoun &&
        subjects.has_folded(token_chars(sentence[i + 2], source)))
      return true;
    // "Fate? said the priest", "cried Ahab": a verb of speaking before a
    // noun phrase or a name.
    static const WordList speaking{"said",     "says",      "cried",   "asked", "replied",   "answered", "exclaimed",
                                   "muttered", "whispered", "shouted", "quoth", "continued", "returned", "rejoined"};
    static const WordList determiners{"the", "a", "an", "his", "her", "my", "our", "their", "your", "its"};
    if (!speaking.has_folded(token_chars(sentence[i], source)) || !sentence[i + 2].kind.is_word()) return false;
    const Chars next = token_chars(sentence[i + 2], source);
    return determiners.has_folded(next) || (next.size() >= 2 && is_upper_letter(next[0]) && !is_upper_letter(next[1]));
  }

  // "(cf. section 9.10)", "Clifford L. Alexander Jr. has resigned": the
  // full stop of an abbreviation the dictionary knows, with a small letter
  // after it, ends no sentence.
  bool ends_with_abbreviation(Tokens sentence, Chars source, Tokens next = {}) const {
    size_t end = sentence.size();
    while (end > 0 && sentence[end - 1].kind.is_whitespace()) --end;
    if (end < 2 || !sentence[end - 1].kind.is_punctuation_kind(PunctuationKind::Period)) return false;
    const Token& word = sentence[end - 2];
    if (!word.kind.is_word() || word.span.end != sentence[end - 1].span.start) return false;
    const Chars written = source.subspan(word.span.start, sentence[end - 1].span.end - word.span.start);
    const DictWordMetadata* data = dictionary_->word_metadata(written);
    if (data && data->abbreviation.value_or(false)) return true;
    // "4 tsp. vanilla": a word that is only ever an abbreviation ends with
    // its own stop, whether or not the word list writes it.
    const Chars letters = token_chars(word, source);
    const DictWordMetadata* bare = dictionary_->word_metadata(letters);
    // "Japan Stationery Co. sells", "Tandy Corp. acquires": a firm's
    // abbreviation, capitalised at the end of its name, is one with its
    // stop, though the word list also keeps it as a name.
    if (bare && is_upper_letter(letters[0]) && abbreviation_of_a_name(*bare)) return true;
    // "prob. rain", "the Dept. budget": an abbreviation the word list holds
    // without its stop goes on into the small word after it, but not into a
    // subject pronoun, which opens a sentence of its own ("He met the Dept.
    // he drops in.").
    if (bare && abbreviation_only(*bare) && opens_with_subject_pronoun(next, source)) return false;
    // "ie. in", "Abs. filter graph": letters the dictionary holds only in
    // another case, as an initialism ("IE", "ABS"), written with a stop are
    // an abbreviation of the writer's.
    if (bare)
      return abbreviation_only(*bare) ||
             (bare->abbreviation.value_or(false) && !dictionary_->contains_exact_word(letters));
    // "eg. when", "ie. never": an abbreviation the dictionary writes with a
    // point after each letter ("e.g."), its inner points left out.
    constexpr size_t kLongest = 4;
    if (letters.size() < 2 || letters.size() > kLongest) return false;
    CharVec dotted;
    for (char32_t c : letters) {
      if (!is_alphabetic(c)) return false;
      dotted.push_back(c);
      dotted.push_back(U'.');
    }
    const DictWordMetadata* pointed = dictionary_->word_metadata(Chars(dotted.data(), dotted.size()));
    return pointed && pointed->abbreviation.value_or(false);
  }

  // "*grumble* Why'd I have to", "What do you want? *sigh*": a word that
  // opens an emphasis of one to three words, after which the paragraph ends
  // or a capitalised sentence goes on, is an action set apart, as scripts
  // and chat write it, in small letters. Read in the source, as the
  // emphasis marks are no tokens.
  static bool opens_an_action(size_t at, Chars source) {
    if (at == 0 || (source[at - 1] != U'*' && source[at - 1] != U'_')) return false;
    const char32_t mark = source[at - 1];
    size_t spaces = 0, end = at;
    while (end < source.size() && source[end] != mark) {
      if (source[end] == U'\n' || (source[end] == U'.' || source[end] == U'!' || source[end] == U'?')) return false;
      if (source[end] == U' ' && ++spaces > 2) return false;
      ++end;
    }
    if (end >= source.size() || end == at) return false;
    size_t next = end + 1;
    while (next < source.size() && source[next] == U' ') ++next;
    return next >= source.size() || source[next] == U'\n' || is_uppercase(source[next]);
  }

  // The word before the full stop that closes the sentence, the stop right
  // after it; none else.
  static const Token* word_before_full_stop(Tokens sentence, size_t& at) {
    size_t end = sentence.size();
    while (end > 0 && sentence[end - 1].kind.is_whitespace()) --end;
    if (end < 2 || !sentence[end - 1].kind.is_punctuation_kind(PunctuationKind::Period)) return nullptr;
    const Token& word = sentence[end - 2];
    if (!word.kind.is_word() || word.span.end != sentence[end - 1].span.start) return nullptr;
    at = end - 2;
    return &word;
  }

  // "12 and 22 oz. bottles": after a number, a short word in small letters
  // that the word data knows only as a name, or not at all, is a unit's
  // abbreviation with its stop.
  static bool ends_with_unit_after_number(Tokens sentence, Chars source) {
    size_t at = 0;
    const Token* word = word_before_full_stop(sentence, at);
    if (!word || at < 2 || !sentence[at - 1].kind.is_whitespace() || !sentence[at - 2].kind.is_number()) return false;
    const Chars letters = token_chars(*word, source);
    if (letters.size() > 4 ||
        std::any_of(letters.begin(), letters.end(), [](char32_t c) { return c < U'a' || c > U'z'; }))
      return false;
    const DictWordMetadata* data = meta(*word);
    return !data || (data->noun && data->noun->is_proper.value_or(false) && !data->verb && !data->adjective);
  }

  // "Justice Dept. drops IBM suit", "Tandy Corp. acquires Radio Shack",
  // "Yourdon, Inc. founded": no sentence opens on a small-letter verb that
  // agrees with a subject it lacks, so the stop before it is a short
  // capitalised word's, a part of a name inside the subject ("Co.",
  // "Dept."), when that word is not the sentence's first.
  static bool ends_with_short_name_part(Tokens previous, Tokens sentence, Chars source) {
    size_t at = 0;
    const Token* word = word_before_full_stop(previous, at);
    if (!word || at < 2 || !previous[at - 1].kind.is_whitespace()) return false;
    const Chars letters = token_chars(*word, source);
    if (letters.size() > 5 || !title_capitalised(letters)) return false;
    const auto first =
        std::find_if(sentence.begin(), sentence.end(), [](const Token& token) { return !token.kind.is_whitespace(); });
    if (first == sentence.end() || !first->kind.is_word()) return false;
    const Chars opening = token_chars(*first, source);
    if (opening.empty() || !is_lowercase(opening[0])) return false;
    const DictWordMetadata* data = meta(*first);
    return data && data->verb &&
           intersects(data->verb->verb_form.value_or(VerbFormFlags{}),
                      VerbFormFlags::THIRD_PERSON_SINGULAR | VerbFormFlags::PAST | VerbFormFlags::PAST_PARTICIPLE);
  }

  // "the What Does Free Mean? page", "bringing FOO! comics", "the What's
  // up Tonight? tool": a mark that closes a name in capitals, or a title
  // inside the sentence, belongs to the name. The title holds three
  // capitalised words or more, or two with a short small word between them
  // as titles keep one ("up", "of").
  static bool ends_with_named_mark(Tokens sentence, Chars source) {
    size_t end = sentence.size();
    while (end > 0 && sentence[end - 1].kind.is_whitespace()) --end;
    if (end < 2) return false;
    const Token& mark = sentence[end - 1];
    if (!mark.kind.is_punctuation_kind(PunctuationKind::Question) &&
        !mark.kind.is_punctuation_kind(PunctuationKind::Exclamation))
      return false;
    if (!sentence[end - 2].kind.is_word() || sentence[end - 2].span.end != mark.span.start) return false;
    const Chars last = token_chars(sentence[end - 2], source);
    if (last.size() >= 2 && std::all_of(last.begin(), last.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; }))
      return true;
    // Back from the mark: capitalised words, and small ones between them.
    size_t capitals = 0, small = 0, pending = 0, k = end - 1;
    bool right_capital = false;
    while (k > 0) {
      const Token& t = sentence[k - 1];
      --k;
      if (t.kind.is_whitespace()) continue;
      if (!t.kind.is_word()) return false;
      const Chars w = token_chars(t, source);
      if (w.empty()) return false;
      if (is_upper_letter(w[0])) {
        ++capitals;
        small += pending;
        pending = 0;
        right_capital = true;
        continue;
      }
      if (!is_lowercase(w[0])) return false;
      // "press the Roll! button": one capitalised word after a determiner,
      // its exclamation mark joined to it, names a button or a title.
      static const WordList determiners{"the", "a", "an", "this", "that", "its", "their", "your", "our", "my"};
      if (capitals == 1 && pending == 0 && right_capital &&
          mark.kind.is_punctuation_kind(PunctuationKind::Exclamation) && determiners.has_folded(w) &&
          is_lowercase(w[0]))
        return true;
      static const WordList joins{"and", "or", "nor", "but"};
      if (right_capital && w.size() <= 3 && capitals > 0 && !joins.has_folded(w)) {
        ++pending;
        right_capital = false;
        continue;
      }
      // A word in small letters before the title: it stands inside the sentence.
      return capitals >= 3 || (capitals == 2 && small >= 1);
    }
    return false;
  }

  // An exclamation of at most `most` words ("Flash!", "O head!").
  static bool short_exclamation(Tokens sentence, std::ptrdiff_t most) {
    size_t end = sentence.size();
    while (end > 0 && sentence[end - 1].kind.is_whitespace()) --end;
    if (end == 0 || !sentence[end - 1].kind.is_punctuation_kind(PunctuationKind::Exclamation)) return false;
    const auto words = std::count_if(sentence.begin(), sentence.begin() + std::ptrdiff_t(end),
                                     [](const Token& t) { return t.kind.is_word(); });
    return words >= 1 && words <= most;
  }

  // The word of a cry of one word ("Flash!"), or nothing.
  static std::optional<Chars> cry(Tokens sentence, Chars source) {
    if (!short_exclamation(sentence, 1)) return std::nullopt;
    for (const Token& t : sentence)
      if (t.kind.is_word()) return token_chars(t, source);
    return std::nullopt;
  }

  // "Flash! flash! bang! bang! and we blazed away", "Ho! Ho! Ho! to the
  // bottle": a cry said again is one line's refrain, and the words after it
  // go on in small letters. Cries that differ ("Mistress! murder!"), a
  // single one before a sentence ("Great! the team won.") and phrases
  // exclaimed ("Fiery pit! fiery pit!") end their own.
  static bool in_repeated_cry(Tokens before_previous, Tokens previous, Tokens sentence, Chars source) {
    const std::optional<Chars> said = cry(previous, source);
    if (!said) return false;
    const auto same = [&](Tokens other) {
      const std::optional<Chars> again = cry(other, source);
      return again && chars_eq_ignore_ascii_case(*again, *said);
    };
    return same(sentence) || same(before_previous);
  }

  // "O head! thou hast dived the deepest": a call opening with "O" is said
  // inside the sentence after it.
  static bool calls_out_with_o(Tokens previous, Chars source) {
    if (!short_exclamation(previous, 3)) return false;
    for (const Token& t : previous)
      if (t.kind.is_word()) {
        const Chars w = token_chars(t, source);
        return w.size() == 1 && w[0] == U'O';
      }
    return false;
  }

  // "Press B or . to show": a mark standing between spaces is a character
  // named in the text (a key), not the sentence's end.
  static bool ends_with_lone_mark(Tokens sentence) {
    size_t end = sentence.size();
    while (end > 0 && sentence[end - 1].kind.is_whitespace()) --end;
    return end >= 2 && sentence[end - 1].kind.is_punctuation() && sentence[end - 2].kind.is_whitespace();
  }

  // "only 1. when a script has finished, or 2. when dpkg starts up": a
  // small number and its point inside a sentence, after a word in small
  // letters or a comma, number the cases the sentence goes on to list,
  // when the paragraph numbers the one before or after it the same way. A
  // number alone ("The score was 2. then he left") ends its sentence.
  static bool ends_with_enumerator(Tokens previous, Tokens paragraph, Chars source) {
    size_t end = previous.size();
    while (end > 0 && previous[end - 1].kind.is_whitespace()) --end;
    if (end < 3 || !previous[end - 1].kind.is_punctuation_kind(PunctuationKind::Period)) return false;
    const Number* n = previous[end - 2].kind.number();
    if (!n || n->value < 1 || n->value > 20 || n->value != double(int(n->value)) ||
        previous[end - 2].span.end != previous[end - 1].span.start || !previous[end - 3].kind.is_whitespace())
      return false;
    if (end < 4) return false;
    const Token& before = previous[end - 4];
    // After a comma, a semicolon or a colon ("Delegates: 1. have powers
    // ...; 2. may make"), or a word in small letters, the number is an item's.
    const bool inside = before.kind.is_punctuation_kind(PunctuationKind::Comma) ||
                        before.kind.is_punctuation_kind(PunctuationKind::Semicolon) ||
                        before.kind.is_punctuation_kind(PunctuationKind::Colon) ||
                        (before.kind.is_word() && is_lowercase(source[before.span.start]));
    if (!inside) return false;
    for (size_t i = 0; i + 1 < paragraph.size(); ++i) {
      const Number* m = paragraph[i].kind.number();
      if (!m || &paragraph[i] == &previous[end - 2]) continue;
      if ((m->value == n->value + 1 || m->value == n->value - 1) &&
          paragraph[i + 1].kind.is_punctuation_kind(PunctuationKind::Period) &&
          paragraph[i].span.end == paragraph[i + 1].span.start)
        return true;
    }
    return false;
  }

  // Nothing but space after the sentence that ends at `end`.
  static bool alone_in(Tokens paragraph, size_t end) {
    for (size_t k = end; k < paragraph.size(); ++k)
      if (!paragraph[k].kind.is_whitespace() && !paragraph[k].kind.is_paragraph_break()) return false;
    return true;
  }

  void check_paragraph(Tokens paragraph, Chars source, bool continues, std::vector<Lint>& lints) const {
    continues = continues || defines_a_term(paragraph, source);
    size_t start = 0;
    Tokens previous, before_previous;
    // "your [designated contact? cultural guide?]": a mark inside square
    // brackets, an editor's or a translator's aside, ends no sentence.
    int square_depth = 0;
    while (start < paragraph.size()) {
      size_t end = start;
      while (end < paragraph.size() && !is_sentence_terminator(paragraph[end])) ++end;
      if (end < paragraph.size()) ++end;
      const Tokens sentence = paragraph.subspan(start, end - start);
      const bool in_brackets = square_depth > 0;
      for (const Token& t : sentence) {
        if (t.kind.is_punctuation_kind(PunctuationKind::OpenSquare)) ++square_depth;
        if (t.kind.is_punctuation_kind(PunctuationKind::CloseSquare) && square_depth > 0) --square_depth;
      }
      if (!in_brackets && !(continues && start == 0) &&
          !(start > 0 &&
            (ends_with_interjection(previous, source) || exclaims_inside_a_clause(previous, source) ||
             ends_with_abbreviation(previous, source, sentence) || ends_with_unit_after_number(previous, source) ||
             ends_with_short_name_part(previous, sentence, source) || ends_with_lone_mark(previous) ||
             ends_with_enumerator(previous, paragraph, source) || ends_with_named_mark(previous, source) ||
             opens_with_speech_tag(previous, sentence, source) ||
             in_repeated_cry(before_previous, previous, sentence, source) || calls_out_with_o(previous, source))))
        if (std::optional<Lint> lint = sentence_lint(sentence, source, start == 0 && alone_in(paragraph, end)))
          lints.push_back(std::move(*lint));
      before_previous = previous;
      previous = sentence;
      start = end;
    }
  }

  static bool ends_with_full_stop(Tokens sentence) {
    size_t end = sentence.size();
    while (end > 0 && (sentence[end - 1].kind.is_whitespace() || sentence[end - 1].kind.is_paragraph_break())) --end;
    return end > 0 && sentence[end - 1].kind.is_punctuation_kind(PunctuationKind::Period);
  }

  // Terms of one to three words between commas, none with a determiner or
  // a pronoun ("note value, church mode").
  static bool lists_bare_terms(Tokens sentence) {
    size_t words = 0;
    for (const Token& t : sentence) {
      if (t.kind.is_word()) {
        const DictWordMetadata* data = meta(t);
        if (++words > 3 || (data && (data->determiner || data->pronoun))) return false;
      } else if (t.kind.is_punctuation_kind(PunctuationKind::Comma)) {
        if (words == 0) return false;
        words = 0;
      }
    }
    return words > 0;
  }

  // `alone`: the sentence is its paragraph's only one.
  std::optional<Lint> sentence_lint(Tokens sentence, Chars source, bool alone) const {
    bool nominal = false, verb = false, used_verb = false;
    for (const Token& token : sentence) {
      const DictWordMetadata* data = meta(token);
      if (!data) continue;
      nominal = nominal || data->noun || data->pronoun;
      verb = verb || data->verb;
      used_verb =
          used_verb || (data->verb && (!data->pos_tag || data->pos_tag == UPOS::VERB || data->pos_tag == UPOS::AUX));
    }
    if (!nominal || !verb) return std::nullopt;
    // "note value.", "chord, dominant seventh chord.": a paragraph of terms
    // and a full stop, with no verb as the tagger reads it, lists
    // cross-references; an exclamation without a verb is still a sentence.
    if (alone && !used_verb && ends_with_full_stop(sentence) && lists_bare_terms(sentence)) return std::nullopt;
    const auto first =
        std::find_if(sentence.begin(), sentence.end(), [](const Token& token) { return !token.kind.is_whitespace(); });
    if (first == sentence.end() || !first->kind.is_word()) return std::nullopt;
    const Chars w = token_chars(*first, source);
    if (w.empty()) return std::nullopt;
    const char32_t c = w[0];
    const bool lower_letter =
        (c >= U'a' && c <= U'z') || (c >= 0xAA && !(c >= U'A' && c <= U'Z') && is_alphabetic(c) && !is_uppercase(c));
    if (!lower_letter) return std::nullopt;
    // "b) The work must ...", "*n* is a multiple of 4": a letter alone is a
    // list's marker or a name for a number, not a word; "a" and "i" are words.
    if (w.size() == 1 && c != U'a' && c != U'i') return std::nullopt;
    if (w.size() == 1 && first + 1 != sentence.end() && first[1].kind.is_punctuation_kind(PunctuationKind::CloseRound))
      return std::nullopt;
    // "1947. subject: early notation.": a word joined to a colon is a field's
    // label, written as the text's other labels are.
    if (first + 1 != sentence.end() && first[1].kind.is_punctuation_kind(PunctuationKind::Colon) &&
        first[1].span.start == first->span.end)
      return std::nullopt;
    // A word the dictionary does not know may be a name written in small
    // letters ("systemd", "dpkg"); the spell checker speaks for it.
    if (!meta(*first)) return std::nullopt;
    // "approx, on the other hand, ...": a spelling the dictionary knows only as
    // an abbreviation, written without its full stop, is a name.
    if (abbreviation_only(*meta(*first)) &&
        !(first + 1 != sentence.end() && first[1].kind.is_punctuation_kind(PunctuationKind::Period)))
      return std::nullopt;
    if (names_a_program(sentence, static_cast<size_t>(first - sentence.begin()), source)) return std::nullopt;
    // "rc?.d", "'.deb'": a word joined to the mark before it is a part of a
    // name; a sentence opens after a space.
    if (const size_t at = first->span.start;
        at > 0 && (source[at - 1] == U'.' || source[at - 1] == U'?' || source[at - 1] == U'!'))
      return std::nullopt;
    if (opens_an_action(first->span.start, source)) return std::nullopt;
    // A word the text also writes as a code span of its own (`buster`, a
    // release) or as a list item's term ("- words: ...") is a name.
    if (!terms_) terms_.emplace(source);
    if (terms_->code_span(source, w) || terms_->list_term(source, w)) return std::nullopt;
    // "*keyword* is usually a regular expression" after "instances of
    // *keyword*": a word that opens its sentence alone in emphasis, and that
    // the text sets so inside a sentence too, is a placeholder or a term
    // written as named.
    if (const size_t at = first->span.start, end = first->span.end;
        at > 0 && (source[at - 1] == U'*' || source[at - 1] == U'_') && end < source.size() &&
        source[end] == source[at - 1] && terms_->emphasised(w))
      return std::nullopt;
    // "*pattern* is a string", "map specifies the menu": a content word a
    // code block of the text holds (a synopsis's placeholder) opens its
    // sentence as it is typed there.
    if (terms_->block_word(w)) {
      const DictWordMetadata* data = meta(*first);
      if (!data || (!data->determiner && !data->pronoun && !data->preposition && !data->conjunction &&
                    !(data->verb && flag_true(data->verb->is_auxiliary))))
        return std::nullopt;
    }
    if (!names_) names_.emplace(tokens_, source);
    if (names_->name(w)) return std::nullopt;
    if (const std::optional<Chars> stored = dictionary_->correct_capitalization_of(w)) {
      const DictWordMetadata* data = meta(*first);
      if (data && data->noun && data->noun->is_proper.value_or(false)) return std::nullopt;
      for (size_t i = 1; i < stored->size(); ++i) {
        const char32_t s = (*stored)[i];
        if (is_white_space(s) || s == U'\'' || s == U'-') break;
        if (is_upper_letter(s)) return std::nullopt;
      }
    }
    CharVec fixed(w.begin(), w.end());
    if (c >= U'a' && c <= U'z') fixed[0] = c - 32;
    return lint_of(first->span, LintKind::Capitalization, kFirstLintPriority,
                   "This sentence does not start with a capital letter", {Suggestion::replace_with(std::move(fixed))});
  }

  DictionaryHandle dictionary_;
  // Read from the document being checked, the first time a sentence asks.
  mutable std::optional<CodeSpansAndTerms> terms_;
  mutable std::optional<NamesInSmallLetters> names_;
  Tokens tokens_;
};

std::unique_ptr<Linter> sentence_capitalization_new(const RuleInputs& inputs) {
  return std::make_unique<SentenceCapitalization>(inputs.dictionary ? inputs.dictionary : curated_dictionary());
}

constexpr RuleExample kSentenceCapitalizationExamples[] = {
    {RuleExample::Corrects, "she left early. then he came home.", "She left early. Then he came home."},
};
constexpr RuleExample kSplitWordsExamples[] = {
    {RuleExample::Corrects, "She went thecat way.", "She went the cat way."},
};
constexpr RuleExample kWrongNegativeExamples[] = {
    {RuleExample::Corrects, "informations and real estates and an advice",
     "deformations and real estates and an advice"},
};
constexpr RuleExample kSpellCheckExamples[] = {
    {RuleExample::Corrects, "A reimplementation may resynchronize the hostnames.",
     "A implementation may resynchronize the hostnames."},
};

constexpr RuleRow kRows[] = {
    {"SentenceCapitalization", RuleMap::Plain, &sentence_capitalization_new, nullptr,
     kSentenceCapitalizationDescription, SettingGroup::Capitalization, kSentenceCapitalizationExamples},
    {"SplitWords", RuleMap::Chunk, nullptr, &split_words_new, kSplitWordsDescription, SettingGroup::Compounds,
     kSplitWordsExamples},
    {"WrongNegative", RuleMap::Chunk, nullptr, &wrong_negative_new, kWrongNegativeDescription, SettingGroup::Grammar,
     kWrongNegativeExamples},
    {"SpellCheck", RuleMap::Plain, &spell_check_new, nullptr, kSpellCheckDescription, SettingGroup::Spelling,
     kSpellCheckExamples},
};

}  // namespace

std::span<const RuleRow> spelling_checks_rows() { return kRows; }

}  // namespace parsel
