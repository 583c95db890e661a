// One AI request's records: reading the argument, validation, the reply and
// error records; the in-flight registry; the providers' wire formats
// (endpoint URLs, golden bodies, headers, reply extraction).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ai_transport/ai_request.h"
#include "ai_transport/in_flight.h"
#include "ai_transport/providers.h"

using namespace mq::ai;
using nlohmann::json;

namespace {

// The raw text goes along with the parsed payload because a parsed object keeps one value per key:
// a second `kind` can only be noticed in the text. `args` points at the local payload, which lives
// until the reader has returned its own record.
AiRequest read(const std::string& arguments) {
  // As the dispatcher reads a call: lone surrogates repaired first.
  const json payload = json::parse(mq::replace_lone_surrogate_escapes(arguments));
  mq::Arguments args{"ai_request", &payload, false};
  return read_ai_request(args, "request", arguments);
}

// Only ArgumentError is turned into text; another exception type escapes and fails the test.
// `<read>` marks input that was accepted although a rejection was expected.
std::string read_error(const std::string& arguments) {
  try {
    read(arguments);
  } catch (const mq::ArgumentError& e) {
    return e.what();
  }
  return "<read>";
}

// Folds both outcomes into one string, the output budget in digits or the error's JSON, so a table
// needs only one column for what it expects.
std::string validation(const AiRequest& r) {
  auto v = validate_ai_request(r);
  if (auto* e = std::get_if<AiError>(&v)) return serialize_ai_error(*e);
  return std::to_string(std::get<std::uint32_t>(v));
}

// Goes through the real reader first, so the text must be readable: a malformed record throws here
// and does not come back as a validation error.
std::string validate_text(const std::string& request_json) {
  return validation(read("{\"request\":" + request_json + "}"));
}

// A record may come as an object or as an array in field order: request id, kind, messages,
// options. Enum values may be a plain string or an object with the name as its key and null as its
// value.
TEST(AiRequestReading, ObjectAndArrayForms) {
  const AiRequest a = read(R"({"request":["r-1","chat",[["user","hi"]]]})");
  EXPECT_EQ(a.request_id, "r-1");
  EXPECT_EQ(a.kind, Kind::Chat);
  ASSERT_EQ(a.messages.size(), 1u);
  EXPECT_EQ(a.messages[0].role, Role::User);
  EXPECT_EQ(a.messages[0].content, "hi");
  const AiRequest b = read(
      R"({"request":{"requestId":"x","kind":{"critique":null},"messages":[{"role":{"system":null},"content":"s"},{"role":"user","content":"t"}],)"
      R"("options":{"maxOutputTokens":12,"expect":{"provider":"openai","baseUrl":"https://a.test","model":"m"}}}})");
  EXPECT_EQ(b.kind, Kind::Critique);
  EXPECT_EQ(b.messages[0].role, Role::System);
  EXPECT_EQ(b.options.max_output_tokens, 12u);
  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(b.options.expect);
  EXPECT_EQ(b.options.expect->base_url, "https://a.test");
  // In the array form options are the output budget and then the expected destination. Null in
  // either place means not given, and `[7]` below shows that the tail may be left out.
  const AiRequest c = read(R"({"request":["x","chat",[["user","u"]],[null,null]]})");
  EXPECT_FALSE(c.options.max_output_tokens);
  const AiRequest d = read(R"({"request":["x","chat",[["user","u"]],[7]]})");
  EXPECT_EQ(d.options.max_output_tokens, 7u);
}

// Each case breaks one rule of the reader, and the whole message is compared, so the wording and
// the order of the listed names are part of what callers get.
TEST(AiRequestReading, RejectionsNameTheRecord) {
  const std::string p = "invalid args `request` for command `ai_request`: ";
  // A wrong JSON type and a value out of range read differently: 1.5 is an invalid type for u32,
  // while -1 and 4294967296 (one above the largest u32, 4294967295) are invalid values. `options`
  // may be absent but not null, unlike the fields inside it. The array cases pin the lengths: 3 to
  // 4 for a request, exactly 2 for a message, 0 to 2 for options.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"request":{"requestId":"r","kind":"chat","messages":[],"stream":true}})",
       "unknown field `stream`, expected one of `requestId`, `kind`, `messages`, `options`"},
      {R"({"request":{"requestId":"r","kind":"chat","kind":"chat","messages":[]}})", "duplicate field `kind`"},
      {R"({"request":{"requestId":"r","kind":"chat","messages":[{"role":"user","content":"a","role":"user"}]}})",
       "duplicate field `role`"},
      {R"({"request":{"requestId":"r","kind":"chat","messages":[{"role":"user","content":"a","x":1}]}})",
       "unknown field `x`, expected `role` or `content`"},
      {R"({"request":{"requestId":"r","kind":"chat","messages":[],"options":null}})",
       "invalid type: null, expected struct RequestOptions"},
      {R"({"request":{"requestId":"r","kind":"Chat","messages":[]}})",
       "unknown variant `Chat`, expected `chat` or `critique`"},
      {R"({"request":{"requestId":"r","kind":5,"messages":[]}})",
       "invalid type: integer `5`, expected variant identifier"},
      {R"({"request":{"requestId":"r","kind":"chat","messages":[{"role":"bot","content":"a"}]}})",
       "unknown variant `bot`, expected one of `system`, `user`, `assistant`"},
      {R"({"request":{"requestId":"r","kind":"chat"}})", "missing field `messages`"},
      {R"({"request":{"requestId":7,"kind":"chat","messages":[]}})", "invalid type: integer `7`, expected a string"},
      {R"({"request":["r","chat"]})", "invalid length 2, expected struct AiRequest with 3 to 4 elements"},
      {R"({"request":["r","chat",[["user"]]]})", "invalid length 1, expected struct Message with 2 elements"},
      {R"({"request":["r","chat",[],[1,null,3]]})",
       "invalid length 3, expected struct RequestOptions with 0 to 2 elements"},
      {R"({"request":{"requestId":"r","kind":"chat","messages":[],"options":{"maxOutputTokens":1.5}}})",
       "invalid type: floating point `1.5`, expected u32"},
      {R"({"request":{"requestId":"r","kind":"chat","messages":[],"options":{"maxOutputTokens":-1}}})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"request":{"requestId":"r","kind":"chat","messages":[],"options":{"maxOutputTokens":4294967296}}})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"request":{"requestId":"r","kind":"chat","messages":[],"options":{"expect":{"provider":"openai","baseUrl":"b"}}}})",
       "missing field `model`"},
      {R"({"request":{"requestId":"r","kind":"chat","messages":[],"options":{"expect":{"provider":"x","baseUrl":"b","model":"m"}}}})",
       "unknown variant `x`, expected one of `disabled`, `anthropic`, `openai`, `ollama`, `gemini`, `custom`"},
      {R"({"request":{"requestId":"r","kind":"chat","messages":[],"options":{"expect":{"provider":"openai","baseUrl":"b","model":"m","x":1}}}})",
       "unknown field `x`, expected one of `provider`, `baseUrl`, `model`"},
      {R"({"other":1})", "command ai_request missing required key request"},
  };
  // The arguments are printed on a failure, as the expected text alone would not tell which row
  // broke.
  for (const auto& [args, reason] : cases) EXPECT_EQ(read_error(args), p + reason) << args;
  // A lone surrogate is repaired as elsewhere; the duplicate is still seen.
  EXPECT_EQ(
      read_error(
          R"({"request":{"requestId":"r","kind":"chat","messages":[{"role":"user","content":"\ud800"}],"kind":"chat"}})"),
      p + "duplicate field `kind`");
}

