// Front matter (a YAML mapping between "---" lines) and the entity notes it
// declares under the key "mossquill".
//
// The YAML is read strictly: one document, every mapping free of repeated
// keys, and plain scalars resolved by the core schema, so that an unquoted
// 42 or true is a number or a boolean and never a name.
#include <algorithm>
#include <initializer_list>
#include <unordered_set>

#include "lib/storage/utf8.h"
#include "common/chars.h"
#include "workspace_intelligence/intelligence.h"

namespace mq::intelligence {

namespace {

// key_identity puts the number of the kind in front of a key's text, so the values must stay
// distinct.
enum class Scalar { null, boolean, integer, floating, string };

using parsel::is_ascii_digit;
using parsel::is_ascii_hex_digit;
bool is_octal(char c) { return c >= '0' && c <= '7'; }

// Skips the characters that satisfy `pred` from `i` on; true when at least one did.
template <class Pred>
bool skip_all(const std::string& text, std::size_t& i, Pred pred) {
  const std::size_t start = i;
  while (i < text.size() && pred(text[i])) ++i;
  return i > start;
}

bool is_one_of(const std::string& text, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return text == w; });
}

// [-+]?[0-9]+ | 0o[0-7]+ | 0x[0-9a-fA-F]+
bool is_core_integer(const std::string& text) {
  std::size_t i = 0;
  // The prefixed forms take no sign and need at least one digit: 0o17 and 0xFF match, while 0o8
  // and -0xFF do not. A bare 0x is too short for this branch and fails below at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'o' || text[1] == 'x')) {
    i = 2;
    const bool any = text[1] == 'o' ? skip_all(text, i, is_octal) : skip_all(text, i, is_ascii_hex_digit);
    return any && i == text.size();
  }
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  return skip_all(text, i, is_ascii_digit) && i == text.size();
}

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)? | [-+]?\.(inf|Inf|INF) | \.(nan|NaN|NAN)
bool is_core_float(const std::string& text) {
  // Tested before the sign is skipped, because .nan takes none: -.nan ends up as a string, while
  // -.inf is a float.
  if (is_one_of(text, {".nan", ".NaN", ".NAN"})) return true;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::string rest = text.substr(i);
  if (is_one_of(rest, {".inf", ".Inf", ".INF"})) return true;
  // With leading digits the fraction is optional, so "1." and "1e5" match. Without them a point
  // and a digit after it are both required, so "." and ".e5" fail.
  if (skip_all(text, i, is_ascii_digit)) {
    if (i < text.size() && text[i] == '.') {
      ++i;
      skip_all(text, i, is_ascii_digit);
    }
  } else {
    if (i >= text.size() || text[i] != '.') return false;
    ++i;
    if (!skip_all(text, i, is_ascii_digit)) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (!skip_all(text, i, is_ascii_digit)) return false;
  }
  return i == text.size();
}

// The core schema's kinds of a plain scalar. A single pass over the text: a
// title or alias can be any length, and a backtracking matcher recurses once
// per character.
Scalar resolve_plain(const std::string& text) {
  if (text.empty() || is_one_of(text, {"~", "null", "Null", "NULL"})) return Scalar::null;
  if (is_one_of(text, {"true", "True", "TRUE", "false", "False", "FALSE"})) return Scalar::boolean;
  // Integers must be tried first, since is_core_float accepts 42 as well.
  if (is_core_integer(text)) return Scalar::integer;
  if (is_core_float(text)) return Scalar::floating;
  return Scalar::string;
}

// What a node holds once its tag is unwrapped: the quoted and !!str scalars
// are strings, plain ones resolve by the core schema.
Scalar scalar_kind(const YAML::Node& node) {
  // yaml-cpp gives a quoted scalar the tag "!", which is how "42" in quotes stays a string. The
  // explicit tags decide by themselves, without a look at the text; with any other tag the text is
  // resolved as if it were plain.
  if (node.IsNull()) return Scalar::null;
  const std::string& tag = node.Tag();
  if (tag == "!" || tag == "tag:yaml.org,2002:str") return Scalar::string;
  if (tag == "tag:yaml.org,2002:null") return Scalar::null;
  if (tag == "tag:yaml.org,2002:bool") return Scalar::boolean;
  if (tag == "tag:yaml.org,2002:int") return Scalar::integer;
  if (tag == "tag:yaml.org,2002:float") return Scalar::floating;
  return resolve_plain(node.Scalar());
}

// Decides what may serve as a title, alias or entity word: title: 42 is refused, title: "42" is
// accepted.
bool is_string(const YAML::Node& node) { return node.IsScalar() && scalar_kind(node) == Scalar::string; }

