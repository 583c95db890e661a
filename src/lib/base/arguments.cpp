/*
 * Turns the JSON argument object of one call into typed values and words the rejection when a
 * value does not fit. A read looks the key up, passes the value to a converter that returns either
 * a result or a reason text, and wraps a reason into an ArgumentError. Records use the same
 * converters on their fields and report under the outer key. Record readers and raw JSON results
 * point into the payload, so the payload must outlive them. Apart from the readers, the code
 * repairs surrogate escapes in raw JSON text and keeps a per-thread probe count that can stop a
 * command after its reads.
 */
#include "lib/base/arguments.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "lib/base/json_writer.h"
#include "common/utf8.h"
#include "common/chars.h"
#include "lib/base/json_writer.h"
#include "common/utf8.h"

namespace mq {
namespace {

using json = nlohmann::json;

// Shortest round-trip digits, written in decimal for moderate exponents and
// as "1.5e20" otherwise, the way the page-side messages have always read.
std::string format_float(double value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string sci(buf, res.ptr);  // "-1.5e+20"
  const auto e_pos = sci.find('e');
  std::string mantissa = sci.substr(0, e_pos);
  // The exponent carries its sign and at least two digits, as in "+20" or "-05"; stoi accepts
  // both.
  const int exponent = std::stoi(sci.substr(e_pos + 1));
  bool negative = false;
  if (!mantissa.empty() && mantissa[0] == '-') {
    negative = true;
    mantissa.erase(0, 1);
  }
  // With the point dropped, the value is digits with the point after the first one, times ten to
  // the exponent. The branches below only place the point anew.
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits.push_back(c);
  std::string out = negative ? "-" : "";
  // Plain decimals cover exponents -5 to 15: 1e15 prints as "1000000000000000.0", while 1e16
  // prints as "1e16".
  if (exponent >= -5 && exponent < 16) {
    if (exponent >= 0) {
      std::string whole = digits.substr(0, std::min<std::size_t>(digits.size(), exponent + 1));
      // Pads with zeros when the digits end before the decimal point: 150 has digits "15" and
      // exponent 2, so one zero is added. The test comes first because the subtraction is unsigned
      // and would wrap for a longer digit string such as that of 1234.5.
      whole.append(exponent + 1 > static_cast<int>(digits.size()) ? exponent + 1 - digits.size() : 0, '0');
      std::string frac = static_cast<int>(digits.size()) > exponent + 1 ? digits.substr(exponent + 1) : "";
      // A whole number still gets ".0", so a message shows that the value was a float: "150.0",
      // not "150".
      out += whole + "." + (frac.empty() ? "0" : frac);
    } else {
      // For 0.00015 the digits are "15" and the exponent is -4, so three zeros go between the
      // point and the digits.
      out += "0." + std::string(-exponent - 1, '0') + digits;
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "e" + std::to_string(exponent);
  }
  return out;
}

// A string shown inside a message, quoted and escaped.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  // Repairing the UTF-8 first lets the loop work byte by byte: bytes of 0x80 and above belong to
  // well-formed sequences and pass through unchanged.
  for (unsigned char c : parsel::utf8_replace_invalid(s)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

// Scalars are shown with their value, but arrays and objects only by kind, which keeps a message
// short however large the argument is.
std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    // The JSON parser stores non-negative integers as unsigned and those written with a minus sign
    // as signed. Each is read through its own type, so values above the int64 range print
    // correctly.
    case json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case json::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case json::value_t::number_float: return "floating point `" + format_float(v.get<double>()) + "`";
    case json::value_t::string: return "string " + quoted(v.get_ref<const std::string&>());
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

// The wording depends on the count: one name stands alone, two are joined by "or", and three or
// more give "one of `a`, `b`, `c`". With no names the result is a phrase that still fits after
// "expected".
std::string one_of(std::initializer_list<std::string_view> names) {
  std::string out;
  if (names.size() == 0) return "there are no fields";
  if (names.size() == 2) {
    auto it = names.begin();
    return "`" + std::string(*it) + "` or `" + std::string(*(it + 1)) + "`";
  }
  if (names.size() == 1) return "`" + std::string(*names.begin()) + "`";
  out = "one of ";
  bool first = true;
  for (auto n : names) {
    if (!first) out += ", ";
    first = false;
    out += "`" + std::string(n) + "`";
  }
  return out;
}

// Every rejection by a reader goes through here, so all of them share one prefix. Being noreturn,
// it lets callers use the value after a failed check without another branch.
[[noreturn]] void fail(const Arguments& args, std::string_view key, std::string_view reason) {
  throw ArgumentError(invalid_args_message(args.command, key, reason));
}

// The value under `key`, or nullptr when the key is missing. A bytes payload
// has no keys at all and is refused outright.
const json* lookup(const Arguments& args, std::string_view key) {
  // This test sits in the shared lookup, so the optional readers refuse a bytes payload too
  // instead of treating the key as absent.
  if (args.bytes_payload) {
    fail(args, key,
         "command " + std::string(args.command) + " expected a value for key " + std::string(key) +
             " but the IPC call used a bytes payload");
  }
  // A missing or non-object payload counts as having no keys: a required read then reports a
  // missing key and an optional one gives nothing.
  if (!args.payload || !args.payload->is_object()) return nullptr;
  auto it = args.payload->find(key);
  return it == args.payload->end() ? nullptr : &*it;
}

// Only absence is refused here. A key holding null is returned, and it is the converter that then
// rejects it, as "invalid type: null, expected a string".
const json& require(const Arguments& args, std::string_view key) {
  const json* v = lookup(args, key);
  if (!v) {
    fail(args, key, "command " + std::string(args.command) + " missing required key " + std::string(key));
  }
  return *v;
}

// The conversions shared by top-level arguments and record fields: they give
// a reason text on failure instead of throwing.
std::optional<std::string> as_string(const json& v, std::string& reason) {
  if (v.is_string()) return v.get<std::string>();
  reason = invalid_type_reason(v, "a string");
  return std::nullopt;
}

std::optional<bool> as_bool(const json& v, std::string& reason) {
  if (v.is_boolean()) return v.get<bool>();
  reason = invalid_type_reason(v, "a boolean");
  return std::nullopt;
}

// Floats are refused even when whole: 5.0 gives "invalid type: floating point `5.0`, expected
// u64". Nothing is rounded or parsed from a string.
std::optional<std::uint64_t> as_u64(const json& v, std::string& reason) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer()) {
    if (v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());  // "-0"
    // A negative number has the right type but the wrong range, hence "invalid value" here and
    // "invalid type" below.
    reason = "invalid value: " + describe(v) + ", expected u64";
    return std::nullopt;
  }
  reason = invalid_type_reason(v, "u64");
  return std::nullopt;
}

// All or nothing: the first element that is not a string ends the conversion, and the reason
// describes that element without its position. An empty array gives an empty list.
std::optional<std::vector<std::string>> as_string_list(const json& v, std::string& reason) {
  if (!v.is_array()) {
    reason = invalid_type_reason(v, "a sequence");
    return std::nullopt;
  }
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const json& item : v) {
    auto s = as_string(item, reason);
    if (!s) return std::nullopt;
    out.push_back(std::move(*s));
  }
  return out;
}

// Follows the string list's rules, with as_u64 judging each element, so one negative number
// rejects the whole list.
std::optional<std::vector<std::uint64_t>> as_u64_list(const json& v, std::string& reason) {
  if (!v.is_array()) {
    reason = invalid_type_reason(v, "a sequence");
    return std::nullopt;
  }
  std::vector<std::uint64_t> out;
  out.reserve(v.size());
  for (const json& item : v) {
    auto n = as_u64(item, reason);
    if (!n) return std::nullopt;
    out.push_back(*n);
  }
  return out;
}

// Convert takes the value and a reason to fill, and returns an optional. The reason is read only
// when that optional is empty, so a converter must set it on every failure path.
template <class Convert>
auto read_required(const Arguments& args, std::string_view key, Convert convert) {
  const json& v = require(args, key);
  std::string reason;
  auto out = convert(v, reason);
  if (!out) fail(args, key, reason);
  return std::move(*out);
}

}  // namespace

