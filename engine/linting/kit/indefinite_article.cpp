#include "engine/linting/kit/indefinite_article.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/case_mapping.h"
#include "engine/lexing/char_class.h"

namespace parsel {

namespace {

bool is_lower_letter(char32_t c) { return is_alphabetic(c) && !is_upper_letter(c); }

enum class CaseClass : uint8_t { Upper, Lower, Other };
CaseClass case_class(char32_t c) {
  if (is_upper_letter(c)) return CaseClass::Upper;
  if ((c >= U'a' && c <= U'z') || (c >= 0xAA && is_lowercase(c))) return CaseClass::Lower;
  return CaseClass::Other;
}

// Read by letter names: only the first character counts.
InitialSound letter_by_letter(char32_t first) {
  switch (ascii_upper(first)) {
    case U'A':
    case U'E':
    case U'F':
    case U'H':
    case U'I':
    case U'L':
    case U'M':
    case U'N':
    case U'O':
    case U'R':
    case U'S':
    case U'X': return InitialSound::Vowel;
    default: return InitialSound::Consonant;
  }
}

bool starts(Chars w, std::u32string_view prefix) {
  return w.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), w.begin());
}
bool is(Chars w, std::u32string_view whole) { return w.size() == whole.size() && starts(w, whole); }
bool starts_any(Chars w, std::initializer_list<std::u32string_view> prefixes) {
  for (std::u32string_view p : prefixes)
    if (starts(w, p)) return true;
  return false;
}

InitialSound as_word(Chars w, DialectFlags dialect) {
  if (starts(w, U"ubi")) return InitialSound::Either;
  if (starts(w, U"mp") && w.size() > 2 && is_ascii_digit(w[2])) return InitialSound::Vowel;
  if (starts_any(w, {U"hour", U"heir"})) return InitialSound::Vowel;
  // "honour" is the British spelling of "honor" and sounds the same.
  if (starts_any(w, {U"hones", U"honor", U"honour"})) return InitialSound::Vowel;
  if (starts(w, U"herb") && (dialect == DialectFlags::AMERICAN || dialect == DialectFlags::CANADIAN))
    return InitialSound::Vowel;
  if (is(w, U"npm") || is(w, U"sos")) return InitialSound::Vowel;
  if (starts_any(w, {U"ng", U"nv", U"rz"})) return InitialSound::Vowel;
  if (w.size() >= 2 && w[0] == U'x' && (w[1] == U'\'' || w[1] == U'-' || w[1] == U'.' || w[1] == U'o' || w[1] == U's'))
    return InitialSound::Vowel;
  // "an Xresource", "an xterm": an x before a consonant is the letter's
  // name ("ex"); "Xhosa" and "Xmas" are said otherwise, "xylophone" by its y,
  // and "xbox" alone is listed.
  if (w.size() >= 2 && w[0] == U'x' && std::u32string_view(U"cdfgjklnpqrtvwz").find(w[1]) != std::u32string_view::npos)
    return InitialSound::Vowel;
  if (is(w, U"xbox")) return InitialSound::Vowel;
  if (starts_any(w, {U"uk", U"ude"})) return InitialSound::Consonant;
  // The prefix un- before a stem in i- ("unidentified", "unillustrated",
  // "unironic") keeps its own vowel; "unilateral" and "unit" do not.
  if (starts_any(w, {U"unim", U"unin", U"unid", U"unig", U"unill", U"unir"})) return InitialSound::Vowel;
  // "unanimous" and "unary" begin with the sound of "you", like "unique";
  // "unarmed" keeps the prefix's vowel.
  if (starts_any(w, {U"uni", U"unan"}) || is(w, U"unary")) return InitialSound::Consonant;
  if (starts_any(w, {U"usa", U"use", U"usi", U"usu"})) return InitialSound::Consonant;
  if (starts_any(w, {U"urb", U"urg"})) return InitialSound::Vowel;
  if (starts(w, U"ur")) return InitialSound::Consonant;
  if (starts(w, U"utt")) return InitialSound::Vowel;
  if (starts_any(w, {U"ut", U"uw"})) return InitialSound::Consonant;
  if (starts(w, U"eule")) return InitialSound::Vowel;
  if (starts_any(w, {U"euc", U"eug", U"eul", U"eur", U"euph"})) return InitialSound::Consonant;
  if (starts(w, U"one")) return InitialSound::Consonant;
  if (is(w, U"once")) return InitialSound::Consonant;
  return is_ascii_vowel(w[0]) ? InitialSound::Vowel : InitialSound::Consonant;
}