std::string describe(const YAML::Node& node) {
  if (node.IsSequence()) return "sequence";
  if (node.IsMap()) return "map";
  switch (scalar_kind(node)) {
    case Scalar::null: return "unit value";
    case Scalar::boolean: return "boolean `" + node.Scalar() + "`";
    case Scalar::integer: return "integer `" + node.Scalar() + "`";
    case Scalar::floating: return "floating point `" + node.Scalar() + "`";
    case Scalar::string: return "string \"" + node.Scalar() + "\"";
  }
  return "value";
}

std::string at_mark(const YAML::Node& node) {
  const YAML::Mark mark = node.Mark();
  if (mark.is_null()) return "";
  return " at line " + std::to_string(mark.line + 1) + " column " + std::to_string(mark.column + 1);
}

// Two keys are duplicates when these strings are equal. Plain 1 gives "2:1" and quoted "1" gives
// "4:1", so they differ; ~ and null both give "0:" and clash. Numbers are compared by spelling, so
// 1 and 0x1 are different keys. Sequences and mappings used as keys compare by their dumped text,
// behind a "~" that no scalar's identity starts with.
std::string key_identity(const YAML::Node& key) {
  if (key.IsScalar() || key.IsNull()) {
    const Scalar kind = scalar_kind(key);
    return std::to_string(static_cast<int>(kind)) + ":" + (kind == Scalar::null ? "" : key.Scalar());
  }
  return "~" + YAML::Dump(key);
}

// Anchors let a small text stand for a huge tree; the walk is bounded.
constexpr std::size_t kMaxVisitedNodes = 200000;

// The counter is shared by the whole recursion, and a node reached through several aliases counts
// each time. Six nested lists that each name the one before ten times would pass a million visits,
// so the walk stops with an error instead of running through them.
void check_keys(const YAML::Node& node, std::size_t& visited) {
  if (++visited > kMaxVisitedNodes) throw std::runtime_error("front matter has too many nodes");
  if (node.IsMap()) {
    std::unordered_set<std::string> seen;
    for (const auto& entry : node) {
      if (!seen.insert(key_identity(entry.first)).second) {
        const std::string shown = entry.first.IsScalar() ? entry.first.Scalar() : YAML::Dump(entry.first);
        throw std::runtime_error("duplicate entry with key \"" + shown + "\"" + at_mark(entry.first));
      }
      // Keys are walked too, since a key can itself be a mapping with repeated keys.
      check_keys(entry.first, visited);
      check_keys(entry.second, visited);
    }
  } else if (node.IsSequence()) {
    for (const auto& item : node) check_keys(item, visited);
  }
}

std::string without_prefix(std::string text) {
  constexpr std::string_view prefix = "yaml-cpp: error at line ";
  if (text.rfind(prefix, 0) == 0) {
    // "yaml-cpp: error at line 2, column 5: message" -> "message at line 2 column 5"
    const std::size_t colon = text.find(": ", prefix.size());
    // The search for ": " starts behind the prefix because the prefix contains one itself. A
    // message without a further one is returned unchanged.
    if (colon != std::string::npos) {
      std::string where = text.substr(prefix.size(), colon - prefix.size());
      // Turning the comma into a space leaves two in a row, "2  column 5", which the loop below
      // collapses to "2 column 5".
      std::replace(where.begin(), where.end(), ',', ' ');
      std::string collapsed;
      for (char c : where)
        if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed.push_back(c);
      return text.substr(colon + 2) + " at line " + collapsed;
    }
  }
  return text;
}

// The line without its trailing carriage returns and line feeds.
std::string_view strip_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

// The returned pointer is to holder, so it is valid as long as the caller's node; null means the
// key is absent and holder is untouched. Pass a fresh node, because assigning to a yaml-cpp node
// that already refers to something changes what it refers to. Only string keys match.
const YAML::Node* find_key(const YAML::Node& map, std::string_view name, YAML::Node& holder) {
  for (const auto& entry : map) {
    if (is_string(entry.first) && entry.first.Scalar() == name) {
      holder = entry.second;
      return &holder;
    }
  }
  return nullptr;
}

// The kind is one of the three accepted words. The aliases are still as written: trimming, the
// limit and the removal of repeats happen in index_entities.
struct EntityConfig {
  std::string kind;
  std::vector<std::string> aliases;
};

