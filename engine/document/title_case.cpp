#include "engine/document/title_case.h"

#include <algorithm>
#include <cstring>

#include "engine/base/char_string.h"
#include "engine/base/fatal_error.h"
#include "engine/lexing/char_class.h"

namespace parsel {

namespace {

// A view of the source characters that becomes its own copy on the first
// write that changes something.
class CopyOnWriteChars {
 public:
  explicit CopyOnWriteChars(Chars view) : view_(view) {}
  void set(size_t i, char32_t c) {
    if (i >= view_.size())
      fatal("A title-case write at " + std::to_string(i) + " lies outside " + std::to_string(view_.size()) +
            " characters.");
    if (get(i) == c) return;
    if (!copied_) {
      copy_.assign(view_.begin(), view_.end());
      copied_ = true;
    }
    copy_[i] = c;
  }
  char32_t get(size_t i) const { return copied_ ? copy_[i] : view_[i]; }
  bool changed() const { return copied_ && !std::equal(copy_.begin(), copy_.end(), view_.begin(), view_.end()); }
  std::vector<char32_t> take() { return std::move(copy_); }

 private:
  Chars view_;
  std::vector<char32_t> copy_;
  bool copied_ = false;
};

// Capitals after the first letter beside small ones ("TeX", "SyncTeX",
// "PostScript").
bool inner_capitals(Chars w) {
  bool inner = false, small = false;
  for (size_t i = 0; i < w.size(); ++i) {
    if (is_lowercase(w[i])) small = true;
    if (i > 0 && is_uppercase(w[i])) inner = true;
  }
  return inner && small;
}

bool all_capitals(Chars w) {
  size_t capitals = 0;
  for (char32_t c : w) {
    if (is_lowercase(c)) return false;
    capitals += is_uppercase(c);
  }
  return capitals >= 2;
}

// "Turning Off AutoCorrect", "To Set Up Styles", "Moving It Up or Down":
// a word that is a preposition or a verb's particle, right after the verb (no
// determiner after it) or
// joined by "or"/"and" to another such word, is an adverb, which title case
// raises; where it is written with its capital it stays so.
bool particle_word(Chars w) {
  for (const char* p : {"up", "down", "in", "out", "on", "off", "over"})
    if (chars_eq_ignore_ascii_case(w, p)) return true;
  return false;
}

// "The Painter's Data of de Piles", "Rossi et al.'s Data": a name's
// particle written small before the name, and the Latin "et al.", keep
// their small letters in title case.
bool small_particle(Chars w) {
  for (const char* p : {"da", "de", "del", "della", "di", "du", "van", "von", "der", "dos", "das"})
    if (chars_eq_str(w, p)) return true;
  return false;
}

// Prefixes written with a hyphen before a word ("non-printing", "multi-line",
// "re-worked"), which stand alone as no word.
bool prefix_word(Chars w) {
  for (const char* p : {"non", "multi", "pre", "re", "anti", "co", "sub", "semi", "un", "mid", "inter", "post"})
    if (chars_eq_ignore_ascii_case(w, p)) return true;
  return false;
}

// Whether tokens[i] lies inside round brackets whose opening one is joined
// to the word before it, as a call's are ("f(name, args)").
bool inside_call(Tokens tokens, size_t i) {
  for (size_t k = i; k-- > 0;) {
    if (tokens[k].kind.is_punctuation_kind(PunctuationKind::CloseRound)) return false;
    if (!tokens[k].kind.is_punctuation_kind(PunctuationKind::OpenRound)) continue;
    if (k == 0 || !tokens[k - 1].kind.is_word() || tokens[k - 1].span.end != tokens[k].span.start) return false;
    for (size_t j = i + 1; j < tokens.size(); ++j)
      if (tokens[j].kind.is_punctuation_kind(PunctuationKind::CloseRound)) return true;
    return false;
  }
  return false;
}

bool has_letter(Chars w) {
  for (char32_t c : w)
    if (is_ascii_letter(c) || is_alphabetic(c)) return true;
  return false;
}

}  // namespace

bool title_case_word_rule(const Token& token, Chars source) {
  const DictWordMetadata* m = token.kind.word_metadata();
  Chars w = token_chars(token, source);
  // "PostgreSQL vs Other Databases": the short form of versus stays small,
  // as the preposition would, whether or not the word list holds it.
  if (chars_eq_ignore_ascii_case(w, "vs")) return false;
  if (!m) return true;
  if (m->preposition) {
    if (w.empty()) return false;
    if (chars_eq_ignore_ascii_case(w, "all")) return true;
    if (w.size() < 5) return false;
  } else if (chars_eq_ignore_ascii_case(w, "all")) {
    return true;
  }
  for (const char* small : {"and", "but", "for", "or", "nor", "as", "a", "an", "the"})
    if (chars_eq_ignore_ascii_case(w, small)) return false;
  if (w.size() == 1) return w[0] != U'x';
  return true;
}

bool kept_small_particle(Tokens tokens, size_t i, Chars source) {
  const Chars w = token_chars(tokens[i], source);
  // The lexer keeps "et al." whole, as the word list writes it.
  if (chars_eq_str(w, "et al.")) return true;
  if (!small_particle(w) || i + 2 >= tokens.size() || !tokens[i + 1].kind.is_space() || !tokens[i + 2].kind.is_word())
    return false;
  const Chars after = token_chars(tokens[i + 2], source);
  return !after.empty() && is_uppercase(after[0]);
}

bool is_code_token(const Token& token, Chars source) {
  return token.kind.is_unlintable() && token.span.start < source.size() && source[token.span.start] == U'`';
}

bool is_time_suffix_after_number(size_t i, Tokens tokens, Chars source) {
  if (i == 0 || i >= tokens.size()) return false;
  Chars w = token_chars(tokens[i], source);
  if (!(chars_eq_ignore_ascii_case(w, "am") || chars_eq_ignore_ascii_case(w, "pm"))) return false;
  size_t k = i - 1;
  while (k > 0 && (tokens[k].kind.is_space() || tokens[k].kind.is_punctuation_kind(PunctuationKind::Colon))) --k;
  return tokens[k].kind.is_number();
}

std::optional<std::vector<char32_t>> make_title_case(Tokens tokens, Chars source, const WordLookup& dictionary) {
  if (tokens.empty()) return std::nullopt;
  const Span cover = *token_span_bounds(tokens);
  const uint64_t base = cover.start;
  Chars original = span_content(span_new(cover.start, cover.end), source);
  CopyOnWriteChars out(original);

  // Index of the last word-like token: it is always raised. Code after it
  // ("Manipulating Packages with `dpkg`") is the heading's last word.
  size_t last_word_like = tokens.size();
  for (size_t i = tokens.size(); i-- > 0;) {
    if (is_code_token(tokens[i], source)) break;
    if (tokens[i].kind.is_word_like()) {
      last_word_like = i;
      break;
    }
  }

  size_t prev = 0;
  bool seen_alpha = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // Code opening the heading ("`aptitude`, `apt-get`, and `apt`") is its
    // first word.
    if (is_code_token(t, source)) seen_alpha = true;
    if (!t.kind.is_word_like()) continue;
    Chars w = token_chars(t, source);
    const bool alpha = has_letter(w);
    const size_t off = t.span.start - base;
    if (is_time_suffix_after_number(i, tokens, source)) {
      seen_alpha = seen_alpha || alpha;
      continue;
    }
    // A name written with capitals inside it ("TeX", "SyncTeX") is spelt
    // as its owner spells it, whatever a name of the same letters is.
    // A word in capitals ("BLU", "COL", "GNU") is an initialism or a
    // command's name, kept as written.
    bool keep_form = inner_capitals(w) || all_capitals(w);
    const DictWordMetadata* m = t.kind.word_metadata();
    // A word stored in lower camel case ("iPhone", "eBay", "pH") is a name
    // whether or not it is marked as one: its letters' case is its spelling.
    const bool lower_camel = m && has_flags(m->orth_info, OrthographyFlags::LOWER_CAMEL);
    if (!keep_form && m && ((m->noun && m->noun->is_proper == true) || lower_camel)) {
      if (auto stored = lookup_correct_capitalization(dictionary, w)) {
        size_t n = std::min(stored->size(), w.size());
        for (size_t k = 0; k < n; ++k) {
          char32_t c = (*stored)[k];
          if (is_ascii_letter(c) || is_alphabetic(c)) out.set(off + k, c);
        }
        keep_form = has_flags(m->orth_info, OrthographyFlags::LOWER_CAMEL);
      }
    }
    // "Running the 'time' Command", "‘grep’ Programs": a word quoted alone
    // is a name as the program or the text spells it.
    const auto quote_mark = [](const Token& q) {
      return q.kind.is_punctuation_kind(PunctuationKind::Quote) ||
             q.kind.is_punctuation_kind(PunctuationKind::Apostrophe) ||
             q.kind.is_punctuation_kind(PunctuationKind::LeftSingleQuote);
    };
    if (i > 0 && i + 1 < tokens.size() && quote_mark(tokens[i - 1]) && quote_mark(tokens[i + 1]) &&
        tokens[i - 1].span.end == t.span.start && tokens[i + 1].span.start == t.span.end)
      keep_form = true;
    // "`dpkg`'s Log File": the possessive ending of code, split from it.
    if (i > 1 && chars_eq_ignore_ascii_case(w, "s") && quote_mark(tokens[i - 1]) &&
        tokens[i - 1].span.end == t.span.start && !tokens[i - 2].kind.is_whitespace() &&
        tokens[i - 2].span.end == tokens[i - 1].span.start)
      keep_form = true;
    // "Source(s)", "Box(es)": letters in brackets joined to a word are its
    // optional ending, in the word's small letters.
    if (i > 1 && tokens[i - 1].kind.is_punctuation_kind(PunctuationKind::OpenRound) &&
        tokens[i - 1].span.end == t.span.start && tokens[i - 2].kind.is_word() &&
        tokens[i - 2].span.end == tokens[i - 1].span.start && i + 1 < tokens.size() &&
        tokens[i + 1].kind.is_punctuation_kind(PunctuationKind::CloseRound) && tokens[i + 1].span.start == t.span.end)
      keep_form = true;
    // "Appendix A", "Plan A": a capital letter after a noun is its label,
    // not the article.
    if (w.size() == 1 && w[0] == U'A' && prev < i && tokens[prev].kind.is_word_like()) {
      const DictWordMetadata* pm = tokens[prev].kind.word_metadata();
      const Chars pw = token_chars(tokens[prev], source);
      if (pm && pm->noun && !pm->verb && !pm->preposition && !pm->determiner && !pw.empty() && is_uppercase(pw[0]))
        keep_form = true;
    }
    // "LSB Workgroup, The Linux Foundation": "The" with its capital after a
    // comma, before a capitalised word, opens a name that owns its article.
    if (i > 0 && i + 2 < tokens.size() && w.size() == 3 && w[0] == U'T' && w[1] == U'h' && w[2] == U'e' &&
        tokens[i + 1].kind.is_space() && tokens[i + 2].kind.is_word_like()) {
      size_t k = i;
      while (k > 0 && tokens[k - 1].kind.is_space()) --k;
      const Chars next = token_chars(tokens[i + 2], source);
      if (k > 0 && tokens[k - 1].kind.is_punctuation_kind(PunctuationKind::Comma) && !next.empty() &&
          is_uppercase(next[0]))
        keep_form = true;
    }
    if (!keep_form && seen_alpha && kept_small_particle(tokens, i, source)) keep_form = true;
    // "Welcome to libgit2", "the nodejs.org Site": a name in small letters
    // with a digit in it, and a host's name, are spelt as their owners
    // spell them.
    if (t.kind.is_hostname() || t.kind.is_email_address()) keep_form = true;
    if (alpha && std::any_of(w.begin(), w.end(), [](char32_t c) { return is_ascii_digit(c); }) &&
        std::none_of(w.begin(), w.end(), [](char32_t c) { return is_uppercase(c); }))
      keep_form = true;
    // "Using RegisterBenchmark(name, fn, args...)": words in brackets
    // opened right after a word are a call's parameters, kept as typed.
    if (inside_call(tokens, i)) keep_form = true;
    // "19xx/20xx Years", "the 3rd Edition": letters glued to the digits
    // before them are the number's own, kept as written.
    if (i > 0 && tokens[i - 1].kind.is_number() && tokens[i - 1].span.end == t.span.start) keep_form = true;
    // "Non-printing Text", "Multi-line Text": after a prefix and its hyphen
    // the word keeps its small letter in some guides' title case and takes
    // a capital in others'; as written, it follows one of them.
    if (i >= 2 && tokens[i - 1].kind.is_punctuation_kind(PunctuationKind::Hyphen) &&
        tokens[i - 1].span.start == tokens[i - 2].span.end && tokens[i - 1].span.end == t.span.start &&
        tokens[i - 2].kind.is_word() && prefix_word(token_chars(tokens[i - 2], source)))
      keep_form = true;
    // "GnuCash On-line Assistance", "Off-site Copies": a small word joined by
    // a hyphen to the word after it is the first part of a compound
    // modifier, no preposition, and keeps the capital it is written with.
    const bool after_hyphen = i > 0 && tokens[i - 1].kind.is_punctuation_kind(PunctuationKind::Hyphen) &&
                              tokens[i - 1].span.end == t.span.start;
    if (m && m->preposition && !after_hyphen && is_uppercase(w.empty() ? U' ' : w[0]) && i + 2 < tokens.size() &&
        tokens[i + 1].kind.is_punctuation_kind(PunctuationKind::Hyphen) && tokens[i + 1].span.start == t.span.end &&
        tokens[i + 2].kind.is_word() && tokens[i + 2].span.start == tokens[i + 1].span.end)
      keep_form = true;
    // "Inserting a Graphic From a File": a preposition of four letters takes a
    // capital in some guides' title case and not in others'; as written, it
    // follows one of them.
    if (m && m->preposition && w.size() == 4 && is_uppercase(w[0]) && !title_case_word_rule(t, source))
      keep_form = true;
    if (!keep_form && particle_word(w) && is_uppercase(w[0])) {
      const auto word_at = [&](size_t k) { return k < tokens.size() && tokens[k].kind.is_word(); };
      const auto spaced = [&](size_t k) { return k < tokens.size() && tokens[k].kind.is_space(); };
      // The verb as tagged where the heading is tagged ("Files On the
      // Desktop" is no verb's).
      const DictWordMetadata* pm = prev < i ? tokens[prev].kind.word_metadata() : nullptr;
      // Before a determiner it opens a phrase, a preposition ("Print In The
      // Correct Order").
      const DictWordMetadata* nm =
          i + 2 < tokens.size() && spaced(i + 1) ? tokens[i + 2].kind.word_metadata() : nullptr;
      // "Writing Off a Bad Debt", "Setting Up the Retrieval": "up", "off",
      // "out" and "down" after a verb are its particle, before its object
      // too, far more often than a preposition of place.
      const bool mostly_particle = chars_eq_ignore_ascii_case(w, "up") || chars_eq_ignore_ascii_case(w, "off") ||
                                   chars_eq_ignore_ascii_case(w, "out") || chars_eq_ignore_ascii_case(w, "down");
      const bool after_verb = i >= 2 && prev == i - 2 && spaced(i - 1) && word_at(prev) && pm && pm->verb &&
                              (!pm->pos_tag || *pm->pos_tag == UPOS::VERB) &&
                              (!(nm && nm->determiner) || mostly_particle);
      const auto joins = [&](size_t k) {
        const Chars c = word_at(k) ? token_chars(tokens[k], source) : Chars();
        return chars_eq_ignore_ascii_case(c, "or") || chars_eq_ignore_ascii_case(c, "and");
      };
      const bool paired = (i + 4 < tokens.size() && spaced(i + 1) && joins(i + 2) && spaced(i + 3) && word_at(i + 4) &&
                           particle_word(token_chars(tokens[i + 4], source))) ||
                          (i >= 4 && spaced(i - 1) && joins(i - 2) && spaced(i - 3) && word_at(i - 4) &&
                           particle_word(token_chars(tokens[i - 4], source)));
      keep_form = after_verb || paired;
    }
    bool colon_before = false;
    for (size_t k = prev; k < i; ++k)
      if (tokens[k].kind.is_punctuation_kind(PunctuationKind::Colon)) colon_before = true;
    bool capital;
    if (colon_before)
      capital = true;
    else if (title_case_word_rule(t, source) || (alpha && !seen_alpha))
      capital = true;
    else
      capital = i == last_word_like;
    // "No Past", "Remembering the Past": a preposition's spelling after a
    // determiner is the noun of the same letters, which keeps its capital.
    if (!capital && alpha && prev < i && tokens[prev].kind.is_word_like()) {
      const DictWordMetadata* pm = tokens[prev].kind.word_metadata();
      const DictWordMetadata* m = t.kind.word_metadata();
      if (pm && pm->determiner && !pm->preposition && m && m->preposition && m->noun) capital = true;
    }
    if (!keep_form && !w.empty()) {
      if (capital) {
        out.set(off, ascii_upper(w[0]));
      } else {
        for (size_t k = 0; k < w.size(); ++k) out.set(off + k, ascii_lower(w[k]));
      }
    }
    prev = i;
    seen_alpha = seen_alpha || alpha;
  }
  if (!out.changed()) return std::nullopt;
  return out.take();
}

}  // namespace parsel