TEST(AiRequestValidation, RulesInOrder) {
  const std::string u = R"({"role":"user","content":"u"})";
  const std::string s = R"({"role":"system","content":"s"})";
  const std::string a = R"({"role":"assistant","content":"a"})";
  // Empty `options` leaves the member out altogether. Writing null in its place would be refused
  // by the reader, and the case would not get as far as validation.
  auto req = [](const std::string& id, const std::string& kind, const std::string& messages,
                const std::string& options = "") {
    return "{\"requestId\":\"" + id + "\",\"kind\":\"" + kind + "\",\"messages\":[" + messages + "]" +
           (options.empty() ? "" : ",\"options\":" + options) + "}";
  };
  // The comma precedes every message but the first, so many(1) is a single object and many(64)
  // stays valid JSON.
  auto many = [&](int n) {
    std::string m;
    for (int i = 0; i < n; ++i) m += (i ? "," : "") + u;
    return m;
  };
  auto invalid = [](const std::string& message) {
    return "{\"kind\":\"invalid_request\",\"message\":\"" + message + "\"}";
  };
  // Limits are tested on both sides: ids of 64 and 65 characters, 64 and 65 messages, budgets of
  // 0, 1, 8192 and 8193. A budget that is absent or null becomes 4096, also with `{}` or `[]` for
  // the options. A critique made of a system and an assistant message gets the answer about the
  // missing user message, not the one about a critique's shape.
  const std::pair<std::string, std::string> cases[] = {
      {req(std::string(64, 'a'), "chat", u), "4096"},
      {req(std::string(65, 'a'), "chat", u), invalid("Invalid request id.")},
      {req("", "chat", u), invalid("Invalid request id.")},
      {req("a.b", "chat", u), invalid("Invalid request id.")},
      {req("a b", "chat", u), invalid("Invalid request id.")},
      {req("\xC3\xA9", "chat", u), invalid("Invalid request id.")},
      {req("ok_-9Z", "chat", many(64)), "4096"},
      {req("r", "chat", many(65)), invalid("An AI request carries 1 to 64 messages.")},
      {req("r", "chat", ""), invalid("An AI request carries 1 to 64 messages.")},
      {req("r", "chat", u + "," + s), invalid("Only the first message may be a system prompt.")},
      {req("r", "chat", s + "," + a), invalid("An AI request needs a user message.")},
      {req("r", "critique", s + "," + u), "4096"},
      {req("r", "critique", u), invalid("A critique request carries a system prompt and the text.")},
      {req("r", "critique", s + "," + u + "," + a),
       invalid("A critique request carries a system prompt and the text.")},
      {req("r", "critique", s + "," + a), invalid("An AI request needs a user message.")},
      {req("r", "chat", u, R"({"maxOutputTokens":8192})"), "8192"},
      {req("r", "chat", u, R"({"maxOutputTokens":1})"), "1"},
      {req("r", "chat", u, R"({"maxOutputTokens":0})"), invalid("Output budget must be between 1 and 8192 tokens.")},
      {req("r", "chat", u, R"({"maxOutputTokens":8193})"), invalid("Output budget must be between 1 and 8192 tokens.")},
      {req("r", "chat", u, R"({"maxOutputTokens":null})"), "4096"},
      {req("r", "chat", u, "{}"), "4096"},
      {req("r", "chat", u, "[]"), "4096"},
  };
  // Cutting the request to 200 characters keeps a failure readable when the row holds 65 messages.
  for (const auto& [r, expected] : cases) EXPECT_EQ(validate_text(r), expected) << r.substr(0, 200);

  // The content limit counts UTF-8 bytes.
  AiRequest big{"r", Kind::Chat, {{Role::User, std::string(2097152 - 2, 'x') + "\xC3\xA9"}}, {}};
  // 2,097,150 x's and a two-byte character make exactly 2,097,152 bytes, which still passes. The
  // one x added next gives 2,097,153 and is refused, so the limit itself is allowed.
  EXPECT_EQ(validation(big), "4096");
  big.messages[0].content += "x";
  EXPECT_EQ(validation(big), R"({"kind":"too_large"})");
  AiRequest wide{"r", Kind::Chat, {{Role::User, ""}}, {}};
  // Three bytes each: 699,050 signs would be 2,097,150 bytes and fit, so 699,051 is the smallest
  // number that goes over. A check that counted characters would let this text through.
  for (int i = 0; i < 699051; ++i) wide.messages[0].content += "\xE2\x82\xAC";  // 2,097,153 bytes, far fewer characters
  EXPECT_EQ(validation(wide), R"({"kind":"too_large"})");
}