// The declaration under "mossquill", or the reason it is refused.
std::optional<EntityConfig> read_entity_config(const YAML::Node& value, std::string& error) {
  // A null value, as left by an empty "mossquill:" line, passes this check and is refused further
  // down for the missing entity field.
  if (!value.IsNull() && !value.IsMap()) {
    error = "invalid type: " + describe(value) + ", expected struct EntityConfig";
    return std::nullopt;
  }
  std::optional<std::string> kind;
  std::optional<YAML::Node> aliases;
  if (value.IsMap()) {
    for (const auto& entry : value) {
      const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : YAML::Dump(entry.first);
      const bool known = is_string(entry.first) && (key == "entity" || key == "aliases");
      if (!known) {
        error = "unknown field `" + key + "`, expected `entity` or `aliases`" + at_mark(entry.first);
        return std::nullopt;
      }
      if ((key == "entity" && kind) || (key == "aliases" && aliases)) {
        error = "duplicate field `" + key + "`" + at_mark(entry.first);
        return std::nullopt;
      }
      if (key == "entity") {
        const YAML::Node& v = entry.second;
        if (!is_string(v)) {
          error = "invalid type: " + describe(v) + ", expected one of `character`, `location`, `event`" + at_mark(v);
          return std::nullopt;
        }
        const std::string& word = v.Scalar();
        if (word != "character" && word != "location" && word != "event") {
          error = "unknown variant `" + word + "`, expected one of `character`, `location`, `event`" + at_mark(v);
          return std::nullopt;
        }
        kind = word;
      } else {
        // Only stored here and checked after the loop, so a wrong or missing entity is reported
        // before a fault in the aliases, whichever key comes first. An absent key and a null value
        // both mean no aliases.
        aliases = entry.second;
      }
    }
  }
  if (!kind) {
    error = "missing field `entity`";
    return std::nullopt;
  }
  EntityConfig config{*kind, {}};
  if (aliases && !aliases->IsNull()) {
    if (!aliases->IsSequence()) {
      error = "invalid type: " + describe(*aliases) + ", expected a sequence" + at_mark(*aliases);
      return std::nullopt;
    }
    for (const auto& item : *aliases) {
      // One bad item refuses the whole declaration: aliases: [Ann, 42] yields an error and no
      // entity.
      if (!is_string(item)) {
        error = "invalid type: " + describe(item) + ", expected a string" + at_mark(item);
        return std::nullopt;
      }
      config.aliases.push_back(item.Scalar());
    }
  }
  return config;
}

// Finds the first line of the body that starts with "# " and has text after it. "## Part" fails on
// its second character, and a "# " followed by blanks only is passed over while the search goes
// on. The content must be valid UTF-8, as trimming decodes it without checks.
std::optional<std::string> heading_name(const ScannedFile& file) {
  std::string_view content = file.content;
  std::uint64_t number = 1;
  std::size_t start = 0;
  while (start <= content.size()) {
    std::size_t end = content.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = content.size();
    // Lines are counted from the top of the file, so that a "# " comment inside the YAML block is
    // not taken for a heading.
    if (number >= file.body_start_line) {
      std::string_view line = content.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() >= 2 && line[0] == '#' && line[1] == ' ') {
        const std::string_view rest = mq::storage::trim_unicode_white_space(line.substr(2));
        if (!rest.empty()) return std::string(rest);
      }
    }
    if (last) break;
    start = end + 1;
    ++number;
  }
  return std::nullopt;
}

// The folder is cut off first, so a dot in a folder name does no harm, and only the last extension
// goes: "a.b/Ann.v2.md" gives "Ann.v2".
std::string file_stem(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string segment = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = segment.rfind('.');
  if (dot != std::string::npos) segment.resize(dot);
  return segment;
}

}  // namespace

// YAML faults are returned in the error field, not thrown. Without an opening or a closing
// delimiter neither value nor error is set, and the text counts as having no front matter.
FrontMatter read_front_matter(std::string_view content) {
  FrontMatter out;
  std::size_t end = content.find('\n');
  if (strip_line_end(content.substr(0, end)) != "---") return out;
  if (end == std::string_view::npos) return out;
  const std::size_t yaml_start = end + 1;
  std::size_t start = yaml_start;
  std::uint64_t number = 2;
  while (start < content.size()) {
    std::size_t stop = content.find('\n', start);
    if (stop == std::string_view::npos) stop = content.size();
    const std::string_view line = strip_line_end(content.substr(start, stop - start));
    // The match is exact apart from the line ending: a delimiter with an indent or a trailing
    // space is ordinary YAML text.
    if (line == "---" || line == "...") {
      // Set before parsing, so that the body is found even when the YAML is refused.
      out.body_start_line = number + 1;
      const std::string yaml(content.substr(yaml_start, start - yaml_start));
      try {
        // LoadAll is needed to notice extra documents, as Load would return the first and drop the
        // rest. A line such as "--- b" does not close the block but does start a second document.
        std::vector<YAML::Node> documents = YAML::LoadAll(yaml);
        if (documents.empty()) {
          out.error = "EOF while parsing a value";
        } else if (documents.size() > 1) {
          out.error = "deserializing from YAML containing more than one document is not supported";
        } else {
          std::size_t visited = 0;
          // Runs before the value is stored, so a document with repeated keys or too many nodes
          // never reaches the caller.
          check_keys(documents.front(), visited);
          out.value = documents.front();
        }
      } catch (const YAML::Exception& e) {
        // This handler must come first, since YAML::Exception is itself a std::exception and would
        // otherwise keep its raw yaml-cpp wording.
        out.error = without_prefix(e.what());
      } catch (const std::exception& e) {
        out.error = e.what();
      }
      return out;
    }
    start = stop + 1;
    ++number;
  }
  return out;
}

