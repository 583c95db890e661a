// engine/drivers: command-line tools over the engine (parsel-doc, parsel-tag),
// each built into build/ for tests and reviewers.
//
// parsel-doc FILE [--plain] [--bare]: builds the document of a Markdown file
// (or, with --plain, of plain text) and prints one JSON line per token: its
// kind, its character span, its text and, when known, its payload,
// part-of-speech tag and noun-phrase flag. The Markdown document is annotated
// with the curated dictionary, the tagger and the chunker unless --bare is
// given. A tool for tests and reviewers.
#include <iostream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/allocator_tuning.h"
#include "common/driver_io.h"
#include "engine/document/dictionary_lookup.h"
#include "engine/document/document.h"
#include "engine/base/fatal_error.h"
#include "engine/base/upos.h"

using namespace parsel;

namespace {

nlohmann::json token_json(const Token& t, Chars source) {
  nlohmann::json j;
  j["kind"] = std::string(token_kind_tag_name(t.kind.tag()));
  j["span"] = {t.span.start, t.span.end};
  j["text"] = token_text(t, source);
  if (const Punctuation* p = t.kind.punctuation()) {
    j["punctuation"] = std::string(punctuation_kind_name(p->kind));
    if (p->kind == PunctuationKind::Currency) j["currency"] = std::string(currency_name(p->currency));
    if (p->kind == PunctuationKind::Quote) j["twin"] = p->quote.twin ? nlohmann::json(*p->quote.twin) : nullptr;
  }
  if (const Number* n = t.kind.number()) {
    j["value"] = n->value;
    j["radix"] = n->radix;
    j["precision"] = n->precision;
    j["suffix"] = n->suffix ? nlohmann::json(std::string(ordinal_suffix_text(*n->suffix))) : nullptr;
    j["display"] = number_display(*n);
  }
  if (t.kind.is_space() || t.kind.is_newline()) j["count"] = t.kind.count();
  if (t.kind.is_word()) {
    const DictWordMetadata* m = t.kind.word_metadata();
    j["known"] = m != nullptr;
    if (m) {
      j["tag"] = m->pos_tag ? nlohmann::json(std::string(upos_name(*m->pos_tag))) : nullptr;
      j["np"] = m->np_member ? nlohmann::json(*m->np_member) : nullptr;
    }
  }
  return j;
}

}  // namespace

int main(int argc, char** argv) {
  tune_allocator_for_large_buffers();
  std::string path;
  bool plain = false, bare = false, extra = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--plain")
      plain = true;
    else if (a == "--bare")
      bare = true;
    else if (path.empty())
      path = a;
    else
      extra = true;  // one file a run: the others would go unread unnoticed
  }
  if (path.empty() || extra) {
    std::cerr << "usage: parsel-doc FILE [--plain] [--bare]\n";
    return 2;
  }
  const std::optional<std::string> read = read_whole_file(path);
  if (!read) {
    std::cerr << "The file " << path << " could not be read.\n";
    return 1;
  }
  const std::string& text = *read;
  try {
    Document doc;
    if (plain) {
      doc = document_from_plain_text(text);
    } else if (bare) {
      doc = document_new(text, MarkdownOptions{}, DocumentServices{});
    } else {
      const FullDocumentServices services = full_document_services(curated_dictionary());
      doc = document_new(text, MarkdownOptions{}, services);
    }
    const Chars source = doc.chars();
    for (const Token& t : doc.tokens) std::cout << token_json(t, source).dump() << '\n';
  } catch (const FatalError& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  if (!output_written(std::cout, "parsel-doc")) return 1;
  return 0;
}
