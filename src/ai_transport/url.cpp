/*
 * Turns an absolute URL text into a Url, component by component, and gives none at the first part
 * it cannot accept. parse_url cleans and scans the text, then hands the host to parse_host and the
 * path to parse_path_into. parse_host sends bracketed text to parse_ipv6; under a special scheme
 * other names pass through decoding and IDNA and, when the last label is numeric, parse_ipv4, so
 * different spellings of one host come out alike. parse_path and encode_path_segment apply the
 * same helpers to separate pieces of text. The IDNA handle is opened once and kept between calls.
 */
#include "ai_transport/url.h"

#include "common/chars.h"
#include "lib/base/percent_decode.h"

#include <unicode/uidna.h>

#include <array>
#include <cstring>
#include <memory>

namespace mq::ai {
namespace {

using parsel::ascii_lower;
using parsel::hex_digit_value;
using parsel::is_ascii_digit;
using parsel::is_ascii_hex_digit;
using parsel::is_ascii_letter;

// Compares exactly, so the scheme must already be in lower case. For these schemes a backslash
// counts as a slash, and a host goes through the domain rules instead of being merely escaped.
bool is_special_scheme(std::string_view s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

enum class EncodeSet { C0, Fragment, Query, Path, PathSegment, SpecialPathSegment };

// The tests run from the smallest set to the largest, and each early return ends one set, so their
// order matters. The backtick is the exception to the nesting: Fragment has it, Query does not,
// and Path adds it again.
bool in_set(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  if (set == EncodeSet::C0) return false;
  if (c == ' ' || c == '"' || c == '<' || c == '>') return true;
  if (set == EncodeSet::Fragment) return c == '`';
  if (c == '#') return true;
  if (set == EncodeSet::Query) return false;
  if (c == '?' || c == '`' || c == '{' || c == '}') return true;
  if (set == EncodeSet::Path) return false;
  if (c == '/' || c == '%') return true;
  return set == EncodeSet::SpecialPathSegment && c == '\\';
}

// Works byte by byte, so a UTF-8 "é" (C3 A9) becomes "%C3%A9". Only the two segment sets escape
// "%"; with the others an escape already in the text stays as it is and is not encoded twice.
void percent_encode(std::string& out, std::string_view text, EncodeSet set) {
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (in_set(c, set)) {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
}

bool forbidden_host(unsigned char c) {
  switch (c) {
    case 0:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|': return true;
    default: return false;
  }
}

// Applied after decoding and IDNA. A "%" still present then is refused, not decoded a second time.
bool forbidden_domain(unsigned char c) { return forbidden_host(c) || c < 0x20 || c == '%' || c == 0x7F; }

// An IPv4 number part: decimal, 0x hex or leading-zero octal.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  // An empty part is an error, which rejects "1..2". The check after the prefix is removed
  // differs: a bare "0x" counts as 0.
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : part) {
    int d;
    if (radix == 16 && is_ascii_hex_digit(c))
      d = hex_digit_value(c);
    else if (radix == 10 && is_ascii_digit(c))
      d = c - '0';
    else if (radix == 8 && c >= '0' && c <= '7')
      d = c - '0';
    else
      return std::nullopt;
    value = value * radix + d;
    if (value > 0xFFFFFFFFFFull) value = 0xFFFFFFFFFFull;  // saturates: far past any valid part
  }
  return value;
}

// Returns at least one part, even for empty input, so callers may use back() straight away. The
// parts are views into s and must not outlive it.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// Decides whether a domain must be an IPv4 address; one trailing dot is ignored. All-digit labels
// count even when they are no valid number: "a.09" gives true here, and parse_ipv4 then refuses
// it, so it cannot pass as a name.
bool ends_in_number(std::string_view domain) {
  auto parts = split(domain, '.');
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') && ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view domain) {
  auto parts = split(domain, '.');
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (auto p : parts) {
    auto n = ipv4_number(p);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::nullopt;
  const std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int i = 3; i >= 0; --i) {
    out += std::to_string((address >> (8 * i)) & 255);
    if (i) out.push_back('.');
  }
  return out;
}

// Takes the text without its brackets. piece is the next slot of address to fill, and compress is
// the slot just after the "::", or -1 while none was seen. The "::" itself uses up one slot, so it
// stands for at least one zero piece.
std::optional<std::string> parse_ipv6(std::string_view in) {
  std::array<std::uint16_t, 8> address{};
  int piece = 0;
  int compress = -1;
  std::size_t p = 0;
  auto at = [&](std::size_t i) -> char { return i < in.size() ? in[i] : '\0'; };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (p < in.size()) {
    // Text remains but all eight slots are taken; going on would write past the array.
    if (piece == 8) return std::nullopt;
    if (at(p) == ':') {
      // A second "::" would leave it open how many zeros each one stands for.
      if (compress != -1) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && p < in.size() && is_ascii_hex_digit(at(p))) {
      value = value * 16 + hex_digit_value(at(p));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return std::nullopt;
      // The digits just read as hex were the first decimal number of an embedded IPv4 address, so
      // step back and read them again. That address needs two slots, hence the limit of 6 on
      // piece.
      p -= length;
      if (piece > 6) return std::nullopt;
      int seen = 0;
      while (p < in.size()) {
        int v4 = -1;
        if (seen > 0) {
          if (at(p) == '.' && seen < 4)
            ++p;
          else
            return std::nullopt;
        }
        if (!is_ascii_digit(at(p))) return std::nullopt;
        while (is_ascii_digit(at(p))) {
          const int n = at(p) - '0';
          if (v4 == -1)
            v4 = n;
          else if (v4 == 0)
            return std::nullopt;
          else
            v4 = v4 * 10 + n;
          if (v4 > 255) return std::nullopt;
          ++p;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + v4);
        ++seen;
        if (seen == 2 || seen == 4) ++piece;
      }
      if (seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single colon at the end, as in "1:2:", has no piece after it. "1::" gets through because
      // its second colon is still unread here.
      if (p >= in.size()) return std::nullopt;
    } else if (p < in.size()) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress != -1) {
    // Moves the pieces written after the "::" to the end, last one first, and leaves zeros in
    // between. For "1::2" compress is 2 and piece is 3, so one swap takes the 2 from slot 2 to
    // slot 7.
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  // The first longest run of two or more zero pieces is written "::".
  int best = -1, best_len = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    // The strict comparison keeps the first of two equally long runs, and best_len starting at 1
    // leaves a single zero written as "0".
    if (j - i > best_len) {
      best = i;
      best_len = j - i;
    }
    i = j;
  }
  std::string out = "[";
  static const char* hex = "0123456789abcdef";
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (i == best) {
      // Past the start, the piece before has already written one colon, so one more completes the
      // "::". The rest of the run is then skipped through ignore0.
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    std::string h;
    unsigned v = address[i];
    do {
      h.insert(h.begin(), hex[v & 15]);
      v >>= 4;
    } while (v);
    out += h;
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
  return out;
}

std::optional<std::string> domain_to_ascii(const std::string& domain) {
  UErrorCode status = U_ZERO_ERROR;
  // Opened on the first call and shared by later ones. If opening fails, the null pointer stays
  // too, and each later call returns none.
  static const UIDNA* idna = uidna_openUTS46(
      UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
      &status);
  if (!idna) return std::nullopt;
  status = U_ZERO_ERROR;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  std::string out(domain.size() * 4 + 64, '\0');
  int32_t n = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                     static_cast<int32_t>(out.size()), &info, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    // On overflow ICU returns the length it needs, so the second attempt has room. status and info
    // must be reset first, because ICU does nothing when it is given a failed status.
    out.assign(static_cast<std::size_t>(n) + 1, '\0');
    status = U_ZERO_ERROR;
    info = UIDNA_INFO_INITIALIZER;
    n = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                               static_cast<int32_t>(out.size()), &info, &status);
  }
  if (U_FAILURE(status)) return std::nullopt;
  // The URL Standard leaves hyphen placement and DNS lengths unchecked.
  const uint32_t ignored = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4 |
                           UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
  if (info.errors & ~ignored) return std::nullopt;
  // Cuts the buffer to the length written; the NUL padding left behind it would otherwise count as
  // part of the host.
  out.resize(static_cast<std::size_t>(n));
  if (out.empty()) return std::nullopt;
  return out;
}

// Brackets mean IPv6 under any scheme. For schemes that are not special the host is opaque: it may
// be empty, keeps its case and is only escaped.
std::optional<std::string> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']') return std::nullopt;
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  if (!special) {
    for (unsigned char c : input)
      if (forbidden_host(c)) return std::nullopt;
    std::string out;
    percent_encode(out, input, EncodeSet::C0);
    return out;
  }
  if (input.empty()) return std::nullopt;
  // A malformed escape, a NUL or bytes that are not UTF-8 could never make a
  // valid domain, so the strict decoder's refusal is the host's.
  const std::optional<std::string> decoded = percent_decode(input);
  if (!decoded) return std::nullopt;
  auto ascii = domain_to_ascii(*decoded);
  if (!ascii) return std::nullopt;
  for (unsigned char c : *ascii)
    if (forbidden_domain(c)) return std::nullopt;
  // Must look at the IDNA result and not at the input, since the mapping turns full-width digits
  // and dots into ASCII ones.
  if (ends_in_number(*ascii)) return parse_ipv4(*ascii);
  return ascii;
}

