#include "engine/linting/kit/token_searches.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/case_mapping.h"
#include "common/case_mapping.h"
#include "engine/document/document.h"
#include "engine/document/title_case.h"
#include "engine/lexing/char_class.h"

namespace parsel {

namespace {
bool is_whitespace(const Token& t) { return t.kind.is_whitespace(); }
bool identifier_char(char32_t c) { return c == U'_' || is_alphanumeric(c); }
}  // namespace

bool text_equals_word(Chars text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (fold_word_char(text[i]) != static_cast<unsigned char>(lower_word[i])) return false;
  return true;
}

bool text_equals_one_of(Chars text, std::span<const std::string_view> lower_words) {
  for (std::string_view w : lower_words)
    if (text_equals_word(text, w)) return true;
  return false;
}

std::optional<size_t> find_only_token_index_matching(Tokens tokens, Chars source, const TokenTextTest& test) {
  std::optional<size_t> found;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!test(token_chars(tokens[i], source))) continue;
    if (found) return std::nullopt;
    found = i;
  }
  return found;
}

const Token* find_only_token_matching(Tokens tokens, Chars source, const TokenTextTest& test) {
  const std::optional<size_t> i = find_only_token_index_matching(tokens, source, test);
  return i ? &tokens[*i] : nullptr;
}

bool opens_sentence_at(Chars source, size_t at) {
  while (at > 0 && source[at - 1] == U' ') --at;
  if (at == 0) return true;
  static constexpr std::u32string_view kOpeners = U"\n.!?:\"\u201C\u2018'([*_#>";
  return kOpeners.find(source[at - 1]) != std::u32string_view::npos;
}

bool title_capitalised(Chars word) {
  if (word.empty() || !is_upper_letter(word[0])) return false;
  for (size_t i = 1; i < word.size(); ++i)
    if (is_lowercase(word[i])) return true;
  return false;
}

bool label_word_in_prose(Tokens unit, size_t index, Chars source) {
  if (index >= unit.size() || !unit[index].kind.is_word() || !title_capitalised(token_chars(unit[index], source)))
    return false;
  bool word_before = false;
  for (size_t k = 0; k < index; ++k) word_before = word_before || unit[k].kind.is_word();
  if (!word_before) return false;
  // A word title case would raise, written in small letters.
  for (size_t k = 0; k < unit.size(); ++k) {
    if (k == index || !unit[k].kind.is_word()) continue;
    const Chars w = token_chars(unit[k], source);
    if (!w.empty() && is_lowercase(w[0]) && title_case_word_rule(unit[k], source)) return true;
  }
  return false;
}

const Token* following_word(const std::optional<LintContext>& context) {
  if (!context || context->after.size() < 2 || !is_whitespace(context->after[0])) return nullptr;
  return &context->after[1];
}

std::optional<size_t> past_round_aside(Tokens tokens, size_t open) {
  if (open >= tokens.size() || !tokens[open].kind.is_punctuation_kind(PunctuationKind::OpenRound)) return std::nullopt;
  size_t close = open + 1;
  while (close < tokens.size() && !tokens[close].kind.is_punctuation_kind(PunctuationKind::CloseRound)) {
    if (tokens[close].kind.is_punctuation_kind(PunctuationKind::OpenRound)) return std::nullopt;
    ++close;
  }
  if (close + 2 >= tokens.size() || !is_whitespace(tokens[close + 1])) return std::nullopt;
  return close + 2;
}

bool clipped_by_apostrophe(Chars source, Span word) {
  const auto apostrophe = [](char32_t c) { return c == U'\'' || c == U'\u2019'; };
  if (word.end >= source.size() || !apostrophe(source[word.end])) return false;
  if (word.end + 1 < source.size() && is_alphanumeric(source[word.end + 1])) return false;
  return word.start == 0 || (source[word.start - 1] != U'\'' && source[word.start - 1] != U'\u2018');
}

bool in_foreign_phrase(Tokens before, Tokens after) {
  size_t words = 0, unknown = 0;
  for (Tokens side : {before, after})
    for (const Token& t : side)
      if (t.kind.is_word()) {
        ++words;
        if (!t.kind.word_metadata()) ++unknown;
      }
  return unknown >= 2 && unknown * 3 >= words;
}