// The two records treat absent values differently: a reply writes null for a missing text or
// finish reason, while an error leaves out members that are not set.
TEST(AiRecords, ReplyAndErrorJson) {
  EXPECT_EQ(serialize_ai_reply({std::nullopt, "stop"}), R"({"text":null,"finishReason":"stop"})");
  EXPECT_EQ(serialize_ai_reply({"t", std::nullopt}), R"({"text":"t","finishReason":null})");
  // With status, message and key flag all set, the members come in the fixed order kind, status,
  // message, keySent and not alphabetically, as they do in the provider bodies.
  AiError e = AiError::of(AiErrorKind::HttpStatus, "nope");
  e.status = 401;
  e.key_sent = true;
  EXPECT_EQ(serialize_ai_error(e), R"({"kind":"http_status","status":401,"message":"nope","keySent":true})");
  // No message was given and the key flag was left alone, so neither member appears; only the
  // status joins the kind.
  AiError r = AiError::of(AiErrorKind::Redirect);
  r.status = 301;
  EXPECT_EQ(serialize_ai_error(r), R"({"kind":"redirect","status":301})");
  // These kinds are built without status or message, so their JSON is the kind alone.
  const std::pair<AiErrorKind, std::string> plain[] = {{AiErrorKind::MissingKey, "missing_key"},
                                                       {AiErrorKind::Timeout, "timeout"},
                                                       {AiErrorKind::TooLarge, "too_large"},
                                                       {AiErrorKind::Cancelled, "cancelled"},
                                                       {AiErrorKind::Parse, "parse"},
                                                       {AiErrorKind::NoDestination, "no_destination"},
                                                       {AiErrorKind::DestinationChanged, "destination_changed"}};
  for (const auto& [kind, name] : plain)
    EXPECT_EQ(serialize_ai_error(AiError::of(kind)), "{\"kind\":\"" + name + "\"}");
  EXPECT_EQ(serialize_ai_error(AiError::of(AiErrorKind::Storage, "s")), R"({"kind":"storage","message":"s"})");
  EXPECT_EQ(serialize_ai_error(AiError::of(AiErrorKind::Network, "n")), R"({"kind":"network","message":"n"})");
}

