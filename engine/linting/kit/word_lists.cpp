/*
 * Builds word sets, phrase strings and split words from literal lists. Phrase splitting runs on a
 * resumable splitter: the caller keeps one state per text and calls again until no value comes
 * back.
 */
#include "engine/linting/kit/word_lists.h"

namespace parsel {

WordSet unambiguous_month_names() {
  static constexpr std::string_view kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                                                 "july",    "august",   "september", "october", "november", "december"};
  const WordSet excluded{"march", "may", "august"};
  WordSet names;
  for (std::string_view m : kMonths)
    if (!excluded.contains(m)) names.add(m);
  return names;
}

// The array has static storage, so the span stays valid after the call.
std::span<const std::string_view> number_words_list() {
  static constexpr std::string_view kWords[] = {
      "zero",   "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
      "ten",    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
      "twenty", "thirty", "forty",  "fifty",    "sixty",    "seventy", "eighty",  "ninety"};
  return kWords;
}

// Returns the piece that starts at `state.at` and steps past the separator. "a b" gives "a" and
// leaves `at` = 2, then gives "b" and sets `done`, then nullopt. An empty text still yields one
// empty piece. After a trailing separator `at` equals the text's size, which substr accepts and
// answers with an empty piece.
std::optional<CharVec> split_word_next(std::string_view text, char separator, SplitWordState& state) {
  if (state.done) return std::nullopt;
  const size_t end = text.find(separator, state.at);
  const std::string_view piece =
      text.substr(state.at, end == std::string_view::npos ? std::string_view::npos : end - state.at);
  if (end == std::string_view::npos)
    state.done = true;
  else
    state.at = end + 1;
  return str_to_chars(piece);
}

std::vector<std::vector<CharVec>> split_phrases_into_words(std::span<const std::string_view> phrases) {
  std::vector<std::vector<CharVec>> out;
  out.reserve(phrases.size());
  for (std::string_view phrase : phrases) {
    std::vector<CharVec> words;
    // Declared inside the loop because a state left `done` by one phrase would end the next one at
    // once.
    SplitWordState state;
    while (std::optional<CharVec> word = split_word_next(phrase, ' ', state)) words.push_back(std::move(*word));
    out.push_back(std::move(words));
  }
  return out;
}

std::vector<CharVec> collect_strs_as_char_vecs(std::span<const std::string_view> texts) {
  std::vector<CharVec> out;
  out.reserve(texts.size());
  for (std::string_view t : texts) out.push_back(str_to_chars(t));
  return out;
}

std::vector<std::string> char_slices_to_strings(std::span<const Chars> texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (Chars t : texts) out.push_back(chars_to_utf8(t));
  return out;
}

std::vector<std::string> have_take_a_look_phrases(std::span<const std::string_view> forms) {
  std::vector<std::string> out;
  out.reserve(forms.size());
  for (std::string_view f : forms) out.push_back("`" + std::string(f) + " a look`");
  return out;
}

WordSet relative_pronoun_set() { return WordSet{"that", "which", "who", "whom", "whose"}; }

}  // namespace parsel