bool is_entry_headword(const Token& word, Chars source) {
  static constexpr std::string_view kParts[] = {"n", "v", "adj", "adv", "pp", "prep", "conj", "pron", "interj", "x"};
  if (!word.kind.is_word()) return false;
  size_t letters = 0;
  for (char32_t c : token_chars(word, source)) {
    if (c >= U'a' && c <= U'z') return false;
    if (c >= U'A' && c <= U'Z') ++letters;
  }
  // The source itself, as a unit may end at the comma.
  size_t at = word.span.end;
  if (letters < 2 || at + 2 >= source.size() || source[at] != U',' || source[at + 1] != U' ') return false;
  at += 2;
  size_t end = at;
  while (end < source.size() && end - at < 7 && source[end] >= U'a' && source[end] <= U'z') ++end;
  return end < source.size() && source[end] == U'.' && text_equals_one_of(source.subspan(at, end - at), kParts);
}

const Token* preceding_word(const std::optional<LintContext>& context) {
  if (!context || context->before.size() < 2 || !is_whitespace(context->before.back())) return nullptr;
  return &context->before[context->before.size() - 2];
}

bool context_preceded_by_there(const std::optional<LintContext>& context, Chars source) {
  const Token* word = preceding_word(context);
  return word && text_equals_word(token_chars(*word, source), "there");
}

bool context_followed_by_listed_word(const std::optional<LintContext>& context, Chars source,
                                     std::span<const std::string_view> words) {
  const Token* word = following_word(context);
  return word && text_equals_one_of(token_chars(*word, source), words);
}

bool is_change_or_substitution_word(const Token& token, Chars source) {
  if (!token.kind.is_word()) return false;
  std::string lower;
  for (char32_t c : token_chars(token, source)) append_full_lowercase(lower, c);
  return lower == "change" || lower == "changes" || lower == "substitution" || lower == "substitutions";
}

std::vector<const Token*> collect_word_token_refs(Tokens tokens) {
  std::vector<const Token*> out;
  for (const Token& t : tokens)
    if (t.kind.is_word()) out.push_back(&t);
  return out;
}

std::vector<Chars> collect_word_token_texts(Tokens tokens, Chars source) { return sentence_word_chars(tokens, source); }

std::vector<const Token*> collect_every_second_token(Tokens tokens) {
  std::vector<const Token*> out;
  out.reserve((tokens.size() + 1) / 2);
  for (size_t i = 0; i < tokens.size(); i += 2) out.push_back(&tokens[i]);
  return out;
}

std::vector<Chars> span_texts_of(std::span<const Span> spans, Chars source) {
  std::vector<Chars> out;
  out.reserve(spans.size());
  for (const Span& s : spans) out.push_back(span_content(s, source));
  return out;
}

namespace {

// Walks the Markdown source as written_as_code reads it and calls
// `at(i)` for each character inside a code span or a fenced block at which
// a name may begin: not a mark that opens or closes code, not a line feed,
// not a fence's own line. Stops early when `at` answers true.
template <class At>
bool walk_code_starts(Chars source, At&& at) {
  bool fence = false, span = false, line_start = true;
  for (size_t i = 0; i < source.size(); ++i) {
    const char32_t c = source[i];
    if (c == U'\n') {
      line_start = true;
      // A blank line ends any code span left open.
      if (i + 1 < source.size() && source[i + 1] == U'\n') span = false;
      continue;
    }
    if (line_start) {
      size_t j = i;
      while (j < source.size() && j < i + 3 && source[j] == U' ') ++j;
      if (j + 2 < source.size() && ((source[j] == U'`' && source[j + 1] == U'`' && source[j + 2] == U'`') ||
                                    (source[j] == U'~' && source[j + 1] == U'~' && source[j + 2] == U'~'))) {
        fence = !fence;
        span = false;
        while (i + 1 < source.size() && source[i + 1] != U'\n') ++i;
        continue;
      }
      line_start = false;
    }
    if (!fence && c == U'`') {
      while (i + 1 < source.size() && source[i + 1] == U'`') ++i;
      span = !span;
      continue;
    }
    if ((fence || span) && at(i)) return true;
  }
  return false;
}

// Whether `word` stands at `i` as a whole name: not inside a longer
// identifier, and not a link's scheme ("http://"), which names no thing of
// the text's own.
bool name_at(Chars source, Chars word, size_t i) {
  if (word.empty() || i + word.size() > source.size()) return false;
  if (i > 0 && identifier_char(source[i - 1])) return false;
  if (!std::equal(word.begin(), word.end(), source.begin() + static_cast<std::ptrdiff_t>(i))) return false;
  const size_t e = i + word.size();
  if (e < source.size() && identifier_char(source[e])) return false;
  return !(e + 2 < source.size() && source[e] == U':' && source[e + 1] == U'/' && source[e + 2] == U'/');
}

// The key a name is filed under: the identifier characters it begins with,
// or its first character when that is none. A name standing at a place in
// the source has the key of the characters there.
uint64_t name_key(Chars text, size_t from = 0) {
  uint64_t h = 1469598103934665603ull;
  size_t i = from;
  if (i < text.size() && !identifier_char(text[i])) return (h ^ text[i]) * 1099511628211ull;
  for (; i < text.size() && identifier_char(text[i]); ++i) h = (h ^ text[i]) * 1099511628211ull;
  return h;
}

// Where a text's code holds names, by their keys, found in one walk of the
// text: each question then reads only the places filed under its key.
class CodeNames {
 public:
  explicit CodeNames(Chars source) {
    walk_code_starts(source, [&](size_t i) {
      if (is_white_space(source[i]) || (i > 0 && identifier_char(source[i - 1]))) return false;
      starts_[name_key(source, i)].push_back(i);
      return false;
    });
  }
  bool has(Chars source, Chars word) const {
    const auto found = starts_.find(name_key(word));
    if (found == starts_.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(), [&](size_t i) { return name_at(source, word, i); });
  }