// The registry, on a clock the test moves.
TEST(InFlight, RegisterCancelReleaseAndMarkers) {
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  // The clock lambda captures `now` by reference, so each `now +=` below moves the registry's time
  // without any real waiting.
  InFlightRequests reg([&] { return now; });
  // Gives the error's JSON, or the word `signal` when the registration was accepted. The signal
  // itself is dropped, so steps that need it later call register_request() directly.
  auto error_of = [](const auto& v) {
    return std::holds_alternative<AiError>(v) ? serialize_ai_error(std::get<AiError>(v)) : std::string("signal");
  };
  // A cancel that overtakes its request stops it before it starts.
  reg.cancel_request("early");
  // The marker left by the cancel is spent on this one registration, which is why the same call
  // succeeds on the next line.
  EXPECT_EQ(error_of(reg.register_request("early")), R"({"kind":"cancelled"})");
  EXPECT_EQ(error_of(reg.register_request("early")), "signal");  // the marker was used up
  // ... but only for 60 seconds.
  reg.cancel_request("late");
  // Exactly 60 seconds is still within the marker's life. The next pair goes one millisecond
  // further, to 60,001, and there the request is accepted.
  now += std::chrono::seconds(60);
  EXPECT_EQ(error_of(reg.register_request("late")), R"({"kind":"cancelled"})");
  reg.cancel_request("later");
  now += std::chrono::milliseconds(60001);
  EXPECT_EQ(error_of(reg.register_request("later")), "signal");

  auto first = reg.register_request("dup");
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<CancelSignal>>(first));
  // This copy is kept for two uses: to see whether the cancel fires it, and to name the old
  // registration when it is released below.
  const auto signal = std::get<std::shared_ptr<CancelSignal>>(first);
  EXPECT_EQ(error_of(reg.register_request("dup")),
            R"({"kind":"invalid_request","message":"That request id is already in use."})");
  EXPECT_FALSE(signal->fired());
  // Cancelling a running request fires its signal and also frees the id: the next registration of
  // `dup` succeeds although nothing has released the first.
  reg.cancel_request("dup");
  EXPECT_TRUE(signal->fired());
  // A new request under the same id is not released by the old one.
  auto again = reg.register_request("dup");
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<CancelSignal>>(again));
  // A release has to bring the signal it was given. The old request finishes late here, and its
  // signal no longer matches the entry, so the new request keeps the id. Matching by id alone
  // would drop the new entry and let a third request in beside it.
  reg.release_request("dup", signal);
  EXPECT_EQ(error_of(reg.register_request("dup")),
            R"({"kind":"invalid_request","message":"That request id is already in use."})");
  reg.release_request("dup", std::get<std::shared_ptr<CancelSignal>>(again));

  // A cancel for an unknown id normally leaves a marker, which takes up an entry. Ids that
  // validation would refuse, whether empty, with a space or a dot, or 65 characters long, must
  // leave none, so the size stays as it was.
  const std::size_t before = reg.size();
  for (const char* bad : {"", "a b", "x.y"}) reg.cancel_request(bad);
  reg.cancel_request(std::string(65, 'a'));
  EXPECT_EQ(reg.size(), before);
}

