/*
 * Parses version text into three numbers and a list of prerelease identifiers, and orders two such
 * values number by number, then identifier by identifier. Text that does not fit gives an empty
 * result, which is_newer_release treats as not newer.
 */
#include "lib/update/version_order.h"

#include <charconv>

namespace mq::update {
namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Refuses leading zeros, so "0" passes and "01" does not. from_chars reports a value too large for
// the type, so it is rejected and does not wrap.
std::optional<unsigned long long> number(std::string_view s) {
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  unsigned long long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ReleaseVersion> parse_release_version(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  // Build metadata is cut before the search for a dash, so the dash in "1.2.3+a-b" does not start
  // a prerelease.
  if (auto plus = text.find('+'); plus != std::string_view::npos) text = text.substr(0, plus);
  std::string_view pre;
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    pre = text.substr(dash + 1);
    text = text.substr(0, dash);
    if (pre.empty()) return std::nullopt;
  }
  ReleaseVersion v;
  unsigned long long* parts[3] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    auto dot = text.find('.');
    std::string_view piece = i < 2 ? text.substr(0, dot) : text;
    if (i < 2 && dot == std::string_view::npos) return std::nullopt;
    auto n = number(piece);
    if (!n) return std::nullopt;
    *parts[i] = *n;
    if (i < 2) text.remove_prefix(dot + 1);
  }
  while (!pre.empty()) {
    auto dot = pre.find('.');
    std::string_view id = pre.substr(0, dot);
    if (id.empty()) return std::nullopt;
    for (char c : id) {
      bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!ok) return std::nullopt;
    }
    v.prerelease.emplace_back(id);
    if (dot == std::string_view::npos) break;
    pre.remove_prefix(dot + 1);
    // Catches a trailing dot, as in "1.0.0-rc."; the loop would otherwise just end and accept it.
    if (pre.empty()) return std::nullopt;
  }
  return v;
}

int compare_release_versions(const ReleaseVersion& a, const ReleaseVersion& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // A release orders after every prerelease of the same numbers.
  if (a.prerelease.empty() || b.prerelease.empty())
    return a.prerelease.empty() == b.prerelease.empty() ? 0 : (a.prerelease.empty() ? 1 : -1);
  for (std::size_t i = 0; i < a.prerelease.size() && i < b.prerelease.size(); ++i) {
    const std::string& x = a.prerelease[i];
    const std::string& y = b.prerelease[i];
    const bool xn = all_digits(x), yn = all_digits(y);
    if (xn && yn) {
      // Comparing the digits as text leaves no number to overflow: 9 orders before 10 because it
      // is shorter, and 10 before 11 by its characters.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (x != y) return x < y ? -1 : 1;
    } else if (xn != yn) {
      return xn ? -1 : 1;  // numeric identifiers order first
    } else if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  // All shared identifiers are equal here, so the shorter list orders first: 1.0.0-rc comes before
  // 1.0.0-rc.1.
  if (a.prerelease.size() == b.prerelease.size()) return 0;
  return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

bool is_newer_release(std::string_view offered, std::string_view running) {
  auto o = parse_release_version(offered);
  auto r = parse_release_version(running);
  return o && r && compare_release_versions(*o, *r) > 0;
}

}  // namespace mq::update