 private:
  std::unordered_map<uint64_t, std::vector<size_t>> starts_;
};

// What a rule works out once for one text, for the last few texts asked
// about, each kept while its source lives: every rule and thread asking of
// one text shares one walk of it. Null for characters that are no live
// document's source.
template <class Index>
std::shared_ptr<const Index> index_of_source(Chars source) {
  const SharedSource owner = live_source_of(source);
  if (!owner) return nullptr;
  using Kept = std::pair<std::weak_ptr<const std::vector<char32_t>>, std::shared_ptr<const Index>>;
  // Never destroyed: a rule may ask on a thread that outlives the statics.
  struct Store {
    std::mutex mutex;
    std::vector<Kept> kept;
  };
  static Store* store = new Store;
  std::mutex& mutex = store->mutex;
  std::vector<Kept>& kept = store->kept;
  const auto owned_by = [&](const Kept& k) {
    return !k.first.expired() && !k.first.owner_before(owner) && !owner.owner_before(k.first);
  };
  {
    const std::lock_guard<std::mutex> lock(mutex);
    for (const Kept& k : kept)
      if (owned_by(k)) return k.second;
  }
  auto built = std::make_shared<const Index>(source);
  const std::lock_guard<std::mutex> lock(mutex);
  for (const Kept& k : kept)
    if (owned_by(k)) return k.second;
  std::erase_if(kept, [](const Kept& k) { return k.first.expired(); });
  constexpr size_t kKept = 4;
  if (kept.size() >= kKept) kept.erase(kept.begin());
  kept.emplace_back(owner, built);
  return built;
}

bool opening_quote(char32_t c) { return c == U'"' || c == U'`' || c == U'\u201C'; }
bool closing_quote(char32_t c) { return c == U'"' || c == U'`' || c == U'\u201D'; }

// The longest word filed by QuotedWords; a longer one is looked for by a
// scan, so that filing stays linear however the quotes fall.
constexpr size_t kLongestQuoted = 64;

uint64_t chars_key(Chars text) {
  uint64_t h = 1469598103934665603ull;
  for (char32_t c : text) h = (h ^ c) * 1099511628211ull;
  return (h ^ text.size()) * 1099511628211ull;
}

// The words a text writes alone between quotes, by their keys: what stands
// between each opening quote and the closing quote that comes first after
// it. A word with no closing quote in it can stand between quotes only so.
class QuotedWords {
 public:
  explicit QuotedWords(Chars source) {
    for (size_t i = 0; i < source.size(); ++i) {
      if (!opening_quote(source[i])) continue;
      for (size_t j = i + 1; j < source.size() && j <= i + 1 + kLongestQuoted; ++j) {
        if (!closing_quote(source[j])) continue;
        starts_[chars_key(source.subspan(i + 1, j - i - 1))].push_back(i + 1);
        break;
      }
    }
  }
  bool has(Chars source, Chars word) const {
    const auto found = starts_.find(chars_key(word));
    if (found == starts_.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(), [&](size_t i) {
      return i + word.size() < source.size() && closing_quote(source[i + word.size()]) &&
             std::equal(word.begin(), word.end(), source.begin() + static_cast<std::ptrdiff_t>(i));
    });
  }

 private:
  std::unordered_map<uint64_t, std::vector<size_t>> starts_;
};

}  // namespace

bool written_as_code_by_walk(Chars source, Chars word) {
  if (word.empty()) return false;
  return walk_code_starts(source, [&](size_t i) { return source[i] == word[0] && name_at(source, word, i); });
}