// The segment compared here is already encoded. The Path set leaves "%" alone, so "%2e" arrives as
// it was written.
bool single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }
bool double_dot(std::string_view s) {
  if (s.size() == 2) return s == "..";
  if (s.size() == 4) return ascii_lower(s[1]) == '2' && (s == ".%2e" || s == ".%2E" || s == "%2e." || s == "%2E.");
  if (s.size() == 6) {
    std::string l;
    for (char c : s) l.push_back(ascii_lower(c));
    return l == "%2e%2e";
  }
  return false;
}

void parse_path_into(std::vector<std::string>& path, std::string_view text, bool special) {
  // The leading separator belongs to the path start, not to a segment.
  if (!text.empty() && (text.front() == '/' || (special && text.front() == '\\'))) text.remove_prefix(1);
  std::string buffer;
  for (std::size_t i = 0;; ++i) {
    const bool end = i == text.size();
    const char c = end ? '\0' : text[i];
    if (end || c == '/' || (special && c == '\\')) {
      if (double_dot(buffer)) {
        // A ".." at the root has nothing to remove and is dropped.
        if (!path.empty()) path.pop_back();
        // A dot segment at the end names a directory, so an empty segment follows to keep the
        // closing slash: "/a/.." gives "/", and "/a/." gives "/a/".
        if (end) path.emplace_back();
      } else if (single_dot(buffer)) {
        if (end) path.emplace_back();
      } else {
        path.push_back(buffer);
      }
      buffer.clear();
      if (end) break;
    } else {
      percent_encode(buffer, std::string_view(&text[i], 1), EncodeSet::Path);
    }
  }
}

}  // namespace

