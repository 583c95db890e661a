/*
 * Turns the JSON arguments of an AI request into an AiRequest, checks its limits, and writes
 * replies and errors back as JSON. read_ai_request drives small readers that go down through the
 * request, its messages and its options; a mismatch throws ReadFailure, which it turns into an
 * ArgumentError for the argument. Parsed JSON no longer shows repeated keys, so the raw text is
 * scanned a second time for them. validate_ai_request is a separate, later step that returns an
 * AiError and does not throw for a bad request.
 */
#include "ai_transport/ai_request.h"

#include <nlohmann/json.hpp>

#include <set>

#include "lib/base/json_writer.h"
#include "common/utf8.h"

namespace mq::ai {
namespace {

using json = nlohmann::json;

// Reading fails with a reason; the caller wraps it in the argument sentence.
struct ReadFailure {
  std::string reason;
};

// Being noreturn lets read_variant and read_u32 end on a call to it without returning a value.
[[noreturn]] void fail(std::string reason) { throw ReadFailure{std::move(reason)}; }

// Words the expected names for a message: one name stands alone, two are joined by "or", and three
// or more become "one of" and a comma list.
std::string list_of(std::initializer_list<std::string_view> names) {
  std::string out;
  std::size_t i = 0;
  for (auto n : names) {
    if (i) out += names.size() == 2 ? " or " : ", ";
    out += "`" + std::string(n) + "`";
    ++i;
  }
  return names.size() > 2 ? "one of " + out : out;
}

// Object form: only these keys; array form: the fields in order.
void check_keys(const json& object, std::initializer_list<std::string_view> fields) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (auto f : fields) known = known || f == it.key();
    // The key is the caller's text, so invalid UTF-8 in it is replaced before it goes into the
    // message.
    if (!known) fail("unknown field `" + parsel::utf8_replace_invalid(it.key()) + "`, expected " + list_of(fields));
  }
}

// The reference points into object, which must outlive it. A field that is present but null passes
// here and is refused by the reader of its type.
const json& required(const json& object, std::string_view field) {
  auto it = object.find(field);
  if (it == object.end()) fail("missing field `" + std::string(field) + "`");
  return *it;
}

std::string read_string(const json& v) {
  if (!v.is_string()) fail(invalid_type_reason(v, "a string"));
  return v.get<std::string>();
}

// Returns the position of the name in the list, which callers cast straight to an enum, so the
// list must keep the order of the enumerators: "user" among system, user, assistant gives 1.
std::size_t read_variant(const json& v, std::initializer_list<std::string_view> names) {
  std::string text;
  if (v.is_string()) {
    text = v.get<std::string>();
  } else if (v.is_object() && v.size() == 1 && v.begin().value().is_null()) {
    // A variant may also come as an object with one key and a null value, so {"chat": null} reads
    // as "chat".
    text = v.begin().key();
  } else {
    fail(invalid_type_reason(v, "variant identifier"));
  }
  std::size_t i = 0;
  for (auto n : names) {
    if (n == text) return i;
    ++i;
  }
  fail("unknown variant `" + parsel::utf8_replace_invalid(text) + "`, expected " + list_of(names));
}

std::uint32_t read_u32(const json& v) {
  // Tested first because is_number_integer is true for unsigned values as well. 4294967295 passes
  // and 4294967296 is refused; 5.0 is a float and ends at the type error below.
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (n > 0xFFFFFFFFull) fail("invalid value: integer `" + std::to_string(n) + "`, expected u32");
    return static_cast<std::uint32_t>(n);
  }
  if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    if (n >= 0) return static_cast<std::uint32_t>(n);
    fail("invalid value: integer `" + std::to_string(n) + "`, expected u32");
  }
  fail(invalid_type_reason(v, "u32"));
}

void check_length(const json& array, std::size_t min, std::size_t max, const char* record) {
  if (array.size() < min || array.size() > max) {
    // Both bounds are inclusive; 2 and 2 read as "2", 3 and 4 as "3 to 4".
    std::string expected = min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
    fail("invalid length " + std::to_string(array.size()) + ", expected struct " + record + " with " + expected +
         " elements");
  }
}

Message read_message(const json& v) {
  Message m;
  if (v.is_array()) {
    check_length(v, 2, 2, "Message");
    m.role = static_cast<Role>(read_variant(v[0], {"system", "user", "assistant"}));
    m.content = read_string(v[1]);
    return m;
  }
  if (!v.is_object()) fail(invalid_type_reason(v, "struct Message"));
  check_keys(v, {"role", "content"});
  m.role = static_cast<Role>(read_variant(required(v, "role"), {"system", "user", "assistant"}));
  m.content = read_string(required(v, "content"));
  return m;
}

