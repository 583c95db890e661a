/*
 * Turns a request path into a finished response: body, content type and, for HTML pages, a
 * security policy. answer_asset_request reduces the path to a table key, decompresses that entry,
 * swaps the nonce placeholders for fresh numbers and hands those numbers to policy_for_page, so
 * page and policy carry the same values. Filling has to come before the policy is built, because
 * it is what yields the nonces. Failures derived from std::exception become a 500 response instead
 * of reaching the caller.
 */
#include "lib/page_assets/asset_request.h"

#include <cstdint>
#include <random>
#include <vector>

#include "common/chars.h"
#include "lib/base/percent_decode.h"

namespace mq::page_assets {
namespace {

// Placeholders a page may carry for per-response nonces.
constexpr std::string_view kScriptNoncePlaceholder = "__MOSSQUILL_SCRIPT_NONCE__";
constexpr std::string_view kStyleNoncePlaceholder = "__MOSSQUILL_STYLE_NONCE__";

std::string fresh_nonce() {
  // Drawn from the system's source each time: a generator kept per thread
  // would be set up in every thread the program starts.
  std::random_device device;
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined. The first draw
  // fills the upper half, the second the lower, and the result is written in decimal.
  return std::to_string((std::uint64_t(device()) << 32) ^ device());
}

// Replaces every placeholder in `page` by a fresh number, collecting them.
void fill_nonces(std::string& page, std::string_view placeholder, std::vector<std::string>& nonces) {
  for (size_t at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at)) {
    std::string nonce = fresh_nonce();
    page.replace(at, placeholder.size(), nonce);
    // Resumes behind the inserted number, so the search does not rescan it. Each occurrence gets
    // its own nonce, and the policy must list them all.
    at += nonce.size();
    nonces.push_back(std::move(nonce));
  }
}

}  // namespace

// Splits the policy into directives, appends the page's sources and joins them again in their old
// order. With "default-src 'self'", script nonce 5 and one hash 'sha256-x', the result is
// "default-src 'self'; script-src 'self' 'nonce-5' 'sha256-x';".
std::string policy_for_page(std::string_view policy, const std::vector<std::string>& hashes,
                            const std::vector<std::string>& script_nonces,
                            const std::vector<std::string>& style_nonces) {
  struct Directive {
    std::string name;
    std::string sources;
  };
  std::vector<Directive> directives;
  size_t start = 0;
  // With <= an empty policy or one ending in ';' takes one more round with an empty part, which is
  // skipped; start then passes the size and the loop ends.
  while (start <= policy.size()) {
    size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    std::string_view part = parsel::trim_ascii_space(policy.substr(start, end - start));
    if (!part.empty()) {
      const size_t space = part.find_first_of(" \t");
      Directive d;
      d.name = std::string(part.substr(0, space));
      if (space != std::string_view::npos) d.sources = std::string(parsel::trim_ascii_space(part.substr(space)));
      directives.push_back(std::move(d));
    }
    start = end + 1;
  }
  // Finds a directive by exact name or appends an empty one. Appending can move the vector's
  // storage, so a reference from an earlier call must not be used after the next call; each block
  // below fetches its own.
  const auto directive = [&](std::string_view name) -> Directive& {
    for (Directive& d : directives)
      if (d.name == name) return d;
    directives.push_back({std::string(name), {}});
    return directives.back();
  };
  const auto add = [](Directive& d, std::string_view source) {
    if (!d.sources.empty()) d.sources += ' ';
    d.sources += source;
  };
  // The added spaces at both ends let one search match 'self' as a whole source, even in first or
  // last place.
  const auto has_self = [](const Directive& d) {
    return (" " + d.sources + " ").find(" 'self' ") != std::string::npos;
  };
  if (!script_nonces.empty()) {
    Directive& script = directive("script-src");
    for (const std::string& n : script_nonces) add(script, "'nonce-" + n + "'");
  }
  if (!style_nonces.empty()) {
    Directive& style = directive("style-src");
    for (const std::string& n : style_nonces) add(style, "'nonce-" + n + "'");
  }
  if (!hashes.empty()) {
    Directive& script = directive("script-src");
    if (!has_self(script)) script.sources = script.sources.empty() ? "'self'" : "'self' " + script.sources;
    for (const std::string& h : hashes) add(script, h);
  }
  std::string out;
  for (const Directive& d : directives) {
    out += d.name;
    if (!d.sources.empty()) {
      out += ' ';
      out += d.sources;
    }
    out += ';';
    out += ' ';
  }
  // Drops only the last space; the closing ';' stays. With no directives the result stays empty,
  // which the response treats as no policy header.
  if (!out.empty()) out.pop_back();
  return out;
}