std::string invalid_type_reason(const json& found, std::string_view expected) {
  return "invalid type: " + describe(found) + ", expected " + std::string(expected);
}

std::string invalid_args_message(std::string_view command, std::string_view key, std::string_view reason) {
  std::string out = "invalid args `";
  out.append(key);
  out.append("` for command `");
  out.append(command);
  out.append("`: ");
  out.append(reason);
  return out;
}

std::string read_string(const Arguments& args, std::string_view key) { return read_required(args, key, as_string); }

std::optional<std::string> read_optional_string(const Arguments& args, std::string_view key) {
  const json* v = lookup(args, key);
  // Only absence and null count as "not given"; a value of the wrong type is still an error, not a
  // silent default.
  if (!v || v->is_null()) return std::nullopt;
  std::string reason;
  auto s = as_string(*v, reason);
  if (!s) fail(args, key, reason);
  return s;
}

bool read_bool(const Arguments& args, std::string_view key) { return read_required(args, key, as_bool); }

std::uint64_t read_u64(const Arguments& args, std::string_view key) { return read_required(args, key, as_u64); }

std::vector<std::string> read_string_list(const Arguments& args, std::string_view key) {
  return read_required(args, key, as_string_list);
}

std::optional<bool> read_optional_bool(const Arguments& args, std::string_view key) {
  const json* v = lookup(args, key);
  if (!v || v->is_null()) return std::nullopt;
  std::string reason;
  auto b = as_bool(*v, reason);
  if (!b) fail(args, key, reason);
  return b;
}