// Running requests and cancel markers share one limit of 1024 entries.
TEST(InFlight, LimitOf1024Entries) {
  InFlightRequests reg;
  // The signals are kept in order of registration, so held[0] belongs to `r0` and can be used to
  // release it.
  std::vector<std::shared_ptr<CancelSignal>> held;
  for (int i = 0; i < 1024; ++i) {
    auto r = reg.register_request("r" + std::to_string(i));
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<CancelSignal>>(r)) << i;
    held.push_back(std::get<std::shared_ptr<CancelSignal>>(r));
  }
  // The id is new and well formed, so only the full registry can be the reason for the refusal.
  auto over = reg.register_request("one-more");
  ASSERT_TRUE(std::holds_alternative<AiError>(over));
  EXPECT_EQ(std::get<AiError>(over).message, "Too many AI requests are in flight.");
  // A full registry has no room for the marker either, and cancel_request() has no error to
  // return, so the size is what shows that nothing was added.
  reg.cancel_request("not-registered");  // dropped silently
  EXPECT_EQ(reg.size(), 1024u);
  reg.release_request("r0", held[0]);
  // Releasing `r0` brought the count down to 1023, so this marker fits and takes it back to 1024.
  reg.cancel_request("not-registered");
  EXPECT_EQ(reg.size(), 1024u);
}

// Wire formats.
const Destination kDest[] = {
    {Provider::Anthropic, "https://api.anthropic.test", "", "M"},
    {Provider::Openai, "https://api.openai.test", "/v1", "M"},
    {Provider::Custom, "http://localhost:8080", "/v1", "M"},
    {Provider::Ollama, "http://localhost:11434", "", "M"},
    {Provider::Gemini, "https://g.test", "/v1beta", "M"},
};

// Returns the URL, or the error's JSON when none can be built, so that both kinds of row fit in
// one table.
std::string url_of(Provider p, const std::string& origin, const std::string& base, const std::string& model = "m") {
  auto u = ai_endpoint_url({p, origin, base, model});
  if (auto* e = std::get_if<AiError>(&u)) return serialize_ai_error(*e);
  return std::get<std::string>(u);
}