bool written_as_code(Chars source, Chars word) {
  if (word.empty()) return false;
  // The names are filed from the characters that can begin one.
  if (!is_white_space(word[0]))
    if (const std::shared_ptr<const CodeNames> names = index_of_source<CodeNames>(source))
      return names->has(source, word);
  return written_as_code_by_walk(source, word);
}

// "Sa, Sb, Sc and Sd", "mB ... mV": a short code of capitals and small
// letters that the text also writes with only its last letter changed is
// one of a lettered series of classes, written as the series is.
bool in_lettered_series(Chars source, Chars word, size_t siblings) {
  if (word.size() < 2 || word.size() > 4) return false;
  const auto capital = [](char32_t c) { return c >= U'A' && c <= U'Z'; };
  const auto small = [](char32_t c) { return c >= U'a' && c <= U'z'; };
  if (std::none_of(word.begin(), word.end(), capital) || std::none_of(word.begin(), word.end(), small)) return false;
  const char32_t last = word.back();
  if (!capital(last) && !small(last)) return false;
  const char32_t first = capital(last) ? U'A' : U'a';
  // One pass over the text, marking each last letter a sibling is written
  // with: the search runs on every check of the whole text.
  const Chars stem = word.first(word.size() - 1);
  uint32_t seen = 0;
  size_t found = 0;
  for (size_t i = 0; i + word.size() <= source.size(); ++i) {
    if (source[i] != stem[0] || (i > 0 && identifier_char(source[i - 1]))) continue;
    const char32_t c = source[i + stem.size()];
    if (c < first || c >= first + 26 || c == last || (seen >> (c - first) & 1)) continue;
    if (!std::equal(stem.begin(), stem.end(), source.begin() + static_cast<std::ptrdiff_t>(i))) continue;
    if (i + word.size() < source.size() && identifier_char(source[i + word.size()])) continue;
    seen |= 1u << (c - first);
    if (++found >= siblings) return true;
  }
  return false;
}

namespace {

bool small_roman_digit(char32_t c) {
  return c == U'i' || c == U'v' || c == U'x' || c == U'l' || c == U'c' || c == U'd' || c == U'm';
}

// The end of "li. 17" at `i`, a chapter in small roman numerals and its
// verse after the point, or `i` itself when none stands there.
size_t past_roman_chapter(Chars source, size_t i) {
  size_t k = i;
  while (k < source.size() && small_roman_digit(source[k])) ++k;
  if (k == i || k + 2 >= source.size() || source[k] != U'.' || source[k + 1] != U' ' || source[k + 2] < U'0' ||
      source[k + 2] > U'9')
    return i;
  return k + 2;
}

}  // namespace

bool reference_numbers_follow(Chars source, size_t end) {
  const auto digit = [&](size_t i) { return i < source.size() && source[i] >= U'0' && source[i] <= U'9'; };
  size_t i = end;
  if (i < source.size() && source[i] == U'.') ++i;
  // "Ps. li. 17", "Luke ii. 49": the older reference's chapter in small
  // roman numerals, its verse after the numeral's point.
  if (i < source.size() && source[i] == U' ' && past_roman_chapter(source, i + 1) != i + 1) return true;
  if (i >= source.size() || source[i] != U' ' || !digit(i + 1)) return false;
  for (i += 1; digit(i); ++i) {
  }
  return i + 1 < source.size() && source[i] == U':' && digit(i + 1);
}

bool written_alone_in_quotes_by_scan(Chars source, Chars word) {
  for (size_t i = 0; i + word.size() + 2 <= source.size(); ++i) {
    if (!opening_quote(source[i]) || !closing_quote(source[i + word.size() + 1])) continue;
    if (std::equal(word.begin(), word.end(), source.begin() + static_cast<std::ptrdiff_t>(i) + 1)) return true;
  }
  return false;
}

bool written_alone_in_quotes(Chars source, Chars word) {
  const bool filed =
      !word.empty() && word.size() <= kLongestQuoted && std::none_of(word.begin(), word.end(), closing_quote);
  if (filed)
    if (const std::shared_ptr<const QuotedWords> words = index_of_source<QuotedWords>(source))
      return words->has(source, word);
  return written_alone_in_quotes_by_scan(source, word);
}

bool roman_chapter_of_reference(Chars source, Span span) {
  if (span.start < 3 || past_roman_chapter(source, span.start) != span.end + 2) return false;
  // The book's name before it: "Ps. li. 17", "Luke ii. 49".
  size_t k = span.start - 1;
  if (source[k] != U' ') return false;
  if (source[k - 1] == U'.') --k;
  size_t w = k;
  while (w > 0 && is_alphabetic(source[w - 1])) --w;
  return w < k && is_upper_letter(source[w]);
}

}  // namespace parsel