std::optional<std::vector<std::string>> read_optional_string_list(const Arguments& args, std::string_view key) {
  const json* v = lookup(args, key);
  if (!v || v->is_null()) return std::nullopt;
  std::string reason;
  auto list = as_string_list(*v, reason);
  if (!list) fail(args, key, reason);
  return list;
}

std::string read_any_json(const Arguments& args, std::string_view key) {
  const json* v = lookup(args, key);
  if (!v) return "null";
  // Indent -1 gives compact text. The replace handler turns invalid UTF-8 inside strings into
  // U+FFFD, where the default handler would throw.
  return v->dump(-1, ' ', false, json::error_handler_t::replace);
}

// The key and the record name are copied, but the arguments and the object are held by reference,
// so both must outlive the reader.
RecordReader::RecordReader(const Arguments& args, std::string_view key, std::string_view record_name,
                           const json& object)
    : args_(args), key_(key), record_name_(record_name), object_(object) {}

// The qualified name is needed: inside the class a plain fail would find this member, not the
// function that throws.
void RecordReader::fail(std::string_view reason) const { mq::fail(args_, key_, reason); }

// Unknown fields are ignored unless a command calls this. The first one met in the object's own
// order is reported; an empty list refuses any key at all.
void RecordReader::deny_unknown_fields(std::initializer_list<std::string_view> fields) const {
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    bool known = false;
    for (auto f : fields) known = known || f == it.key();
    if (!known) fail("unknown field `" + parsel::utf8_replace_invalid(it.key()) + "`, expected " + one_of(fields));
  }
}

namespace {
// Field counterpart of read_required. The rejection names the outer key, and a type mismatch does
// not say which field was wrong; only a missing field is named.
template <class Convert>
auto record_field(const RecordReader& r, const json& object, std::string_view field, Convert convert) {
  auto it = object.find(field);
  if (it == object.end()) r.fail("missing field `" + std::string(field) + "`");
  std::string reason;
  auto out = convert(*it, reason);
  if (!out) r.fail(reason);
  return std::move(*out);
}
}  // namespace

std::string RecordReader::string_field(std::string_view field) const {
  return record_field(*this, object_, field, as_string);
}

std::optional<std::string> RecordReader::optional_string_field(std::string_view field) const {
  auto it = object_.find(field);
  if (it == object_.end() || it->is_null()) return std::nullopt;
  std::string reason;
  auto s = as_string(*it, reason);
  if (!s) fail(reason);
  return s;
}

bool RecordReader::bool_field(std::string_view field) const { return record_field(*this, object_, field, as_bool); }

std::uint64_t RecordReader::u64_field(std::string_view field) const {
  return record_field(*this, object_, field, as_u64);
}

std::optional<std::uint64_t> RecordReader::optional_u64_field(std::string_view field) const {
  auto it = object_.find(field);
  if (it == object_.end() || it->is_null()) return std::nullopt;
  std::string reason;
  auto n = as_u64(*it, reason);
  if (!n) fail(reason);
  return n;
}

std::vector<std::string> RecordReader::string_list_field(std::string_view field) const {
  return record_field(*this, object_, field, as_string_list);
}

std::vector<std::uint64_t> RecordReader::u64_list_field(std::string_view field) const {
  return record_field(*this, object_, field, as_u64_list);
}