TEST(WireFormat, EndpointUrls) {
  const std::string o = "https://h.test";
  struct Case {
    Provider p;
    std::string base, model, expected;
  };
  // A base path that already holds part of the endpoint is not doubled: for Anthropic both an
  // empty base and `/v1` give `/v1/messages`, and a base ending in the full endpoint is kept. The
  // same goes for a Gemini base ending in `:generateContent`, where the model in the path wins
  // over the configured one. Elsewhere the Gemini model is one path segment and gets
  // percent-encoded: `tuned/m 1%` becomes `tuned%2Fm%201%25`, since a bare slash would split it.
  const Case cases[] = {
      {Provider::Anthropic, "", "m", o + "/v1/messages"},
      {Provider::Anthropic, "/v1", "m", o + "/v1/messages"},
      {Provider::Anthropic, "/proxy", "m", o + "/proxy/v1/messages"},
      {Provider::Anthropic, "/proxy/v1/messages", "m", o + "/proxy/v1/messages"},
      {Provider::Openai, "/v1", "m", o + "/v1/chat/completions"},
      {Provider::Custom, "", "m", o + "/chat/completions"},
      {Provider::Ollama, "", "m", o + "/api/chat"},
      {Provider::Ollama, "/x", "m", o + "/x/api/chat"},
      {Provider::Gemini, "/v1beta", "m", o + "/v1beta/models/m:generateContent"},
      {Provider::Gemini, "", "m", o + "/models/m:generateContent"},
      {Provider::Gemini, "/v1beta", "tuned/m 1%", o + "/v1beta/models/tuned%2Fm%201%25:generateContent"},
      {Provider::Gemini, "/v1beta/models/x:generateContent", "m", o + "/v1beta/models/x:generateContent"},
      {Provider::Disabled, "", "", R"({"kind":"no_destination"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(url_of(c.p, o, c.base, c.model), c.expected) << c.base << " " << c.model;
  // An origin that is not a URL is answered like a disabled provider, not with an error of its
  // own.
  EXPECT_EQ(url_of(Provider::Openai, "not a url", ""), R"({"kind":"no_destination"})");
}

// The quotes, the line break and the two-byte character test the escaping in each body. The
// assistant turn is there because Gemini calls that role `model`.
const std::vector<Message> kChat = {{Role::System, "Be brief."},
                                    {Role::User, "Hi \"you\"\n\xC3\xA9"},
                                    {Role::Assistant, "Hello"},
                                    {Role::User, "More"}};
const std::vector<Message> kCritique = {{Role::System, "Review."}, {Role::User, "Text"}};

// The literal is split around the two bytes because a raw string would keep `\xC3` as four
// characters. The `\"` and `\n` inside the raw parts are meant to stay as they are: they are the
// JSON escapes expected in the body. The accented character is expected as plain UTF-8.
const std::string kAllChat =
    R"([{"content":"Be brief.","role":"system"},{"content":"Hi \"you\"\n)"
    "\xC3\xA9"
    R"(","role":"user"},{"content":"Hello","role":"assistant"},{"content":"More","role":"user"}])";
// The same conversation without its system message, for Anthropic, where that text moves to a
// `system` member of its own.
const std::string kChatNoSystem =
    R"([{"content":"Hi \"you\"\n)"
    "\xC3\xA9"
    R"(","role":"user"},{"content":"Hello","role":"assistant"},{"content":"More","role":"user"}])";
const std::string kCritiqueAll = R"([{"content":"Review.","role":"system"},{"content":"Text","role":"user"}])";
// The schema sent as `format` to Ollama. Type names are in lower case and `category` is a free
// string, whereas the Gemini schema below has upper-case names and lists the four categories
// allowed.
const std::string kSchemaLower =
    R"({"properties":{"critiques":{"items":{"properties":{"category":{"type":"string"},"feedback":{"type":"string"},)"
    R"("quote":{"type":"string"}},"required":["category","quote","feedback"],"type":"object"},"type":"array"}},)"
    R"("required":["critiques"],"type":"object"})";
