/*
 * Pins the exact text of the JSON written for strings, whole numbers and reply records. Results
 * are compared as plain strings and not parsed, so key order, spacing and the choice of escape all
 * count. Strings go through json_string, and json_for_script then takes that finished JSON and
 * makes it fit for a script element. The record tests build each value by position and expect the
 * same string escapes inside the larger objects.
 */
#include <gtest/gtest.h>

#include "lib/base/json_writer.h"
#include "lib/base/reply_records.h"

namespace {

TEST(JsonWriter, StringEscapes) {
  struct Case {
    std::string in, out;
  };
  // Strings holding control bytes are built with a length, since a plain literal would end at the
  // NUL in "a\0b". 0x7f stays as it is because JSON requires escapes only below 0x20. The number
  // of U+FFFD marks matters: the cut sequence E2 80 gives one, as it is the start of a valid
  // character, while the surrogate ED A0 80 gives three and C0 AF two, one for each byte.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"tab\tand \"quote\"", "\"tab\\tand \\\"quote\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"\b\f\n\r", "\"\\b\\f\\n\\r\""},
      {std::string("\x01", 1), "\"\\u0001\""},
      {std::string("\x1f", 1), "\"\\u001f\""},
      {std::string("a\0b", 3), "\"a\\u0000b\""},
      {"\x7f", "\"\x7f\""},
      // Non-ASCII, the line and paragraph separators and "</script>" are written unchanged.
      {"Kapitel Über", "\"Kapitel Über\""},
      {"\xE2\x80\xA8\xE2\x80\xA9", "\"\xE2\x80\xA8\xE2\x80\xA9\""},
      {"</script>", "\"</script>\""},
      {"/", "\"/\""},
      // Invalid UTF-8 becomes U+FFFD.
      {"bad\xFFname", "\"bad\xEF\xBF\xBDname\""},
      {"cut\xE2\x80", "\"cut\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an encoded surrogate
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // an overlong form
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
  };
  for (const Case& c : cases) EXPECT_EQ(mq::json_string(c.in), c.out) << c.in;
}

TEST(JsonWriter, ScriptSafeFormEscapesSeparatorsAndClosingTags) {
  // The literal is split before "b" because b is a hex digit and would otherwise be read as part
  // of the \xA8 escape.
  const std::string json = mq::json_string(
      "a\xE2\x80\xA8"
      "b\xE2\x80\xA9</script><!--");
  EXPECT_EQ(mq::json_for_script(json), "\"a\\u2028b\\u2029<\\/script><!--\"");
}

// The number writers append to the string they are given, so several values can share one buffer
// and the caller adds the commas.
TEST(JsonWriter, Numbers) {
  std::string out;
  mq::write_json_u64(out, 0);
  out += ",";
  // The largest 64-bit value must keep every digit, which a detour through a double would lose.
  mq::write_json_u64(out, 18446744073709551615ull);
  out += ",";
  mq::write_json_i64(out, -42);
  EXPECT_EQ(out, "0,18446744073709551615,-42");
}

// An absent optional is written as null and its key stays. Fields are given by position, and the
// order differs between records: SaveResult writes revision before historyWarning, WriteOutcome
// the other way round.
TEST(ReplyRecords, KeyOrderAndNulls) {
  EXPECT_EQ(mq::to_json(mq::SaveResult{false, true, std::nullopt, std::nullopt}),
            "{\"saved\":false,\"conflict\":true,\"revision\":null,\"historyWarning\":null}");
  EXPECT_EQ(mq::to_json(mq::WriteOutcome{"History failed", "ab12"}),
            "{\"historyWarning\":\"History failed\",\"revision\":\"ab12\"}");
  EXPECT_EQ(mq::to_json(mq::HistoryEntry{"c0ffee", -5, "Auto-save", "auto", std::nullopt}),
            "{\"id\":\"c0ffee\",\"timestamp\":-5,\"summary\":\"Auto-save\",\"kind\":\"auto\",\"name\":null}");
  EXPECT_EQ(mq::to_json(mq::SearchHit{"Kapitel/Über.md", 3, "a\t\"b\"", 1, 4}),
            "{\"file\":\"Kapitel/Über.md\",\"line\":3,\"snippet\":\"a\\t\\\"b\\\"\",\"from\":1,\"to\":4}");
  EXPECT_EQ(mq::to_json(mq::DiagnosticsInfo{"0.2.0", "linux", "6.1.0", "x86_64"}),
            "{\"appVersion\":\"0.2.0\",\"os\":\"linux\",\"osVersion\":\"6.1.0\",\"arch\":\"x86_64\"}");
  EXPECT_EQ(mq::to_json(mq::SettingsExportResult{true, std::nullopt}), "{\"cancelled\":true,\"path\":null}");
  EXPECT_EQ(mq::to_json(mq::QuickCaptureStatus{false, "Ctrl+Alt+Space", "no X11"}),
            "{\"registered\":false,\"shortcut\":\"Ctrl+Alt+Space\",\"error\":\"no X11\"}");
  EXPECT_EQ(mq::to_json(std::vector<mq::DeletedFile>{}), "[]");
  EXPECT_EQ(mq::to_json(std::vector<mq::DeletedFile>{{"1", "a.md", 7}, {"2", "b.md", 8}}),
            "[{\"id\":\"1\",\"originalName\":\"a.md\",\"deletedAt\":7},"
            "{\"id\":\"2\",\"originalName\":\"b.md\",\"deletedAt\":8}]");
  EXPECT_EQ(mq::to_json(mq::ExportResult{false, "/o.md", 2, 300}),
            "{\"cancelled\":false,\"path\":\"/o.md\",\"documentCount\":2,\"wordCount\":300}");
}

TEST(ReplyRecords, NestedReport) {
  mq::IntelligenceReport report;
  report.entities.push_back({"people/ann.md", "character", "Ann", {"Annie"}});
  // The two empty optionals are the file and the line, for a problem tied to neither. The control
  // byte in the message shows that nested strings are escaped as well.
  report.diagnostics.push_back({std::nullopt, std::nullopt, "config", "Bad \x01"});
  // Lists that were never filled, here wikiBacklinks and entityMentions, are written as [] and not
  // left out.
  EXPECT_EQ(mq::to_json(report),
            "{\"entities\":[{\"file\":\"people/ann.md\",\"kind\":\"character\",\"name\":\"Ann\",\"aliases\":"
            "[\"Annie\"]}],\"wikiBacklinks\":[],\"entityMentions\":[],\"diagnostics\":[{\"file\":null,"
            "\"line\":null,\"kind\":\"config\",\"message\":\"Bad \\u0001\"}]}");
}

}  // namespace