// Leading bytes win over the key, so a PNG stored under a .js key is still image/png. Content
// shorter than a signature simply fails to match it, and a key with none of the listed endings
// gets text/html.
std::string asset_content_type(std::string_view key, std::string_view bytes) {
  const auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
  if (starts("\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts("\xFF\xD8\xFF")) return "image/jpeg";
  if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
  if (starts("wOFF")) return "font/woff";
  if (starts("wOF2")) return "font/woff2";
  if (key.ends_with(".js") || key.ends_with(".mjs")) return "text/javascript";
  if (key.ends_with(".css")) return "text/css";
  if (key.ends_with(".svg")) return "image/svg+xml";
  if (key.ends_with(".json")) return "application/json";
  return "text/html";
}

AssetResponse answer_asset_request(const AssetTable& table, std::string_view path, std::string_view policy) {
  AssetResponse response;
  try {
    // Cut before decoding, so that only a literal '?' or '#' ends the path, not an escaped one.
    const size_t cut = path.find_first_of("?#");
    if (cut != std::string_view::npos) path = path.substr(0, cut);
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const std::optional<std::string> path_text = percent_decode_request_path(path);
    if (!path_text) {
      // Not a path of the page: no fallback to the main page for it.
      response.status = 400;
      response.content_type = "text/plain";
      response.body = "invalid asset path";
      return response;
    }
    const std::string& decoded = *path_text;
    std::string relative;
    if (decoded.empty())
      relative = "index.html";
    else
      relative = decoded.front() == '/' ? decoded.substr(1) : decoded;

    // Tried in order, first hit wins. "/docs/?x=1" has become "docs" here and tries "/docs",
    // "/docs.html", "/docs/index.html", then the main page.
    const std::string candidates[] = {"/" + relative, "/" + relative + ".html", "/" + relative + "/index.html",
                                      "/index.html"};
    const AssetRecord* found = nullptr;
    for (const std::string& key : candidates) {
      if ((found = find_asset(table, key)) != nullptr) break;
    }
    // Reached only when the table lacks "/index.html" too.
    if (found == nullptr) {
      response.status = 500;
      response.content_type = "text/plain";
      response.body = "asset not found: " + decoded;
      return response;
    }
    std::optional<std::string> bytes = get_asset(table, found->key);
    // The optional holds a value here: found->key came from the same lookup in the same table.
    response.body = std::move(*bytes);
    if (found->key.ends_with(".html")) {
      std::vector<std::string> script_nonces;
      std::vector<std::string> style_nonces;
      fill_nonces(response.body, kScriptNoncePlaceholder, script_nonces);
      fill_nonces(response.body, kStyleNoncePlaceholder, style_nonces);
      response.content_security_policy =
          policy_for_page(policy, hashes_for_page(table, found->key), script_nonces, style_nonces);
    }
    // Uses the key that was found, not the requested path: a missing "/x.js" answered with the
    // main page is sent as text/html.
    response.content_type = asset_content_type(found->key, response.body);
  } catch (const std::exception& error) {
    // A step may throw after body or policy were set, so the half-built response is discarded
    // first.
    response = AssetResponse{};
    response.status = 500;
    response.content_type = "text/plain";
    response.body = error.what();
  }
  return response;
}

}  // namespace mq::page_assets
