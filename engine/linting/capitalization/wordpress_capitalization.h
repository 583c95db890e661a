// WordPressCapitalization: the name of the blogging service written with the
// wrong letter case ("Wordpress", "wordpress") becomes "WordPress".
#pragma once

#include <memory>

#include "engine/expr_linter/lint.h"
#include "engine/linting/kit/rule_rows.h"

namespace parsel {

class WordPressCapitalization final : public Linter {
 public:
  std::vector<Lint> lint(const Document& document) override;
  std::string_view description() const override;
};

std::unique_ptr<Linter> wordpress_capitalization_new(const RuleInputs& inputs);

std::span<const RuleRow> wordpress_capitalization_rows();

}  // namespace parsel
