#pragma once
// src/ai_transport: the AI destination, its key, and the requests sent to it.
//
// A URL parser for absolute URLs by the WHATWG URL Standard, as far as the
// AI destination needs it: scheme, credentials, host (domain names through
// IDNA, IPv4 in all its spellings, IPv6), port, path with dot segments, and
// whether a query or fragment was given. Relative references are not parsed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::ai {

struct Url {
  std::string scheme;                 // lower case, without ":"
  bool has_credentials = false;       // a non-empty user name or password
  std::optional<std::string> host;    // serialised; IPv6 in brackets; none for "mailto:x"
  std::optional<std::uint16_t> port;  // none when absent or the scheme's default
  bool opaque_path = false;           // "mailto:x": no path segments
  std::vector<std::string> path;      // percent-encoded segments
  std::string opaque;                 // the opaque path's text
  bool has_query = false;             // a "?" was given, even with nothing after it
  bool has_fragment = false;

  bool special() const;
  // "scheme://host[:port]"; empty without a host.
  std::string origin() const;
  // "/a/b" (the opaque text for an opaque path).
  std::string path_text() const;
};

// None when the text is not a valid absolute URL.
std::optional<Url> parse_url(std::string_view text);

// The scheme's default port (80, 443, 21); none for other schemes.
std::optional<std::uint16_t> default_port(std::string_view scheme);

// A path given as text ("/v1/models"), split and normalised as the parser does.
std::vector<std::string> parse_path(std::string_view path, bool special);

// One path segment, percent-encoded so that it stays one segment ("/" and "%" too).
std::string encode_path_segment(std::string_view segment, bool special);

}  // namespace mq::ai
