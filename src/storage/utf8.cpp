/*
 * Validates, repairs and walks UTF-8 text. The strict scan in find_utf8_problem backs the yes/no
 * check, the throwing check and the lossy repair, which act on the offset and length it reports.
 * The decoding and trimming functions check nothing themselves, so they need text that has already
 * passed that scan or come out of utf8_lossy.
 */
#include "storage/utf8.h"

#include "engine/chars.h"
#include "storage/os_error.h"

namespace mq::storage {

std::optional<Utf8Problem> find_utf8_problem(std::string_view s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t width;
        // Only the second byte's range depends on the lead byte. E0 and F0 raise the minimum to
        // shut out overlong forms, ED lowers the maximum to shut out surrogates (ED A0 80 would be
        // U+D800), and F4 keeps values within U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            width = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            width = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            width = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return Utf8Problem{i, 1};
        }
        for (std::size_t k = 1; k < width; ++k) {
            // Running out of bytes is reported without a length: a final E2 82 is incomplete,
            // while E2 82 41 is invalid with length 2.
            if (i + k >= n) return Utf8Problem{i, std::nullopt};
            const unsigned char d = b[i + k];
            const unsigned char min = k == 1 ? lo : 0x80;
            const unsigned char max = k == 1 ? hi : 0xBF;
            if (d < min || d > max) return Utf8Problem{i, k};
        }
        i += width;
    }
    return std::nullopt;
}

bool is_valid_utf8(std::string_view bytes) { return !find_utf8_problem(bytes); }

std::string utf8_problem_message(const Utf8Problem& p) {
    if (p.error_len)
        return "invalid utf-8 sequence of " + std::to_string(*p.error_len) + " bytes from index " +
               std::to_string(p.valid_up_to);
    return "incomplete utf-8 byte sequence from index " + std::to_string(p.valid_up_to);
}

void require_utf8_detailed(std::string_view bytes) {
    if (auto problem = find_utf8_problem(bytes)) fail(utf8_problem_message(*problem));
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        auto problem = find_utf8_problem(bytes);
        if (!problem) {
            out.append(bytes);
            break;
        }
        out.append(bytes.substr(0, problem->valid_up_to));
        out.append("\xEF\xBF\xBD");
        // A cut-off tail has no length, so all of it goes under one U+FFFD. The skip is at least
        // 1, which guarantees that the loop ends.
        const std::size_t skip = problem->error_len ? *problem->error_len : bytes.size() - problem->valid_up_to;
        bytes.remove_prefix(problem->valid_up_to + skip);
    }
    return out;
}

char32_t next_scalar(std::string_view t, std::size_t& i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The width comes from the lead byte alone and is not checked against the end of the text.
    int width = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    char32_t value = c & (width == 2 ? 0x1F : width == 3 ? 0x0F : 0x07);
    for (int k = 1; k < width; ++k) value = (value << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
    i += width;
    return value;
}

// The leading :: picks the global function; without it this one would call itself.
void append_utf8(std::string& out, char32_t c) { ::append_utf8(out, c); }

std::size_t count_scalars(std::string_view s) {
    std::size_t count = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_unicode_white_space(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t i = start;
        if (!is_unicode_white_space(next_scalar(text, i))) break;
        start = i;
    }
    std::size_t end = text.size();
    while (end > start) {
        // Steps back over continuation bytes to the lead byte, so that a whole character is
        // decoded.
        std::size_t begin = end - 1;
        while (begin > start && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
        std::size_t i = begin;
        if (!is_unicode_white_space(next_scalar(text, i))) break;
        end = begin;
    }
    return text.substr(start, end - start);
}

}  // namespace mq::storage