const std::string kSchemaUpper =
    R"({"properties":{"critiques":{"items":{"properties":{"category":{"enum":["pacing","tone","structure","repetition"],)"
    R"("type":"STRING"},"feedback":{"type":"STRING"},"quote":{"type":"STRING"}},"required":["category","quote","feedback"],)"
    R"("type":"OBJECT"},"type":"ARRAY"}},"required":["critiques"],"type":"OBJECT"})";

// Bodies are compared as text, so the alphabetical order of the keys counts as well as their
// values.
TEST(WireFormat, GoldenBodies) {
  struct Case {
    // An index into kDest, so the order of that table must not change without the numbers here.
    int dest;
    Kind kind;
    std::string body;
  };
  // OpenAI and custom destinations share the chat body, but only OpenAI gets `response_format` for
  // a critique. `stream` is set to false in their chat bodies and in both Ollama bodies; the
  // Anthropic and Gemini bodies have no such member.
  const Case cases[] = {
      {0, Kind::Chat, R"({"max_tokens":300,"messages":)" + kChatNoSystem + R"(,"model":"M","system":"Be brief."})"},
      {0, Kind::Critique,
       R"({"max_tokens":800,"messages":[{"content":"Text","role":"user"}],"model":"M","system":"Review."})"},
      {1, Kind::Chat, R"({"max_tokens":300,"messages":)" + kAllChat + R"(,"model":"M","stream":false})"},
      {1, Kind::Critique,
       R"({"max_tokens":1500,"messages":)" + kCritiqueAll +
           R"(,"model":"M","response_format":{"type":"json_object"}})"},
      {2, Kind::Chat, R"({"max_tokens":300,"messages":)" + kAllChat + R"(,"model":"M","stream":false})"},
      {2, Kind::Critique, R"({"max_tokens":1500,"messages":)" + kCritiqueAll + R"(,"model":"M"})"},
      {3, Kind::Chat, R"({"messages":)" + kAllChat + R"(,"model":"M","options":{"num_predict":300},"stream":false})"},
      {3, Kind::Critique,
       R"({"format":)" + kSchemaLower + R"(,"messages":)" + kCritiqueAll +
           R"(,"model":"M","options":{"num_predict":800},"stream":false})"},
      {4, Kind::Chat,
       R"({"contents":[{"parts":[{"text":"Hi \"you\"\n)"
       "\xC3\xA9"
       R"("}],"role":"user"},{"parts":[{"text":"Hello"}],"role":"model"},{"parts":[{"text":"More"}],"role":"user"}],)"
       R"("generationConfig":{"maxOutputTokens":300},"systemInstruction":{"parts":[{"text":"Be brief."}]}})"},
      {4, Kind::Critique,
       R"({"contents":[{"parts":[{"text":"Text"}],"role":"user"}],"generationConfig":{"responseMimeType":"application/json",)"
       R"("responseSchema":)" +
           kSchemaUpper + R"(},"systemInstruction":{"parts":[{"text":"Review."}]}})"},
  };
  for (const auto& c : cases) {
    const auto& messages = c.kind == Kind::Chat ? kChat : kCritique;
    // The chat budget of 300 reappears in every chat body. The 100 given for a critique appears in
    // none: those bodies carry 800 for Anthropic and Ollama, 1500 for OpenAI and custom, and no
    // limit for Gemini.
    const std::uint32_t budget = c.kind == Kind::Chat ? 300 : 100;
    EXPECT_EQ(build_provider_body(kDest[c.dest], c.kind, messages, budget), c.body)
        << provider_name(kDest[c.dest].provider) << (c.kind == Kind::Chat ? " chat" : " critique");
  }
  // Without a system message Gemini has no systemInstruction and Anthropic no "system".
  const std::vector<Message> plain = {{Role::User, "u"}};
  // Here the member is absent, not present with an empty text. The budget of 5 also shows that a
  // small value is passed on unchanged for chat.
  EXPECT_EQ(build_provider_body(kDest[4], Kind::Chat, plain, 5),
            R"({"contents":[{"parts":[{"text":"u"}],"role":"user"}],"generationConfig":{"maxOutputTokens":5}})");
  EXPECT_EQ(build_provider_body(kDest[0], Kind::Chat, plain, 5),
            R"({"max_tokens":5,"messages":[{"content":"u","role":"user"}],"model":"M"})");
}

