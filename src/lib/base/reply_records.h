/*
 * Plain data structs, and two templates that turn them into text. `to_json` starts an empty string
 * and calls `write_json`; overload resolution picks the record's own writer or, for a vector, the
 * list template, which calls the element's writer for each item in turn. Numbers and flags have
 * initial values, so a partly filled record still writes defined ones. A field added to a struct
 * stays out of the reply until its writer is given a key for it.
 */
#pragma once
// The reply records of the command contract and their writers. Keys are
// written in the order of each struct's fields; std::optional fields are
// written as null when empty. Modules fill the plain struct; the command
// wrapper writes it:
//
//   return mq::Reply::json(mq::to_json(result));
//
// Lists: `mq::to_json(std::vector<T>)` for any record T below.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mq {

struct LoadedFile {
  std::string content;
  std::string revision;
};

struct WriteOutcome {
  std::optional<std::string> historyWarning;
  std::string revision;
};

// Here `revision` is optional, unlike in WriteOutcome, so a result without one is told apart from
// one whose revision is an empty string.
struct SaveResult {
  bool saved = false;
  bool conflict = false;
  std::optional<std::string> revision;
  std::optional<std::string> historyWarning;
};

struct DeletedFile {
  std::string id;
  std::string originalName;
  std::uint64_t deletedAt = 0;
};

struct HistoryEntry {
  std::string id;
  std::int64_t timestamp = 0;  // signed
  std::string summary;
  std::string kind;
  std::optional<std::string> name;
};

struct SearchHit {
  std::string file;
  std::uint64_t line = 0;
  std::string snippet;
  std::uint64_t from = 0;
  std::uint64_t to = 0;
};

struct QuickCaptureStatus {
  bool registered = false;
  std::string shortcut;
  std::optional<std::string> error;
};

struct DiagnosticsInfo {
  std::string appVersion;
  std::string os;
  std::string osVersion;
  std::string arch;
};

struct SettingsExportResult {
  bool cancelled = false;
  // Leave it empty rather than setting "": empty is written as null, "" as an empty string.
  std::optional<std::string> path;
};

struct CompilationManifest {
  std::uint32_t version = 0;
  std::string title;
  std::vector<std::string> documents;
};

struct PreparedCompilation {
  std::string title;
  std::string content;
  std::uint64_t documentCount = 0;
  std::uint64_t wordCount = 0;
};

struct ExportResult {
  bool cancelled = false;
  std::optional<std::string> path;
  std::uint64_t documentCount = 0;
  std::uint64_t wordCount = 0;
};

struct GrammarIssue {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  std::string message;
  std::string kind;
  std::vector<std::string> suggestions;
};

struct LocalAiServer {
  std::string name;
  std::string baseUrl;
  std::string provider;  // "disabled", "anthropic", "openai", "ollama", "gemini", "custom"
  std::vector<std::string> models;
  bool needsKey = false;
};

struct EntityRecord {
  std::string file;
  std::string kind;
  std::string name;
  std::vector<std::string> aliases;
};

struct WikiBacklink {
  std::string source;
  std::string target;
  std::uint64_t line = 0;
  std::string snippet;
};

struct EntityMention {
  std::string source;
  std::string entityFile;
  std::string matched;
  std::uint64_t line = 0;
  std::string snippet;
};

// `file` and `line` are optional independently of each other; the writer accepts one without the
// other.
struct IntelligenceDiagnostic {
  std::optional<std::string> file;
  std::optional<std::uint64_t> line;
  std::string kind;
  std::string message;
};

// Owns its four lists by value, so it stays valid after whatever it was gathered from is gone.
struct IntelligenceReport {
  std::vector<EntityRecord> entities;
  std::vector<WikiBacklink> wikiBacklinks;
  std::vector<EntityMention> entityMentions;
  std::vector<IntelligenceDiagnostic> diagnostics;
};

// Append one record to `out`.
void write_json(std::string& out, const LoadedFile& v);
void write_json(std::string& out, const WriteOutcome& v);
void write_json(std::string& out, const SaveResult& v);
void write_json(std::string& out, const DeletedFile& v);
void write_json(std::string& out, const HistoryEntry& v);
void write_json(std::string& out, const SearchHit& v);
void write_json(std::string& out, const QuickCaptureStatus& v);
void write_json(std::string& out, const DiagnosticsInfo& v);
void write_json(std::string& out, const SettingsExportResult& v);
void write_json(std::string& out, const CompilationManifest& v);
void write_json(std::string& out, const PreparedCompilation& v);
void write_json(std::string& out, const ExportResult& v);
void write_json(std::string& out, const GrammarIssue& v);
void write_json(std::string& out, const LocalAiServer& v);
void write_json(std::string& out, const EntityRecord& v);
void write_json(std::string& out, const WikiBacklink& v);
void write_json(std::string& out, const EntityMention& v);
void write_json(std::string& out, const IntelligenceDiagnostic& v);
void write_json(std::string& out, const IntelligenceReport& v);

// Works for element types that have a `write_json` overload. A vector of std::string does not
// compile here, as there is none for a bare string; use `json_string_list` or
// JsonSlot::string_list for those.
template <class T>
void write_json(std::string& out, const std::vector<T>& items) {
  out.push_back('[');
  bool first = true;
  for (const T& item : items) {
    // The comma goes before each item but the first, so none trails: two records give
    // [{...},{...}] and an empty vector gives [].
    if (!first) out.push_back(',');
    first = false;
    write_json(out, item);
  }
  out.push_back(']');
}

// The whole reply text of one record or list.
template <class T>
std::string to_json(const T& value) {
  // Makes a new string on each call; to put a record inside a larger one, call `write_json` on the
  // slot's buffer, as the IntelligenceReport writer does.
  std::string out;
  write_json(out, value);
  return out;
}

}  // namespace mq
