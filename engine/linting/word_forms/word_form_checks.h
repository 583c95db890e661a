// Word forms checked against the dictionary: a past form after "did" or
// "helped", an inflected verb after "to", regular inflections of irregular
// words ("childs", "runned"), "barely" before an un- adjective, a space one
// character out of place, headings not in title case, and a word whose
// letter case differs from the one the dictionary stores.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> word_form_checks_rows();

}  // namespace parsel
