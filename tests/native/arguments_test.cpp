// The argument readers' rejections, through the real dispatcher.

#include <cstdint>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "lib/base/arguments.h"
#include "lib/storage/search.h"
#include "native/support/command_harness.h"

namespace {

// One row of the table: a command, its arguments as raw JSON text and the reply wanted. The
// arguments stay text so that a row can hold input that is not JSON, or number spellings such as
// 1.0 and 1e3 that a parsed value might not keep apart.
struct Case {
  const char* command;
  const char* args;
  const char* expected;  // the whole outcome line
};

// Needs no state of its own; it only gives the parameterised test below its Case.
class ArgumentRejections : public ::testing::TestWithParam<Case> {};

// Through the bridge and the whole table. Every case fails (or succeeds)
// while reading, before a command does anything.
TEST_P(ArgumentRejections, MatchTheContractText) {
  // A new harness for each row, so that no row depends on what an earlier command left behind.
  mq::testing::CommandHarness h;
  const Case& c = GetParam();
  // The whole line is compared, so a change of one quote or backtick in an error text fails the
  // row. The command and its arguments are printed because the row number alone says little.
  EXPECT_EQ(h.outcome(c.command, c.args), c.expected) << c.command << " " << c.args;
}

// An error is itself a JSON string, so quotes inside it are escaped twice here: \\\"a\\\" in the
// source is \"a\" in the reply. Most rows stop at a reader, but some pass: the unknown key x in
// the options of plan_replace is ignored, and its reply comes from looking up the workspace /d,
// which therefore must not exist on the machine running the test. In contrast, metadata with the
// same unknown key x is refused by export_compilation while it is being read.
const Case kCases[] = {
    // A missing key, and the first of two missing keys.
    {"sondrel_inbox_scan", "{}",
     "ERR \"invalid args `registered` for command `sondrel_inbox_scan`: command sondrel_inbox_scan missing "
     "required key registered\""},
    {"sondrel_inbox_discard", "{}",
     "ERR \"invalid args `id` for command `sondrel_inbox_discard`: command sondrel_inbox_discard missing "
     "required key id\""},
    {"grammar_check", "{\"text\":\"Hello\"}",
     "ERR \"invalid args `dialect` for command `grammar_check`: command grammar_check missing required key "
     "dialect\""},
    // A payload that is not an object has no keys.
    {"export_settings", "[1,2]",
     "ERR \"invalid args `content` for command `export_settings`: command export_settings missing required key "
     "content\""},
    {"export_settings", "not json",
     "ERR \"invalid args `content` for command `export_settings`: command export_settings missing required key "
     "content\""},
    // Wrong types, each named the way the page has always seen them.
    {"export_settings", "{\"content\":5}",
     "ERR \"invalid args `content` for command `export_settings`: invalid type: integer `5`, expected a "
     "string\""},
    {"export_settings", "{\"content\":null}",
     "ERR \"invalid args `content` for command `export_settings`: invalid type: null, expected a string\""},
    {"export_settings", "{\"content\":true}",
     "ERR \"invalid args `content` for command `export_settings`: invalid type: boolean `true`, expected a "
     "string\""},
    {"export_settings", "{\"content\":[]}",
     "ERR \"invalid args `content` for command `export_settings`: invalid type: sequence, expected a string\""},
    {"export_settings", "{\"content\":{}}",
     "ERR \"invalid args `content` for command `export_settings`: invalid type: map, expected a string\""},
    {"sondrel_inbox_scan", "{\"registered\":\"a\"}",
     "ERR \"invalid args `registered` for command `sondrel_inbox_scan`: invalid type: string \\\"a\\\", expected "
     "a sequence\""},
    {"sondrel_inbox_scan", "{\"registered\":[\"a\",1]}",
     "ERR \"invalid args `registered` for command `sondrel_inbox_scan`: invalid type: integer `1`, expected a "
     "string\""},
    // An optional string: null and missing are both "no value"; other types fail.
    {"set_represented_file", "{}", "OK null"},
    {"set_represented_file", "{\"path\":null}", "OK null"},
    {"set_represented_file", "{\"path\":\"/nowhere/at/all.md\"}", "OK null"},
    {"set_represented_file", "{\"path\":7}",
     "ERR \"invalid args `path` for command `set_represented_file`: invalid type: integer `7`, expected a "
     "string\""},
    // A required string that is given null is a type error, not "missing".
    {"sondrel_inbox_resolve", "{\"id\":\"a\",\"status\":\"accepted\",\"expectedRevision\":null}",
     "ERR \"invalid args `expectedRevision` for command `sondrel_inbox_resolve`: invalid type: null, expected a "
     "string\""},
    // u64: negative is an invalid value, a fraction or exponent an invalid type, 2^64 too large.
    {"search_files", "{\"dir\":\"/d\",\"query\":\"q\",\"requestId\":-1}",
     "ERR \"invalid args `requestId` for command `search_files`: invalid value: integer `-1`, expected u64\""},
    {"search_files", "{\"dir\":\"/d\",\"query\":\"q\",\"requestId\":1.5}",
     "ERR \"invalid args `requestId` for command `search_files`: invalid type: floating point `1.5`, expected "
     "u64\""},
    {"search_files", "{\"dir\":\"/d\",\"query\":\"q\",\"requestId\":1.0}",
     "ERR \"invalid args `requestId` for command `search_files`: invalid type: floating point `1.0`, expected "
     "u64\""},
    {"search_files", "{\"dir\":\"/d\",\"query\":\"q\",\"requestId\":1e3}",
     "ERR \"invalid args `requestId` for command `search_files`: invalid type: floating point `1000.0`, "
     "expected u64\""},
    {"search_files", "{\"dir\":\"/d\",\"query\":\"q\",\"requestId\":18446744073709551616}",
     "ERR \"invalid args `requestId` for command `search_files`: invalid type: floating point "
     "`1.8446744073709552e19`, expected u64\""},
    {"search_files", "{\"dir\":\"/d\",\"query\":\"q\",\"requestId\":\"1\"}",
     "ERR \"invalid args `requestId` for command `search_files`: invalid type: string \\\"1\\\", expected u64\""},
    // Bool.
    {"save_file_with_revision", "{\"dir\":\"/d\",\"name\":\"a.md\",\"content\":\"x\"}",
     "ERR \"invalid args `force` for command `save_file_with_revision`: command save_file_with_revision "
     "missing required key force\""},
    {"save_file_with_revision", "{\"dir\":\"/d\",\"name\":\"a.md\",\"content\":\"x\",\"force\":\"no\"}",
     "ERR \"invalid args `force` for command `save_file_with_revision`: invalid type: string \\\"no\\\", "
     "expected a boolean\""},
    {"save_file_with_revision",
     "{\"dir\":\"/d\",\"name\":\"a.md\",\"content\":\"x\",\"expectedRevision\":3,\"force\":false}",
     "ERR \"invalid args `expectedRevision` for command `save_file_with_revision`: invalid type: integer `3`, "
     "expected a string\""},
    // Records that refuse keys they do not define, and one that ignores them.
    {"ai_request", "{\"request\":{\"requestId\":\"r\",\"kind\":\"chat\",\"messages\":[],\"extra\":1}}",
     "ERR \"invalid args `request` for command `ai_request`: unknown field `extra`, expected one of "
     "`requestId`, `kind`, `messages`, `options`\""},
    {"ai_request", "{\"request\":\"x\"}",
     "ERR \"invalid args `request` for command `ai_request`: invalid type: string \\\"x\\\", expected struct "
     "AiRequest\""},
    {"ai_request", "{\"request\":{\"requestId\":\"r\",\"kind\":\"chat\",\"messages\":[{\"role\":\"user\"}]}}",
     "ERR \"invalid args `request` for command `ai_request`: missing field `content`\""},
    {"export_compilation",
     "{\"dir\":\"/d\",\"title\":\"t\",\"documents\":[],\"format\":\"md\",\"content\":\"c\",\"metadata\":{\"x\":1}}",
     "ERR \"invalid args `metadata` for command `export_compilation`: unknown field `x`, expected one of "
     "`author`, `byline`, `contact`, `headerSurname`\""},
    {"plan_replace", "{\"dir\":\"/d\",\"find\":\"a\",\"options\":{\"matchCase\":true,\"wholeWord\":false,\"x\":1}}",
     "ERR \"Invalid workspace: No such file or directory (os error 2)\""},
    // ai_cancel takes its requestId as a string.
    {"ai_cancel", "{\"requestId\":5}",
     "ERR \"invalid args `requestId` for command `ai_cancel`: invalid type: integer `5`, expected a string\""},
};

// The tests are numbered by position in the table, so a row inserted in the middle shifts the
// numbers of those after it. ValuesIn copies the rows, and their pointers stay valid because they
// point to string literals.
INSTANTIATE_TEST_SUITE_P(Table, ArgumentRejections, ::testing::ValuesIn(kCases));

// The upper edge of the range: 18446744073709551615 is 2^64 - 1. The table above holds the next
// integer, 2^64, which is refused as a floating point number.
TEST(Arguments, LargestU64IsAccepted) {
  mq::testing::CommandHarness h;
  // Reading succeeds, so whatever comes back is the search's own answer.
  const std::string got = h.outcome(
      "search_files", "{\"dir\":\"/nonexistent/mq-folder\",\"query\":\"q\",\"requestId\":18446744073709551615}");
  // Only the start of the reply is tested: rfind from position 0 yields 0 just when the text
  // begins with the reader's error. Any other reply will do, as the folder does not exist and the
  // search may answer in its own words.
  EXPECT_NE(got.rfind("ERR \"invalid args", 0), 0u) << got;
  // The reply cannot show which number was read, so the reader is also called directly. Arguments
  // holds a pointer to the payload, so the parsed JSON has to outlive the calls that use it.
  mq::Arguments args;
  const auto payload = nlohmann::json::parse("{\"n\":18446744073709551615}");
  args.command = "c";
  args.payload = &payload;
  EXPECT_EQ(mq::read_u64(args, "n"), 18446744073709551615ull);
  // The sign alone does not cause a refusal: -0 has the value zero and is read as 0, while the
  // table shows -1 being refused as an invalid value.
  const auto zero = nlohmann::json::parse("{\"n\":-0}");
  args.payload = &zero;
  EXPECT_EQ(mq::read_u64(args, "n"), 0u);
}

// The call is put together by hand because its body must be raw bytes, while the other tests hand
// the harness a text. The reply differs from that for a text that is not JSON: there the key
// counts as missing, here the error names the bytes payload as the reason.
TEST(Arguments, BytesPayloadRefusesEveryKey) {
  mq::testing::CommandHarness h;
  mq::Call call;
  call.command = "export_settings";
  call.body = std::vector<std::uint8_t>{1, 2, 3};
  EXPECT_EQ(mq::testing::outcome_text(h.call(std::move(call))),
            "ERR \"invalid args `content` for command `export_settings`: command export_settings expected a value "
            "for key content but the IPC call used a bytes payload\"");
}

// The reply "unsupported" lies beyond the readers, which shows that the extra key did not stop
// them. This leniency holds for the outer argument object; inside the request record of
// ai_request, a key named extra is an error.
TEST(Arguments, UnknownKeysOfTheArgumentObjectAreIgnored) {
  mq::testing::CommandHarness h;
  EXPECT_EQ(h.outcome("sondrel_inbox_scan", "{\"registered\":[],\"extra\":{\"deep\":1}}"), "ERR \"unsupported\"");
}

}  // namespace
