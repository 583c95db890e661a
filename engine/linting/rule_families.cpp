/*
 * Builds the constant table that ties each family name and file name to the function returning
 * that file's rows, and hands it out as a span. The table holds function pointers, so no rows
 * function runs until a caller walks the span and calls `rows`. A new file of rows needs both its
 * header included here and its own entry, since nothing registers itself. All the rows functions
 * have the same type and the two names are plain strings, so the compiler cannot notice an entry
 * whose names and function belong to different files.
 */
#include "engine/linting/rule_families.h"

#include <string>

#include "engine/base/fatal_error.h"
#include "engine/linting/agreement/agreement_idioms.h"
#include "engine/linting/verbs/clause_verb_forms.h"
#include "engine/linting/word_forms/comparison_wording.h"
#include "engine/linting/confusions/confused_words.h"
#include "engine/linting/idioms/context_idioms.h"
#include "engine/linting/phrases/fixed_phrase_forms.h"
#include "engine/linting/idioms/idiom_repairs.h"
#include "engine/linting/idioms/idiom_forms.h"
#include "engine/linting/idioms/idiom_verb_choice.h"
#include "engine/linting/phrases/idiom_wrong_words.h"
#include "engine/linting/capitalization/capitalize_personal_pronouns.h"
#include "engine/linting/compounds/compound_words.h"
#include "engine/linting/idioms/fixed_idioms.h"
#include "engine/linting/confusions/typo_words.h"
#include "engine/linting/verbs/verb_group_phrases.h"
#include "engine/linting/word_forms/modifier_forms.h"
#include "engine/linting/punctuation_spacing/notation_dialect.h"
#include "engine/linting/phrases/phrase_article_patterns.h"
#include "engine/linting/phrases/phrase_word_choice.h"
#include "engine/linting/verbs/verb_prepositions.h"
#include "engine/linting/compounds/mouse_commands.h"
#include "engine/linting/verbs/modal_forms.h"
#include "engine/linting/pronouns/pronoun_forms.h"
#include "engine/linting/verbs/redundant_verbs.h"
#include "engine/linting/confusions/sound_alikes.h"
#include "engine/linting/verbs/verb_phrases.h"
#include "engine/linting/style/preferences_and_shorthands.h"
#include "engine/linting/idioms/wrong_word_forms.h"
#include "engine/linting/idioms/vicious_loop.h"
#include "engine/linting/style/word_list_styles.h"
#include "engine/linting/verbs/missing_to.h"
#include "engine/linting/verbs/modal_seem_units.h"
#include "engine/linting/word_forms/word_form_checks.h"
#include "engine/linting/capitalization/wordpress_capitalization.h"
#include "engine/linting/phrases/swapped_words.h"
#include "engine/linting/phrases/phrase_hyphens.h"
#include "engine/linting/phrases/phrase_word_slips.h"
#include "engine/linting/confusions/word_class_slips.h"
#include "engine/linting/idioms/excluded_idioms.h"
#include "engine/linting/punctuation_spacing/document_scans.h"
#include "engine/linting/confusions/context_weighed.h"
#include "engine/linting/style/word_style.h"
#include "engine/linting/phrases/phrase_structure.h"
#include "engine/linting/phrases/look_alike_words.h"
#include "engine/linting/punctuation_spacing/spacing_rules.h"
#include "engine/linting/articles/article_and_list_rules.h"
#include "engine/linting/verbs/verb_form_rules.h"
#include "engine/linting/agreement/agreement_rules.h"
#include "engine/linting/word_forms/noun_form_rules.h"
#include "engine/linting/pronouns/contraction_rules.h"
#include "engine/linting/confusions/noun_verb_confusion.h"
#include "engine/linting/compounds/word_spot_rules.h"
#include "engine/linting/confusions/contraction_composites.h"
#include "engine/linting/spelling/spelling_checks.h"
#include "engine/linting/compounds/compound_nouns.h"
#include "engine/linting/phrases/wrong_small_word.h"
#include "engine/linting/confusions/word_class_idioms.h"
#include "engine/linting/confusions/to_two_too.h"