// Each file gives at most one record, and a faulty file costs a diagnostic, not the run. Files
// without front matter or without the "mossquill" key are passed over silently.
std::vector<EntityRecord> index_entities(const std::vector<ScannedFile>& files, Diagnostics& diagnostics) {
  std::vector<EntityRecord> entities;
  for (const ScannedFile& file : files) {
    // Checked before the file is looked at, so the diagnostic appears whenever files remain, even
    // if none of them declares an entity. Sorting comes later, so the order of the input decides
    // which entities are kept.
    if (entities.size() >= kMaxEntities) {
      push_diagnostic(diagnostics, make_diagnostic(std::nullopt, std::nullopt, "entityLimit",
                                                   "Entity indexing was limited to 500 entities"));
      break;
    }
    if (!file.front_matter) continue;
    const YAML::Node& root = *file.front_matter;
    if (!root.IsMap()) {
      push_diagnostic(diagnostics,
                      file_diagnostic(file.path, "invalidFrontmatter", "Frontmatter must be a YAML mapping"));
      continue;
    }
    YAML::Node declaration;
    if (!find_key(root, "mossquill", declaration)) continue;
    std::string error;
    auto config = read_entity_config(declaration, error);
    if (!config) {
      push_diagnostic(diagnostics, file_diagnostic(file.path, "invalidEntityFrontmatter", error));
      continue;
    }

    std::optional<std::string> name;
    YAML::Node title;
    // The name comes from the title, then the first heading, then the file name. A title that is
    // blank or not a string is reported, but the entity survives under the next source.
    if (find_key(root, "title", title)) {
      if (is_string(title) && !mq::storage::trim_unicode_white_space(title.Scalar()).empty()) {
        name = std::string(mq::storage::trim_unicode_white_space(title.Scalar()));
      } else {
        push_diagnostic(diagnostics,
                        file_diagnostic(file.path, "invalidTitle", "Frontmatter title must be a non-empty string"));
      }
    }
    if (!name) name = heading_name(file);
    if (!name) name = file_stem(file.path);
    // A name that is too long drops the entity; the remaining sources are not tried.
    if (count_chars(*name) > kMaxNameChars) {
      push_diagnostic(diagnostics,
                      file_diagnostic(file.path, "entityNameTooLong", "Entity names cannot exceed 200 characters"));
      continue;
    }

    if (config->aliases.size() > kMaxAliases)
      push_diagnostic(diagnostics,
                      file_diagnostic(file.path, "entityAliasLimit", "Only the first 20 entity aliases were indexed"));
    std::vector<std::string> kept;
    std::vector<std::string> kept_lower;
    // The limit applies to the aliases as declared, so blank, overlong and repeated ones use up
    // places too.
    for (std::size_t i = 0; i < config->aliases.size() && i < kMaxAliases; ++i) {
      const std::string_view alias = mq::storage::trim_unicode_white_space(config->aliases[i]);
      if (alias.empty()) {
        push_diagnostic(diagnostics, file_diagnostic(file.path, "invalidAlias", "Entity aliases cannot be empty"));
        continue;
      }
      if (count_chars(alias) > kMaxNameChars) {
        push_diagnostic(diagnostics, file_diagnostic(file.path, "entityAliasTooLong",
                                                     "Entity aliases cannot exceed 200 characters"));
        continue;
      }
      std::string lower = lower_string(alias);
      // A repeat is dropped without a diagnostic, and the spelling that came first is kept.
      if (std::find(kept_lower.begin(), kept_lower.end(), lower) != kept_lower.end()) continue;
      kept_lower.push_back(std::move(lower));
      kept.emplace_back(alias);
    }
    entities.push_back(EntityRecord{file.path, config->kind, std::move(*name), std::move(kept)});
  }
  // Sorting pairs of lowered path and index calls lower_string once per record instead of in every
  // comparison. The stable sort keeps input order for paths that differ only in case.
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(entities.size());
  for (std::size_t i = 0; i < entities.size(); ++i) keys.emplace_back(lower_string(entities[i].file), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<EntityRecord> sorted;
  sorted.reserve(entities.size());
  // Each index occurs exactly once in keys, so no record is moved from twice.
  for (const auto& [key, i] : keys) sorted.push_back(std::move(entities[i]));
  return sorted;
}

}  // namespace mq::intelligence
