/*
 * Appends each reply record to the caller's buffer as one JSON object. Every overload opens a
 * JsonObject on `out`, adds its keys one after another and leaves the closing to the object's
 * destructor, so the text is complete only when the function returns. The report at the end nests
 * its lists by passing the same buffer on to the list template, so no part is built in a string of
 * its own.
 */
#include "lib/base/reply_records.h"

#include "lib/base/json_writer.h"

namespace mq {

void write_json(std::string& out, const LoadedFile& v) {
  JsonObject o(out);
  o.key("content").string(v.content);
  o.key("revision").string(v.revision);
}

void write_json(std::string& out, const WriteOutcome& v) {
  JsonObject o(out);
  // The key is written even without a warning: {"historyWarning":null,"revision":"r1"}.
  o.key("historyWarning").optional_string(v.historyWarning);
  o.key("revision").string(v.revision);
}

void write_json(std::string& out, const SaveResult& v) {
  JsonObject o(out);
  o.key("saved").boolean(v.saved);
  o.key("conflict").boolean(v.conflict);
  // Nothing here ties the optionals to the two flags; an untouched record gives
  // {"saved":false,"conflict":false,"revision":null,"historyWarning":null}, so whoever fills it
  // must keep them consistent.
  o.key("revision").optional_string(v.revision);
  o.key("historyWarning").optional_string(v.historyWarning);
}

void write_json(std::string& out, const DeletedFile& v) {
  JsonObject o(out);
  o.key("id").string(v.id);
  o.key("originalName").string(v.originalName);
  o.key("deletedAt").u64(v.deletedAt);
}

void write_json(std::string& out, const HistoryEntry& v) {
  JsonObject o(out);
  o.key("id").string(v.id);
  // Needs the signed writer: passed through u64, a timestamp of -1 would become
  // 18446744073709551615.
  o.key("timestamp").i64(v.timestamp);
  o.key("summary").string(v.summary);
  o.key("kind").string(v.kind);
  o.key("name").optional_string(v.name);
}

void write_json(std::string& out, const SearchHit& v) {
  JsonObject o(out);
  o.key("file").string(v.file);
  o.key("line").u64(v.line);
  o.key("snippet").string(v.snippet);
  o.key("from").u64(v.from);
  o.key("to").u64(v.to);
}

void write_json(std::string& out, const QuickCaptureStatus& v) {
  JsonObject o(out);
  o.key("registered").boolean(v.registered);
  o.key("shortcut").string(v.shortcut);
  o.key("error").optional_string(v.error);
}

void write_json(std::string& out, const DiagnosticsInfo& v) {
  JsonObject o(out);
  o.key("appVersion").string(v.appVersion);
  o.key("os").string(v.os);
  o.key("osVersion").string(v.osVersion);
  o.key("arch").string(v.arch);
}

void write_json(std::string& out, const SettingsExportResult& v) {
  JsonObject o(out);
  o.key("cancelled").boolean(v.cancelled);
  o.key("path").optional_string(v.path);
}

void write_json(std::string& out, const CompilationManifest& v) {
  JsonObject o(out);
  // The 32-bit field widens to 64 bits without loss, so it needs no writer of its own.
  o.key("version").u64(v.version);
  o.key("title").string(v.title);
  o.key("documents").string_list(v.documents);
}

void write_json(std::string& out, const PreparedCompilation& v) {
  JsonObject o(out);
  o.key("title").string(v.title);
  o.key("content").string(v.content);
  o.key("documentCount").u64(v.documentCount);
  o.key("wordCount").u64(v.wordCount);
}

void write_json(std::string& out, const ExportResult& v) {
  JsonObject o(out);
  o.key("cancelled").boolean(v.cancelled);
  o.key("path").optional_string(v.path);
  // The counts go out even when `cancelled` is true; they are then whatever the record holds, 0
  // unless set.
  o.key("documentCount").u64(v.documentCount);
  o.key("wordCount").u64(v.wordCount);
}

void write_json(std::string& out, const GrammarIssue& v) {
  JsonObject o(out);
  o.key("from").u64(v.from);
  o.key("to").u64(v.to);
  o.key("message").string(v.message);
  o.key("kind").string(v.kind);
  o.key("suggestions").string_list(v.suggestions);
}

void write_json(std::string& out, const LocalAiServer& v) {
  JsonObject o(out);
  o.key("name").string(v.name);
  o.key("baseUrl").string(v.baseUrl);
  o.key("provider").string(v.provider);
  o.key("models").string_list(v.models);
  o.key("needsKey").boolean(v.needsKey);
}

void write_json(std::string& out, const EntityRecord& v) {
  JsonObject o(out);
  o.key("file").string(v.file);
  o.key("kind").string(v.kind);
  o.key("name").string(v.name);
  o.key("aliases").string_list(v.aliases);
}

void write_json(std::string& out, const WikiBacklink& v) {
  JsonObject o(out);
  o.key("source").string(v.source);
  o.key("target").string(v.target);
  o.key("line").u64(v.line);
  o.key("snippet").string(v.snippet);
}

void write_json(std::string& out, const EntityMention& v) {
  JsonObject o(out);
  o.key("source").string(v.source);
  o.key("entityFile").string(v.entityFile);
  o.key("matched").string(v.matched);
  o.key("line").u64(v.line);
  o.key("snippet").string(v.snippet);
}

void write_json(std::string& out, const IntelligenceDiagnostic& v) {
  JsonObject o(out);
  o.key("file").optional_string(v.file);
  // A missing line is null, which the reader can tell apart from a line number of 0.
  o.key("line").optional_u64(v.line);
  o.key("kind").string(v.kind);
  o.key("message").string(v.message);
}

void write_json(std::string& out, const IntelligenceReport& v) {
  JsonObject o(out);
  // The slot stands where the value belongs, and buffer() lets the list template append its array
  // right there. Each array must be written before the next key() call, or two keys would follow
  // each other with no value between. Four empty lists give
  // {"entities":[],"wikiBacklinks":[],"entityMentions":[],"diagnostics":[]}.
  write_json(o.key("entities").buffer(), v.entities);
  write_json(o.key("wikiBacklinks").buffer(), v.wikiBacklinks);
  write_json(o.key("entityMentions").buffer(), v.entityMentions);
  write_json(o.key("diagnostics").buffer(), v.diagnostics);
}

}  // namespace mq
