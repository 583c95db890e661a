// Steps: the whitespace run, the progressive verb, the modified nominal, the
// end anchor, and the one-token predicates that builders append or rules
// build directly. Each one-token step matches [cursor, cursor + 1) when its
// test holds and never at the end of the tokens.
//
// "Folded text" is the token's text with A-Z folded to a-z; listed words are
// compared with it exactly, so they must be written in lower case.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/char_string.h"
#include "engine/expr/combinators.h"
#include "engine/expr/expr.h"
#include "engine/expr/token_tests.h"

namespace parsel {

class Dictionary;

using TokenFn = bool (*)(const Token&);
using TokenSourceFn = bool (*)(const Token&, Chars);

// A fixed list of lower-case words, decoded once.
class WordList {
 public:
  WordList() = default;
  WordList(std::initializer_list<std::string_view> words);
  explicit WordList(const std::vector<std::string>& words);
  // The token's folded text is one of the words.
  bool has_folded(Chars text) const;
  bool empty() const { return words_.empty(); }

 private:
  std::vector<CharString> words_;
};

ExprBox whitespace_step();
ExprBox progressive_verb_step();
ExprBox modified_nominal_step();
ExprBox end_anchor_step();
ExprBox hyphen_step();
ExprBox comma_step();
ExprBox punct_or_noun_step();

// Builder predicates.
ExprBox noun_step();
ExprBox noun_flagged_step();
ExprBox pronoun_flagged_step();
ExprBox adverb_step();
ExprBox positive_adjective_step();
ExprBox comparative_step();
ExprBox verb_lemma_step();
ExprBox verb_third_person_singular_step();
ExprBox unknown_word_step();
ExprBox token_fn_step(TokenSourceFn fn);
ExprBox token_matching_any_step(std::vector<TokenFn> fns);
ExprBox word_matching_none_step(std::vector<TokenFn> fns);
ExprBox matching_non_noun_step(std::vector<TokenFn> fns);
ExprBox matching_not_noun_flag_step(std::vector<TokenFn> fns);
ExprBox matching_or_word_step(std::vector<TokenFn> fns, WordList words);
ExprBox adjective_except_matching_step(std::vector<TokenFn> fns, WordList words);
ExprBox nominal_except_step(WordList words);
ExprBox single_class_nominal_except_step(WordList words);
ExprBox preposition_except_step(WordList words);
ExprBox pronoun_except_step(WordList words);
ExprBox comparative_except_step(WordList words);
ExprBox adjective_except_step(WordList words);
ExprBox adverb_except_step(WordList words);
ExprBox adverb_not_determiner_except_step(WordList words);
ExprBox punctuation_except_step(WordList texts);
ExprBox word_text_step(std::string_view text);
ExprBox word_not_in_list_step(WordList words);
ExprBox any_but_words_step(WordList words);
ExprBox time_unit_step(bool plural_only);
ExprBox reflexive_pronoun_step(bool allow_nonstandard);
ExprBox adjective_or_noun_closure_step();

// Steps that rules build directly.
ExprBox any_word_step();
ExprBox not_noun_step();
ExprBox not_np_member_step();
ExprBox not_demonstrative_step();
ExprBox plural_noun_step();
ExprBox noun_or_verb_step();
ExprBox plural_nominal_step();
ExprBox pronoun_or_possessive_determiner_step();
ExprBox third_singular_subject_pronoun_step();
ExprBox non_third_singular_subject_pronoun_step();
ExprBox past_form_verb_step();
ExprBox inflected_verb_step();
ExprBox base_form_verb_step();
ExprBox unknown_inflected_word_step();
ExprBox ends_with_s_step();
ExprBox un_adjective_step(std::shared_ptr<const Dictionary> dictionary);
ExprBox adjective_or_negation_step();
ExprBox no_nominal_head_step();
ExprBox punctuation_kind_step(PunctuationKind kind);
ExprBox any_punctuation_step();
ExprBox number_step();
ExprBox number_without_suffix_step();
ExprBox day_or_year_number_step();
ExprBox capitalised_word_step();
ExprBox sentence_end_step();
ExprBox subject_or_contraction_step();
ExprBox content_word_step();
ExprBox finite_clause_word_step();
ExprBox modal_and_take_step(bool relaxed, bool lenient);

}  // namespace parsel