TEST(WireFormat, Headers) {
  using V = std::vector<std::string>;
  // The version header does not depend on the key: without one, only the key's own header is
  // missing. The lists are compared in order, so the content type has to come first.
  EXPECT_EQ(provider_headers(Provider::Anthropic, std::nullopt),
            (V{"content-type: application/json", "anthropic-version: 2023-06-01"}));
  EXPECT_EQ(provider_headers(Provider::Anthropic, "k"),
            (V{"content-type: application/json", "anthropic-version: 2023-06-01", "x-api-key: k"}));
  EXPECT_EQ(provider_headers(Provider::Gemini, "k"), (V{"content-type: application/json", "x-goog-api-key: k"}));
  // These three share the bearer form. Ollama is among them, so a key that is given for it gets
  // sent, while the check below shows that it also works without one.
  for (Provider p : {Provider::Openai, Provider::Ollama, Provider::Custom})
    EXPECT_EQ(provider_headers(p, "k"), (V{"content-type: application/json", "authorization: Bearer k"}));
  EXPECT_EQ(provider_headers(Provider::Ollama, std::nullopt), (V{"content-type: application/json"}));
}

TEST(WireFormat, ReplyExtraction) {
  struct Case {
    Provider p;
    std::string answer;
    std::string reply;
  };
  // Only the first content block counts for Anthropic: the text `later` sits behind a `tool_use`
  // block and the reply's text is null. A value of the wrong type, such as the content 5, also
  // reads as null, and so does an answer that is an array or a bare string; none of them is an
  // error here. In the last row `candidates` is an object with the key `0`, and its finish reason
  // is still found, so that step accepts a member name as well as an array index.
  const Case cases[] = {
      {Provider::Anthropic, R"({"content":[{"type":"text","text":"A"}],"stop_reason":"end_turn"})",
       R"({"text":"A","finishReason":"end_turn"})"},
      {Provider::Anthropic, R"({"content":[{"type":"tool_use"},{"text":"later"}],"stop_reason":"max_tokens"})",
       R"({"text":null,"finishReason":"max_tokens"})"},
      {Provider::Ollama, R"({"message":{"role":"assistant","content":"O"},"done_reason":"length"})",
       R"({"text":"O","finishReason":"length"})"},
      {Provider::Gemini, R"({"candidates":[{"content":{"parts":[{"text":"G"}]},"finishReason":"MAX_TOKENS"}]})",
       R"({"text":"G","finishReason":"MAX_TOKENS"})"},
      {Provider::Openai, R"({"choices":[{"message":{"content":"C"},"finish_reason":"stop"}]})",
       R"({"text":"C","finishReason":"stop"})"},
      {Provider::Custom, R"({"choices":[{"message":{"content":"C"},"finish_reason":null}]})",
       R"({"text":"C","finishReason":null})"},
      {Provider::Custom, R"({"choices":[{"message":{"content":5}}]})", R"({"text":null,"finishReason":null})"},
      {Provider::Openai, R"([1,2])", R"({"text":null,"finishReason":null})"},
      {Provider::Openai, R"("text")", R"({"text":null,"finishReason":null})"},
      {Provider::Gemini, R"({"candidates":{"0":{"finishReason":"STOP"}}})", R"({"text":null,"finishReason":"STOP"})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(serialize_ai_reply(extract_ai_reply(c.p, json::parse(c.answer))), c.reply) << c.answer;
}

}  // namespace
