// The embedded asset table and the answering of page requests from it.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <sstream>
#include <string>

#include "lib/page_assets/asset_request.h"
#include "lib/page_assets/asset_table.h"

namespace {

using namespace mq;
using namespace mq::page_assets;

// The base policy handed to the request tests. Its script-src holds only 'self', so anything more
// found there in a response was added while answering.
constexpr std::string_view kPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "connect-src 'self' ipc: http://ipc.localhost;";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which then fails the comparison with the packed copy.
std::string read_source_file(const std::string& relative) {
  std::ifstream in(std::string(MQ_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Computes the hash source a content security policy uses for a script: the SHA-256 digest in
// base64, inside 'sha256-…' with its single quotes. Each CR LF pair is reduced to LF first, so
// "a\r\nb" is hashed as "a\nb", while a CR on its own is kept.
std::string sha256_source(std::string text) {
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(lf.data(), lf.size(), digest, &n, EVP_sha256(), nullptr);
  // A 32-byte digest takes 44 base64 characters and a closing NUL, which fits. EVP_EncodeBlock
  // returns the length without the NUL.
  unsigned char b64[64];
  const int len = EVP_EncodeBlock(b64, digest, static_cast<int>(n));
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64), len) + "'";
}

const AssetTable& table() { return embedded_asset_table(); }

TEST(EmbeddedAssetTable, EveryKeyIsFoundAndNoVariantIs) {
  const auto keys = list_assets(table());
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(keys.empty());
  for (std::string_view key : keys) {
    const AssetRecord* record = find_asset(table(), key);
    ASSERT_NE(record, nullptr) << key;
    EXPECT_EQ(record->key, key);
    std::string upper(key);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Lookup is case-sensitive, so "/INDEX.HTML" must miss. The check is skipped for a key that
    // upper-casing leaves unchanged, because that is the key itself.
    if (upper != key) EXPECT_EQ(find_asset(table(), upper), nullptr) << upper;
    EXPECT_EQ(find_asset(table(), std::string(key) + " "), nullptr);
  }
  EXPECT_EQ(find_asset(table(), ""), nullptr);
  EXPECT_EQ(find_asset(table(), "/no-such-file.js"), nullptr);
}

TEST(EmbeddedAssetTable, DictionariesAreTheHunspellPairByteForByte) {
  const auto aff = get_asset(table(), "/dictionaries/en_US.aff");
  const auto dic = get_asset(table(), "/dictionaries/en_US.dic");
  ASSERT_TRUE(aff && dic);
  // The fixed sizes catch a changed dictionary package, which the byte comparison below would miss
  // if the packed copy changed along with it.
  EXPECT_EQ(aff->size(), 3086u);
  EXPECT_EQ(dic->size(), 551762u);
  EXPECT_EQ(*aff, read_source_file("node_modules/dictionary-en/index.aff"));
  EXPECT_EQ(*dic, read_source_file("node_modules/dictionary-en/index.dic"));
}

// Every script and stylesheet of the page build that a packed page names is
// packed with it.
TEST(EmbeddedAssetTable, PagesFindEveryFileTheyName) {
  for (const char* page : {"/index.html", "/sounding-board.html"}) {
    const auto bytes = get_asset(table(), page);
    ASSERT_TRUE(bytes) << page;
    EXPECT_NE(bytes->find("<html"), std::string::npos) << page;
    for (const std::string attribute : {"src=\"/assets/", "href=\"/assets/"}) {
      for (size_t at = bytes->find(attribute); at != std::string::npos; at = bytes->find(attribute, at + 1)) {
        // The slash is at offset 5 in src="/assets/ and 6 in href="/assets/, so start lands on the
        // first character of the path. The key then runs up to the closing quote and keeps its
        // leading slash, as table keys do.
        const size_t start = at + attribute.find('/');
        const std::string key = bytes->substr(start, bytes->find('"', start) - start);
        EXPECT_NE(find_asset(table(), key), nullptr) << page << " names " << key;
      }
    }
  }
}

// Recomputes each hash from the packed bytes and compares whole lists, so a missing, extra or
// reordered hash fails. The hashes cover all packed scripts, not just those the page names.
TEST(EmbeddedAssetTable, ScriptHashesAreTheDigestsOfEveryScriptInKeyOrder) {
  std::vector<std::string> expected;
  for (std::string_view key : list_assets(table()))
    if (key.ends_with(".js")) expected.push_back(sha256_source(*get_asset(table(), key)));
  const auto hashes = hashes_for_page(table(), "/index.html");
  EXPECT_EQ(hashes, expected);
}

// A requested path and the key of the entry whose bytes must come back.
struct PathCase {
  std::string path;
  std::string served_key;
};

class AssetRequestPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(AssetRequestPaths, ServeTheExpectedEntry) {
  const AssetResponse response = answer_asset_request(table(), GetParam().path, kPolicy);
  EXPECT_EQ(response.status, 200);
  // Comparing with the entry's bytes matters because falling back to the main page also gives
  // status 200.
  EXPECT_EQ(response.body, *get_asset(table(), GetParam().served_key)) << GetParam().path;
}

// The cases cover the empty path, an added ".html", a dropped trailing slash, percent decoding
// (%5F is "_") and a removed query and fragment. "/Index.html" reaches the main page in the same
// way as the missing script, by falling back, since lookup does not ignore case.
INSTANTIATE_TEST_SUITE_P(Paths, AssetRequestPaths,
                         ::testing::Values(PathCase{"/", "/index.html"}, PathCase{"", "/index.html"},
                                           PathCase{"/index.html", "/index.html"},
                                           PathCase{"/sounding-board", "/sounding-board.html"},
                                           PathCase{"/sounding-board.html/", "/sounding-board.html"},
                                           PathCase{"/dictionaries/en%5FUS.aff", "/dictionaries/en_US.aff"},
                                           PathCase{"/dictionaries/en_US.aff?v=1#x", "/dictionaries/en_US.aff"},
                                           PathCase{"/assets/missing-12345678.js", "/index.html"},
                                           PathCase{"/Index.html", "/index.html"}));

TEST(AssetRequest, HtmlCarriesThePolicyWithEveryScriptHashOthersNone) {
  const AssetResponse page = answer_asset_request(table(), "/", kPolicy);
  EXPECT_EQ(page.content_type, "text/html");
  std::string expected_script_src = "script-src 'self'";
  for (const std::string& h : hashes_for_page(table(), "/index.html")) expected_script_src += " " + h;
  // The closing semicolon makes this a check of the whole directive: 'self', then every hash in
  // table order, with nothing after them.
  EXPECT_NE(page.content_security_policy.find(expected_script_src + ";"), std::string::npos)
      << page.content_security_policy;
  EXPECT_NE(page.content_security_policy.find("connect-src 'self' ipc: http://ipc.localhost;"), std::string::npos);

  // Only HTML answers carry a policy; the dictionary here and each script below must come without
  // one.
  const AssetResponse dictionary = answer_asset_request(table(), "/dictionaries/en_US.dic", kPolicy);
  EXPECT_TRUE(dictionary.content_security_policy.empty());
  for (std::string_view key : list_assets(table())) {
    if (!key.ends_with(".js")) continue;
    const AssetResponse script = answer_asset_request(table(), key, kPolicy);
    EXPECT_EQ(script.content_type, "text/javascript") << key;
    EXPECT_TRUE(script.content_security_policy.empty()) << key;
  }
}

// The arguments after the policy are script hashes, script nonces and style nonces, as the second
// case shows.
TEST(AssetRequest, PolicyGainsSelfNoncesAndHashes) {
  // Adding a hash also puts 'self' first in a script-src that lacks it, and the existing source
  // stays between the two.
  EXPECT_EQ(policy_for_page("default-src 'self'; script-src https://x", {"'sha256-a'"}, {}, {}),
            "default-src 'self'; script-src 'self' https://x 'sha256-a';");
  // Missing directives are created. The new script-src gets 'self', then nonces, then hashes,
  // while the new style-src gets its nonce alone.
  EXPECT_EQ(policy_for_page("default-src 'self'", {"'sha256-a'"}, {"7"}, {"9"}),
            "default-src 'self'; script-src 'self' 'nonce-7' 'sha256-a'; style-src 'nonce-9';");
  // With nothing to add the policy keeps its sources, and its closing semicolon is not doubled.
  EXPECT_EQ(policy_for_page("script-src 'self';", {}, {}, {}), "script-src 'self';");
}

TEST(AssetRequest, ContentTypeFromBytesThenExtension) {
  struct Case {
    const char* key;
    std::string bytes;
    const char* type;
  } cases[] = {
      {"/logo.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest", "image/png"},
      {"/assets/a.woff2", "wOF2....", "font/woff2"},
      {"/assets/a.woff", "wOFF....", "font/woff"},
      {"/assets/a.bin", "wOF2....", "font/woff2"},
      {"/assets/a.js", "export {}", "text/javascript"},
      {"/assets/a.css", "body{}", "text/css"},
      {"/a.html", "<!doctype html>", "text/html"},
      {"/dictionaries/en_US.aff", "SET UTF-8", "text/html"},
  };
  // Known leading bytes win over the extension, so WOFF2 data named "a.bin" is still a font. When
  // neither is recognised, as with the ".aff" file, the type falls back to text/html.
  for (const Case& c : cases) EXPECT_EQ(asset_content_type(c.key, c.bytes), c.type) << c.key;
}

// A path that cannot name one entry is refused, not answered with the main page.
TEST(AssetRequest, MalformedPathsAreRefused) {
  // The paths fail for different reasons: bytes that are not UTF-8, including a cut sequence and
  // an encoded surrogate, broken percent escapes, a NUL, an encoded slash, and dot segments
  // whether plain or encoded.
  for (std::string_view path : {"/%ff%fe", "/%", "/%zz%4", "/%C3", "/%ED%A0%80", "/a%00.html", "/assets%2Findex.html",
                                "/%2E%2E/index.html", "/assets/../index.html", "/./index.html"}) {
    const AssetResponse response = answer_asset_request(table(), path, kPolicy);
    // A well-formed path with no entry gets the main page and status 200 instead, so the status is
    // what tells the two cases apart.
    EXPECT_EQ(response.status, 400) << path;
    EXPECT_EQ(response.content_type, "text/plain") << path;
    EXPECT_TRUE(response.content_security_policy.empty()) << path;
  }
}

}  // namespace