namespace parsel {

namespace {

// One line per file of rows, in registration order: the family (the file's
// folder), the file, and the rows function its header declares.
constexpr RuleFamily kRuleFamilies[] = {
    {"capitalization", "wordpress_capitalization", &parsel::wordpress_capitalization_rows},
    {"confusions", "confused_words", &parsel::confused_words_rows},
    {"idioms", "idiom_repairs", &parsel::idiom_repairs_rows},
    {"verbs", "clause_verb_forms", &parsel::clause_verb_forms_rows},
    {"compounds", "compound_words", &parsel::compound_words_rows},
    {"idioms", "fixed_idioms", &parsel::fixed_idioms_rows},
    {"capitalization", "capitalize_personal_pronouns", &parsel::capitalize_personal_pronouns_rows},
    {"word_forms", "comparison_wording", &parsel::comparison_wording_rows},
    {"idioms", "idiom_verb_choice", &parsel::idiom_verb_choice_rows},
    {"phrases", "phrase_article_patterns", &parsel::phrase_article_patterns_rows},
    {"phrases", "idiom_wrong_words", &parsel::idiom_wrong_words_rows},
    {"verbs", "verb_group_phrases", &parsel::verb_group_phrases_rows},
    {"idioms", "idiom_forms", &parsel::idiom_forms_rows},
    {"punctuation_spacing", "notation_dialect", &parsel::notation_dialect_rows},
    {"idioms", "context_idioms", &parsel::context_idioms_rows},
    {"confusions", "typo_words", &parsel::typo_words_rows},
    {"phrases", "phrase_word_choice", &parsel::phrase_word_choice_rows},
    {"word_forms", "modifier_forms", &parsel::modifier_forms_rows},
    {"phrases", "fixed_phrase_forms", &parsel::fixed_phrase_forms_rows},
    {"verbs", "verb_prepositions", &parsel::verb_prepositions_rows},
    {"compounds", "mouse_commands", &parsel::mouse_commands_rows},
    {"verbs", "modal_forms", &parsel::modal_forms_rows},
    {"pronouns", "pronoun_forms", &parsel::pronoun_forms_rows},
    {"verbs", "redundant_verbs", &parsel::redundant_verbs_rows},
    {"confusions", "sound_alikes", &parsel::sound_alikes_rows},
    {"verbs", "verb_phrases", &parsel::verb_phrases_rows},
    {"phrases", "swapped_words", &parsel::swapped_words_rows},
    {"idioms", "excluded_idioms", &parsel::excluded_idioms_rows},
    {"punctuation_spacing", "document_scans", &parsel::document_scans_rows},
    {"style", "preferences_and_shorthands", &parsel::preferences_and_shorthands_rows},
    {"agreement", "agreement_idioms", &parsel::agreement_idioms_rows},
    {"idioms", "wrong_word_forms", &parsel::wrong_word_forms_rows},
    {"idioms", "vicious_loop", &parsel::vicious_loop_rows},
    {"style", "word_list_styles", &parsel::word_list_styles_rows},
    {"verbs", "missing_to", &parsel::missing_to_rows},
    {"verbs", "modal_seem_units", &parsel::modal_seem_units_rows},
    {"confusions", "context_weighed", &parsel::context_weighed_rows},
    {"style", "word_style", &parsel::word_style_rows},
    {"word_forms", "word_form_checks", &parsel::word_form_checks_rows},
    {"phrases", "phrase_structure", &parsel::phrase_structure_rows},
    {"phrases", "look_alike_words", &parsel::look_alike_words_rows},
    {"punctuation_spacing", "spacing_rules", &parsel::spacing_rules_rows},
    {"compounds", "word_spot_rules", &parsel::word_spot_rules_rows},
    {"articles", "article_and_list_rules", &parsel::article_and_list_rules_rows},
    {"verbs", "verb_form_rules", &parsel::verb_form_rules_rows},
    {"agreement", "agreement_rules", &parsel::agreement_rules_rows},
    {"word_forms", "noun_form_rules", &parsel::noun_form_rules_rows},
    {"pronouns", "contraction_rules", &parsel::contraction_rules_rows},
    {"confusions", "noun_verb_confusion", &parsel::noun_verb_confusion_rows},
    {"phrases", "phrase_word_slips", &parsel::phrase_word_slips_rows},
    {"phrases", "phrase_hyphens", &parsel::phrase_hyphens_rows},
    {"confusions", "word_class_slips", &parsel::word_class_slips_rows},
    {"confusions", "contraction_composites", &parsel::contraction_composites_rows},
    {"spelling", "spelling_checks", &parsel::spelling_checks_rows},
    {"compounds", "compound_nouns", &parsel::compound_nouns_rows},
    {"phrases", "wrong_small_word", &parsel::wrong_small_word_rows},
    {"confusions", "word_class_idioms", &parsel::word_class_idioms_rows},
    {"confusions", "to_two_too", &parsel::to_two_too_rows},
};

}  // namespace

// The span views a constexpr array with static storage, so callers may keep it, and the entries
// inside it, for the whole run without copying. Entries come in registration order, not grouped by
// family: "idioms" stands third and again sixth, with "verbs" and "compounds" between them. Code
// that wants one family must therefore test `family` on every entry rather than stop at the first
// different name. Moving an entry changes the order callers see, even though the set of rules
// stays the same.
std::span<const RuleFamily> rule_families() { return kRuleFamilies; }

}  // namespace parsel