// Takes the object form only, unlike the message, options and request readers, which also accept
// an array.
DestinationView read_destination_view(const json& v) {
  if (!v.is_object()) fail(invalid_type_reason(v, "struct DestinationView"));
  check_keys(v, {"provider", "baseUrl", "model"});
  DestinationView view;
  view.provider = static_cast<Provider>(
      read_variant(required(v, "provider"), {"disabled", "anthropic", "openai", "ollama", "gemini", "custom"}));
  view.base_url = read_string(required(v, "baseUrl"));
  view.model = read_string(required(v, "model"));
  return view;
}

RequestOptions read_options(const json& v) {
  RequestOptions o;
  // Stays null when the field is absent; an explicit JSON null is treated alike further down, so
  // [null, {...}] sets only expect.
  const json* budget = nullptr;
  const json* expect = nullptr;
  if (v.is_array()) {
    check_length(v, 0, 2, "RequestOptions");
    if (v.size() > 0) budget = &v[0];
    if (v.size() > 1) expect = &v[1];
  } else if (v.is_object()) {
    check_keys(v, {"maxOutputTokens", "expect"});
    if (auto it = v.find("maxOutputTokens"); it != v.end()) budget = &*it;
    if (auto it = v.find("expect"); it != v.end()) expect = &*it;
  } else {
    fail(invalid_type_reason(v, "struct RequestOptions"));
  }
  if (budget && !budget->is_null()) o.max_output_tokens = read_u32(*budget);
  if (expect && !expect->is_null()) o.expect = read_destination_view(*expect);
  return o;
}

AiRequest read_request(const json& v) {
  AiRequest r;
  // Only options starts as null, since it may be absent; the other three are set on both paths
  // that do not fail.
  const json *id, *kind, *messages, *options = nullptr;
  if (v.is_array()) {
    check_length(v, 3, 4, "AiRequest");
    id = &v[0];
    kind = &v[1];
    messages = &v[2];
    if (v.size() == 4) options = &v[3];
  } else if (v.is_object()) {
    check_keys(v, {"requestId", "kind", "messages", "options"});
    id = &required(v, "requestId");
    kind = &required(v, "kind");
    messages = &required(v, "messages");
    if (auto it = v.find("options"); it != v.end()) options = &*it;
  } else {
    fail(invalid_type_reason(v, "struct AiRequest"));
  }
  r.request_id = read_string(*id);
  r.kind = static_cast<Kind>(read_variant(*kind, {"chat", "critique"}));
  if (!messages->is_array()) fail(invalid_type_reason(*messages, "a sequence"));
  for (const json& m : *messages) r.messages.push_back(read_message(m));
  if (options) r.options = read_options(*options);
  return r;
}

// Finds the first object key given twice inside the argument `key`.
class DuplicateFinder : public nlohmann::json_sax<json> {
 public:
  explicit DuplicateFinder(std::string_view key) : key_(key) {}
  std::optional<std::string> duplicate;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    objects_.emplace_back();
    return true;
  }
  bool key(string_t& k) override {
    // Depth 1 is the arguments object itself, where a key only switches the search on or off.
    // Deeper down each object has its own set, so two messages may both have a role, but {"kind":
    // "chat", "kind": "chat"} inside the argument is caught, and the first such key is kept.
    if (objects_.size() == 1)
      inside_ = k == key_;
    else if (inside_ && !objects_.back().insert(k).second && !duplicate)
      duplicate = k;
    return true;
  }
  bool end_object() override {
    objects_.pop_back();
    // Called after the pop, so closing the argument's own object is seen at depth 1 and ends the
    // search.
    return value();
  }
  bool start_array(std::size_t) override {
    objects_.emplace_back();  // keeps depth; arrays have no keys
    return true;
  }
  bool end_array() override {
    objects_.pop_back();
    return value();
  }
  // Returning false stops the scan; a duplicate found before the fault is kept.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool value() {
    // A value that ends at depth 1 completes a top-level argument, so what follows no longer
    // belongs to the one searched.
    if (objects_.size() == 1) inside_ = false;
    return true;
  }
  std::string key_;
  // One set per open object or array; its size is the nesting depth.
  std::vector<std::set<std::string>> objects_;
  bool inside_ = false;
};

std::optional<std::string> find_duplicate(std::string_view raw, std::string_view key) {
  DuplicateFinder finder(key);
  // A clean parse or a duplicate already found settles the answer. Otherwise the text broke the
  // parser, and it is scanned again with bad UTF-8 and lone surrogate escapes replaced.
  if (json::sax_parse(raw, &finder) || finder.duplicate) return finder.duplicate;
  // A new finder is needed because the first stopped midway with containers still open.
  DuplicateFinder again(key);
  json::sax_parse(replace_lone_surrogate_escapes(parsel::utf8_replace_invalid(raw)), &again);
  return again.duplicate;
}