// Whether a word in capitals that opens on a consonant and a vowel can be
// said as a word: every run of consonants after its first vowel must end
// an English syllable, or end one and open the next ("NASA", "NAFTA",
// "SARS", "NAND"). "SACD" ends on "cd", which no word does, so it is spelt
// out ("ess-ay-see-dee").
bool sayable(Chars lower) {
  static constexpr std::u32string_view kEnds[] = {
      U"ct", U"ft", U"lt", U"mp",  U"nd",  U"nt",  U"nk",  U"ng",  U"pt",  U"rd",  U"rk",  U"rm",  U"rn", U"rt", U"rs",
      U"sk", U"sp", U"st", U"ts",  U"ps",  U"ks",  U"ls",  U"ms",  U"ns",  U"ds",  U"gs",  U"ck",  U"ch", U"sh", U"th",
      U"ph", U"gh", U"ll", U"ss",  U"ff",  U"lf",  U"lk",  U"lm",  U"lp",  U"rb",  U"rc",  U"rf",  U"rg", U"rl", U"rp",
      U"mb", U"nc", U"nz", U"rth", U"rst", U"nds", U"nts", U"nch", U"tch", U"ght", U"sts", U"cts", U"rts"};
  static constexpr std::u32string_view kOpens[] = {U"bl",  U"br",  U"cl",  U"cr",  U"dr",  U"fl", U"fr", U"gl", U"gr",
                                                   U"pl",  U"pr",  U"sc",  U"sk",  U"sl",  U"sm", U"sn", U"sp", U"st",
                                                   U"sw",  U"tr",  U"tw",  U"th",  U"sh",  U"ch", U"wh", U"ph", U"qu",
                                                   U"str", U"spr", U"scr", U"spl", U"thr", U"shr"};
  const auto listed = [](std::u32string_view run, auto& list) {
    return run.size() <= 1 || std::find(std::begin(list), std::end(list), run) != std::end(list);
  };
  const auto vowel = [&](size_t i) { return is_ascii_vowel(lower[i]) || (i > 0 && lower[i] == U'y'); };
  size_t i = 0;
  while (i < lower.size() && !vowel(i)) ++i;
  while (i < lower.size()) {
    while (i < lower.size() && vowel(i)) ++i;
    const size_t start = i;
    while (i < lower.size() && !vowel(i)) ++i;
    const std::u32string_view run(lower.data() + start, i - start);
    // An l or an m after a consonant at the end is a syllable of its own
    // ("SAML", "XAML", "NASM"); q is said as k ("LINQ").
    if (i == lower.size() && run.size() == 2 && (run[1] == U'l' || (run[1] == U'm' && run[0] == U's'))) return true;
    if (i == lower.size() && run.size() == 2 && run[1] == U'q') return listed(std::u32string(1, run[0]) + U"k", kEnds);
    if (i == lower.size()) return listed(run, kEnds);
    bool splits = false;
    for (size_t cut = 0; cut <= run.size() && !splits; ++cut)
      splits = listed(run.substr(0, cut), kEnds) && listed(run.substr(cut), kOpens);
    if (!splits) return false;
  }
  return true;
}

// Initialisms that some read letter by letter and others as a word.
bool either_initialism(Chars w) { return is(w, U"URL") || is(w, U"SQL") || is(w, U"LED") || is(w, U"FAQ"); }

}  // namespace

std::optional<InitialSound> indefinite_article_for(Chars word, DialectFlags dialect) {
  if (word.empty()) return std::nullopt;
  if (either_initialism(word)) return InitialSound::Either;
  // "USB-C" reads as "USB", "DVDs" as "DVD", "iPhone" as "i".
  if (word.size() >= 2) {
    const CaseClass first = case_class(word[0]);
    if (first != CaseClass::Other && case_class(word[1]) == CaseClass::Upper) {
      size_t run = 1;
      while (run < word.size() && case_class(word[run]) == first) ++run;
      const Chars whole = word.subspan(0, run);
      if (either_initialism(whole)) return InitialSound::Either;
      // In "SELinux" the last capital begins the word after the initialism
      // ("SE" + "Linux"); a single small letter after it is a plural ("DVDs").
      const bool word_follows = first == CaseClass::Upper && run >= 3 && run + 1 < word.size() &&
                                case_class(word[run]) == CaseClass::Lower &&
                                case_class(word[run + 1]) == CaseClass::Lower;
      word = word_follows ? word.subspan(0, run - 1) : whole;
    }
  }
  bool has_lower = false, has_upper = false;
  for (char32_t c : word) {
    if (is_lower_letter(c)) has_lower = true;
    if (is_upper_letter(c)) has_upper = true;
  }
  if (!has_lower) {
    if (word.size() < 3) return letter_by_letter(word[0]);
    if (!is_alphabetic(word[0]) || !is_alphabetic(word[1]) || !is_alphabetic(word[2])) return letter_by_letter(word[0]);
    for (size_t i = 0; i + 1 < word.size(); ++i)
      if (word[i] == U'V' && word[i + 1] == U'C') return letter_by_letter(word[0]);
    std::u32string lowered;
    for (char32_t c : word) lowered.push_back(ascii_lower(c));
    if (!is_ascii_vowel(word[0]) && is_ascii_vowel(word[1]) && sayable(Chars(lowered.data(), lowered.size()))) {
      // Pronounced as a word: the table reads its lower-case form.
    } else {
      return letter_by_letter(word[0]);
    }
  } else if (word.size() == 1) {
    return letter_by_letter(word[0]);
  } else if (!has_upper && word.size() <= 3 &&
             std::none_of(word.begin(), word.end(),
                          [](char32_t c) { return is_ascii_vowel(c) || ascii_lower(c) == U'y'; }) &&
             std::all_of(word.begin(), word.end(), [](char32_t c) { return is_ascii_letter(c); })) {
    // "ssh", "rpm": a short small-letter word with no vowel to say it by is
    // spelt out ("Mr" is an abbreviation, read as a word).
    return letter_by_letter(word[0]);
  }
  if (!has_upper) return as_word(word, dialect);
  std::vector<char32_t> lower;
  for (char32_t c : word) {
    const CaseMapped m = char_to_lower_full(c);
    lower.insert(lower.end(), m.chars, m.chars + m.size);
  }
  return as_word(Chars(lower.data(), lower.size()), dialect);
}

}  // namespace parsel