bool Url::special() const { return is_special_scheme(scheme); }

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

std::string Url::origin() const {
  if (!host) return {};
  std::string out = scheme + "://" + *host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

std::string Url::path_text() const {
  if (opaque_path) return opaque;
  std::string out;
  for (const auto& segment : path) out += "/" + segment;
  return out;
}

std::vector<std::string> parse_path(std::string_view text, bool special) {
  std::vector<std::string> path;
  parse_path_into(path, text, special);
  return path;
}

// Escapes "%" as well, so pass the raw segment: "a/b" becomes "a%2Fb", while an already encoded
// "a%2Fb" would become "a%252Fb".
std::string encode_path_segment(std::string_view segment, bool special) {
  std::string out;
  percent_encode(out, segment, special ? EncodeSet::SpecialPathSegment : EncodeSet::PathSegment);
  return out;
}

std::optional<Url> parse_url(std::string_view raw) {
  // Leading and trailing C0 controls and spaces go; tabs and newlines anywhere.
  while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
  std::string input;
  for (char c : raw)
    if (c != '\t' && c != '\n' && c != '\r') input.push_back(c);

  Url url;
  std::size_t p = 0;
  if (input.empty() || !is_ascii_letter(input[0])) return std::nullopt;
  while (p < input.size() && (is_ascii_letter(input[p]) || is_ascii_digit(input[p]) || input[p] == '+' ||
                              input[p] == '-' || input[p] == '.'))
    url.scheme.push_back(ascii_lower(input[p++]));
  if (p >= input.size() || input[p] != ':') return std::nullopt;
  ++p;
  // Valid only now that the whole scheme has been collected.
  const bool special = url.special();
  std::string_view rest(input);
  rest.remove_prefix(p);

  auto is_slash = [&](char c) { return c == '/' || (special && c == '\\'); };
  bool has_authority = false;
  if (url.scheme == "file") {
    if (rest.size() >= 2 && is_slash(rest[0]) && is_slash(rest[1])) {
      rest.remove_prefix(2);
      has_authority = true;
    }
  } else if (special) {
    while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);
    has_authority = true;
  } else if (rest.size() >= 2 && rest[0] == '/' && rest[1] == '/') {
    rest.remove_prefix(2);
    has_authority = true;
  }

  if (has_authority) {
    std::size_t end = 0;
    while (end < rest.size() && !is_slash(rest[end]) && rest[end] != '?' && rest[end] != '#') ++end;
    std::string_view authority = rest.substr(0, end);
    rest.remove_prefix(end);
    if (url.scheme != "file") {
      // The last "@" ends the user information, so "u@v@h" has the host "h".
      const std::size_t at = authority.rfind('@');
      if (at != std::string_view::npos) {
        std::string_view userinfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
        const std::size_t colon = userinfo.find(':');
        const std::string_view user = userinfo.substr(0, colon);
        const std::string_view pass = colon == std::string_view::npos ? std::string_view() : userinfo.substr(colon + 1);
        url.has_credentials = !user.empty() || !pass.empty();
        if (authority.empty()) return std::nullopt;
      }
      // The port's colon is the last one outside brackets.
      std::size_t colon = std::string_view::npos;
      bool in_brackets = false;
      for (std::size_t i = 0; i < authority.size(); ++i) {
        if (authority[i] == '[')
          in_brackets = true;
        else if (authority[i] == ']')
          in_brackets = false;
        else if (authority[i] == ':' && !in_brackets) {
          // Colons inside brackets belong to an IPv6 address. The scan stops at the first one
          // outside them, so "h:1:2" gives the port text "1:2", which the digit check refuses.
          colon = i;
          break;
        }
      }
      std::string_view host_text = authority.substr(0, colon);
      if (colon != std::string_view::npos) {
        std::string_view port_text = authority.substr(colon + 1);
        if (host_text.empty()) return std::nullopt;
        if (!port_text.empty()) {
          std::uint32_t port = 0;
          for (char c : port_text) {
            if (!is_ascii_digit(c)) return std::nullopt;
            port = port * 10 + (c - '0');
            // Checked after each digit, so port cannot overflow however long the text is; leading
            // zeros do no harm.
            if (port > 65535) return std::nullopt;
          }
          if (default_port(url.scheme) != port) url.port = static_cast<std::uint16_t>(port);
        }
      }
      if (special && host_text.empty()) return std::nullopt;
      auto host = parse_host(host_text, special);
      if (!host) return std::nullopt;
      url.host = std::move(*host);
    } else {
      if (authority.empty()) {
        url.host = "";
      } else {
        auto host = parse_host(authority, true);
        if (!host) return std::nullopt;
        url.host = *host == "localhost" ? "" : std::move(*host);
      }
    }
  } else if (url.scheme == "file") {
    url.host = "";
  }

  // Whichever of "?" and "#" comes first ends the path, so "#a?b" is a fragment and no query.
  const std::size_t path_end = rest.find_first_of("?#");
  std::string_view path_text = rest.substr(0, path_end);
  rest.remove_prefix(path_end == std::string_view::npos ? rest.size() : path_end);
  if (!special && !has_authority && (path_text.empty() || path_text.front() != '/')) {
    url.opaque_path = true;
    percent_encode(url.opaque, path_text, EncodeSet::C0);
  } else if (special || !path_text.empty()) {
    parse_path_into(url.path, path_text, special);
  }
  if (!rest.empty() && rest.front() == '?') {
    url.has_query = true;
    const std::size_t hash = rest.find('#');
    rest.remove_prefix(hash == std::string_view::npos ? rest.size() : hash);
  }
  if (!rest.empty() && rest.front() == '#') url.has_fragment = true;
  return url;
}

}  // namespace mq::ai