// The reference points into the payload rather than to a copy, so it stays valid only as long as
// the payload does.
const json& RecordReader::object_field(std::string_view field, std::string_view record_name) const {
  auto it = object_.find(field);
  if (it == object_.end()) fail("missing field `" + std::string(field) + "`");
  if (!it->is_object()) fail(invalid_type_reason(*it, "struct " + std::string(record_name)));
  return *it;
}

const json& RecordReader::array_field(std::string_view field) const {
  auto it = object_.find(field);
  if (it == object_.end()) fail("missing field `" + std::string(field) + "`");
  if (!it->is_array()) fail(invalid_type_reason(*it, "a sequence"));
  return *it;
}

// The comparison is exact, including case. A value that is not a string fails earlier, in
// string_field, as an invalid type.
std::string RecordReader::variant_field(std::string_view field,
                                        std::initializer_list<std::string_view> variants) const {
  std::string value = string_field(field);
  for (auto v : variants)
    if (v == value) return value;
  fail("unknown variant `" + parsel::utf8_replace_invalid(value) + "`, expected " + one_of(variants));
}

RecordReader read_record(const Arguments& args, std::string_view key, std::string_view record_name) {
  const json& v = require(args, key);
  if (!v.is_object()) fail(args, key, invalid_type_reason(v, "struct " + std::string(record_name)));
  return RecordReader(args, key, record_name, v);
}

std::optional<RecordReader> read_optional_record(const Arguments& args, std::string_view key,
                                                 std::string_view record_name) {
  const json* v = lookup(args, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_object()) fail(args, key, invalid_type_reason(*v, "struct " + std::string(record_name)));
  return RecordReader(args, key, record_name, *v);
}

// One element that is not an object rejects the whole list, before any reader is returned. Each
// reader refers to its own element inside the payload's array.
std::vector<RecordReader> read_record_list(const Arguments& args, std::string_view key, std::string_view record_name) {
  const json& v = require(args, key);
  if (!v.is_array()) fail(args, key, invalid_type_reason(v, "a sequence"));
  std::vector<RecordReader> out;
  out.reserve(v.size());
  for (const json& item : v) {
    if (!item.is_object()) fail(args, key, invalid_type_reason(item, "struct " + std::string(record_name)));
    out.emplace_back(args, key, record_name, item);
  }
  return out;
}

std::optional<std::vector<RecordReader>> read_optional_record_list(const Arguments& args, std::string_view key,
                                                                   std::string_view record_name) {
  const json* v = lookup(args, key);
  if (!v || v->is_null()) return std::nullopt;
  // The key is known to be present and not null here, so the second lookup cannot report it
  // missing; only a wrong type can still fail.
  return read_record_list(args, key, record_name);
}

namespace {

// The code unit of a "\uXXXX" escape at text[i] (the backslash), or -1.
int escape_unit(std::string_view text, std::size_t i) {
  // The length test comes first, so a position at the very end of the text, as after a final
  // escape, gives -1 without reading past it.
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t k = 2; k < 6; ++k) {
    const int h = parsel::hex_digit_value(text[i + k]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

}  // namespace

// A page string can hold a lone UTF-16 surrogate, which the page's JSON
// text carries as an escape the JSON reader refuses. Rather than lose the
// whole call, each lone surrogate becomes U+FFFD, as any UTF-8 write would.
std::string replace_lone_surrogate_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Ordinary characters, and a backslash that ends the text, are copied one at a time.
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out.push_back(text[i++]);
      continue;
    }
    const int unit = escape_unit(text, i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int next = escape_unit(text, i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        out.append(text.substr(i, 12));
        i += 12;
      } else {
        out.append("\\ufffd");
        i += 6;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      out.append("\\ufffd");
      i += 6;
    } else {
      out.append(text.substr(i, 2));  // any other escape, kept whole
      i += 2;
    }
  }
  return out;
}

namespace {
// A count rather than a flag, so nested probes work: the thread stays in probe mode until the last
// one is gone. Being per thread, it leaves commands on other threads untouched, and a probe must
// end on the thread that made it.
thread_local int probes_alive = 0;
}  // namespace

// Derives from runtime_error and not from ArgumentError, so a handler for bad arguments does not
// catch it.
ArgumentsRead::ArgumentsRead() : std::runtime_error(kArgumentsReadSentence) {}

ArgumentProbe::ArgumentProbe() { ++probes_alive; }
ArgumentProbe::~ArgumentProbe() { --probes_alive; }

void arguments_read(const Arguments&) {
  if (probes_alive > 0) throw ArgumentsRead();
}

}  // namespace mq