std::size_t utf8_length_sum(const std::vector<Message>& messages) {
  std::size_t total = 0;
  // size() counts UTF-8 bytes, not characters: "é" adds 2.
  for (const auto& m : messages) total += m.content.size();
  return total;
}

}  // namespace

bool is_valid_request_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    // Spelled-out ranges keep the test to ASCII whatever the locale.
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Returns the output budget to use, or the first rule broken in the order tested.
std::variant<std::uint32_t, AiError> validate_ai_request(const AiRequest& r) {
  using K = AiErrorKind;
  if (!is_valid_request_id(r.request_id)) return AiError::of(K::InvalidRequest, "Invalid request id.");
  if (r.messages.empty() || r.messages.size() > kMaxMessages)
    return AiError::of(K::InvalidRequest, "An AI request carries 1 to 64 messages.");
  // Starts at 1 because the first message may be a system prompt.
  for (std::size_t i = 1; i < r.messages.size(); ++i)
    if (r.messages[i].role == Role::System)
      return AiError::of(K::InvalidRequest, "Only the first message may be a system prompt.");
  bool has_user = false;
  for (const auto& m : r.messages) has_user = has_user || m.role == Role::User;
  if (!has_user) return AiError::of(K::InvalidRequest, "An AI request needs a user message.");
  // Exactly two messages, system then user; a chat may have either alone or more, within the rules
  // above, as long as a user message is there.
  if (r.kind == Kind::Critique &&
      !(r.messages.size() == 2 && r.messages[0].role == Role::System && r.messages[1].role == Role::User))
    return AiError::of(K::InvalidRequest, "A critique request carries a system prompt and the text.");
  // The limit covers all messages together, and a total equal to it passes.
  if (utf8_length_sum(r.messages) > kContentLimit) return AiError::of(K::TooLarge);
  // The default stands in only for an absent budget; an explicit 0 is refused below.
  const std::uint32_t budget = r.options.max_output_tokens.value_or(kDefaultOutputBudget);
  if (budget < 1 || budget > kMaxOutputBudget)
    return AiError::of(K::InvalidRequest, "Output budget must be between 1 and 8192 tokens.");
  return budget;
}

AiRequest read_ai_request(const Arguments& args, std::string_view key, std::string_view raw_arguments) {
  const json* payload = args.payload;
  // Builds the error without throwing it, so the call sites say throw themselves.
  auto reject = [&](const std::string& reason) -> ArgumentError {
    return ArgumentError(invalid_args_message(args.command, key, reason));
  };
  if (args.bytes_payload)
    throw ArgumentError(invalid_args_message(args.command, key,
                                             "command " + std::string(args.command) + " expected a value for key " +
                                                 std::string(key) + " but the IPC call used a bytes payload"));
  const json* value = nullptr;
  // A payload that is not an object is reported in the same way as a missing key.
  if (payload && payload->is_object())
    if (auto it = payload->find(key); it != payload->end()) value = &*it;
  if (!value) throw reject("command " + std::string(args.command) + " missing required key " + std::string(key));
  try {
    AiRequest request = read_request(*value);
    // Runs after the typed read, so a wrong shape is reported before a repeated key. Its fail is
    // caught below like the readers' own.
    if (auto dup = find_duplicate(raw_arguments, key))
      fail("duplicate field `" + parsel::utf8_replace_invalid(*dup) + "`");
    return request;
  } catch (const ReadFailure& f) {
    throw reject(f.reason);
  }
}

std::string_view ai_error_kind_name(AiErrorKind kind) {
  static constexpr std::string_view names[] = {
      "missing_key",    "http_status",         "timeout",         "too_large", "redirect", "cancelled", "parse",
      "no_destination", "destination_changed", "invalid_request", "network",   "storage"};
  // Indexed by the enumerator's value, so the names must stay in the order AiErrorKind declares
  // them.
  return names[static_cast<int>(kind)];
}

std::string serialize_ai_reply(const AiReply& reply) {
  std::string out;
  JsonObject o(out);
  o.key("text").optional_string(reply.text);
  o.key("finishReason").optional_string(reply.finish_reason);
  o.close();
  return out;
}

std::string serialize_ai_error(const AiError& e) {
  std::string out;
  JsonObject o(out);
  o.key("kind").string(ai_error_kind_name(e.kind));
  // Only kinds with more to tell add fields after kind: a redirect gives its status, while a
  // timeout is written with kind alone.
  switch (e.kind) {
    case AiErrorKind::HttpStatus:
      o.key("status").u64(e.status);
      o.key("message").string(e.message);
      o.key("keySent").boolean(e.key_sent);
      break;
    case AiErrorKind::Redirect: o.key("status").u64(e.status); break;
    case AiErrorKind::InvalidRequest:
    case AiErrorKind::Network:
    case AiErrorKind::Storage: o.key("message").string(e.message); break;
    default: break;
  }
  o.close();
  return out;
}

}  // namespace mq::ai
