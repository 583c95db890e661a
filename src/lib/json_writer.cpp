/*
 * Builds JSON text by appending to a string the caller owns. Strings are escaped and their broken
 * UTF-8 replaced on the way, so arbitrary bytes still give a valid JSON string. The object and
 * array writers put the opening bracket in their constructor, commas before later entries and the
 * closing bracket in close() or the destructor. They and the value writers they hand out append to
 * the same string, so calls must come in the order of the output.
 */
#include "lib/json_writer.h"

#include <charconv>

namespace mq {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence starting at s[i], or 0 when invalid
// (the caller then replaces one byte, the maximal invalid subpart rule
// reduced to its common cases).
std::size_t valid_sequence_length(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    std::size_t need;
    // These limits narrow the second byte only; later ones take the full 0x80 to 0xBF. After E0 or
    // F0 a higher floor rejects overlong forms, and after F4 a lower ceiling stops at U+10FFFF. C0
    // and C1 can only begin overlong forms, so they are not accepted as lead bytes.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, and this test also keeps the
    // loop below inside the view.
    if (i + need > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < need; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (b < l || b > h) return 0;
    }
    return need;
}

// Number of bytes of an invalid sequence to replace by one U+FFFD: the lead
// byte plus the continuation bytes that were still acceptable.
std::size_t invalid_subpart_length(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) need = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) { need = 3; if (b0 == 0xE0) lo = 0xA0; if (b0 == 0xED) hi = 0x9F; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { need = 4; if (b0 == 0xF0) lo = 0x90; if (b0 == 0xF4) hi = 0x8F; }
    else return 1;
    std::size_t k = 1;
    for (; k < need && i + k < s.size(); ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (b < l || b > h) break;
    }
    return k;
}

}  // namespace

std::string sanitize_utf8(std::string_view text) {
    std::string out;
    // Only a first guess: one invalid byte grows into the three bytes of the replacement.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = valid_sequence_length(text, i);
        if (n) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out.append(kReplacement);
            i += invalid_subpart_length(text, i);
        }
    }
    return out;
}

// Appends the quoted text and leaves what out already holds. Valid multi-byte characters are
// copied unescaped.
void write_json_string(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t n = valid_sequence_length(text, i);
            if (n) {
                out.append(text.substr(i, n));
                i += n;
            } else {
                out.append(kReplacement);
                i += invalid_subpart_length(text, i);
            }
            // The multi-byte branch has already moved i, so it must skip the increment at the
            // bottom.
            continue;
        }
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default:
                if (c < 0x20) {
                    out.append("\\u00");
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 0xF]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
        ++i;
    }
    out.push_back('"');
}

void write_json_u64(std::string& out, std::uint64_t value) {
    // The longest unsigned value has 20 digits, and the lowest signed one has 19 and a sign, so 24
    // bytes suffice in both writers and the error code needs no check.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void write_json_i64(std::string& out, std::int64_t value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void write_json_bool(std::string& out, bool value) { out.append(value ? "true" : "false"); }
void write_json_null(std::string& out) { out.append("null"); }

std::string json_string(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    write_json_string(out, text);
    return out;
}

std::string json_bool(bool value) { return value ? "true" : "false"; }
std::string json_null() { return "null"; }

std::string json_string_list(const std::vector<std::string>& items) {
    std::string out;
    JsonValue(out).string_list(items);
    return out;
}

// Expects finished JSON and keeps its meaning, changing only how some characters are spelled, so
// that it can stand inside an HTML script element.
std::string json_for_script(std::string_view json_text) {
    std::string out;
    out.reserve(json_text.size());
    for (std::size_t i = 0; i < json_text.size(); ++i) {
        const char c = json_text[i];
        // E2 80 A8 and E2 80 A9 are the UTF-8 forms of U+2028 and U+2029, which JSON allows in
        // strings but older JavaScript treats as line ends.
        if (c == '\xE2' && i + 2 < json_text.size() && json_text[i + 1] == '\x80' &&
            (json_text[i + 2] == '\xA8' || json_text[i + 2] == '\xA9')) {
            out.append(json_text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
            i += 2;
        } else if (c == '<' && i + 1 < json_text.size() && json_text[i + 1] == '/') {
            // Only strings can hold "</" in JSON, and "\/" is a valid string escape.
            out.append("<\\/");
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// An absent text gives null, while a present but empty one gives "", so readers can tell them
// apart.
void JsonValue::optional_string(const std::optional<std::string>& text) {
    if (text) write_json_string(out_, *text);
    else write_json_null(out_);
}

void JsonValue::optional_u64(std::optional<std::uint64_t> v) {
    if (v) write_json_u64(out_, *v);
    else write_json_null(out_);
}

void JsonValue::string_list(const std::vector<std::string>& items) {
    out_.push_back('[');
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out_.push_back(',');
        write_json_string(out_, items[i]);
    }
    out_.push_back(']');
}

JsonObject::JsonObject(std::string& out) : out_(out) { out_.push_back('{'); }
JsonObject::~JsonObject() { close(); }

// Exactly one value must be written through the result before the next key, because the comma and
// colon are placed without checking what came between.
JsonValue JsonObject::key(std::string_view name) {
    if (!first_) out_.push_back(',');
    first_ = false;
    write_json_string(out_, name);
    out_.push_back(':');
    return JsonValue(out_);
}

// May be called early, when the text is needed before the scope ends; the flag then stops the
// destructor from adding a second brace. A nested writer must be closed before its parent goes on.
void JsonObject::close() {
    if (closed_) return;
    closed_ = true;
    out_.push_back('}');
}

JsonArray::JsonArray(std::string& out) : out_(out) { out_.push_back('['); }
JsonArray::~JsonArray() { close(); }

// As with key(), the caller owes one value per call; an item left unwritten would leave a stray
// comma or gap.
JsonValue JsonArray::item() {
    if (!first_) out_.push_back(',');
    first_ = false;
    return JsonValue(out_);
}

void JsonArray::close() {
    if (closed_) return;
    closed_ = true;
    out_.push_back(']');
}

}  // namespace mq
