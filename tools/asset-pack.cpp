// Build-time packer of the page: turns the front-end build folder (plus a few
// named extra files) into the program's asset table. Writes two files: the
// compressed blob, embedded as bytes, and a C++ source with the records, the
// perfect-hash index and the script hashes of the security policy.
//
//   asset-pack --dist DIR [--extra KEY=FILE]... --blob OUT --source OUT.cpp --symbol NAME
//
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/page_assets/asset_hash.h"
#include "common/chars.h"
#include "common/driver_io.h"
#include "lib/base/sha256.h"

namespace fs = std::filesystem;
using mq::page_assets::asset_key_hash;

namespace {

struct Entry {
  std::string key;
  std::string bytes;
  std::string compressed;
  std::uint64_t offset = 0;
};

// A file that opens but fails part way (a folder) is an error, not an empty
// asset in the table.
std::string read_file(const fs::path& path) {
  std::optional<std::string> bytes = parsel::read_whole_file(path.string());
  if (!bytes) throw std::runtime_error("cannot read " + path.string());
  return std::move(*bytes);
}

void write_file(const fs::path& path, const std::string& content) {
  const fs::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();  // the last bytes are written here, and may fail here
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  fs::rename(temp, path);
}

bool already_compressed(const std::string& key) {
  for (const char* ext : {".woff", ".woff2", ".png", ".jpg", ".jpeg", ".gif", ".webp"})
    if (key.ends_with(ext)) return true;
  return false;
}

std::string brotli(const std::string& bytes, const std::string& key) {
  size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  if (size == 0) size = bytes.size() + 1024;
  std::string out(size, '\0');
  const int quality = already_compressed(key) ? 5 : BROTLI_MAX_QUALITY;
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data())))
    throw std::runtime_error("brotli failed on " + key);
  out.resize(size);
  return out;
}

// "'sha256-" + Base64(SHA-256(text with CR LF as LF)) + "'"
std::string csp_hash(const std::string& text) {
  std::string normalised;
  normalised.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    normalised += text[i];
  }
  const mq::Sha256Digest digest = mq::sha256(normalised);
  unsigned char b64[4 * ((digest.size() + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(b64, digest.data(), static_cast<int>(digest.size()));
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64), static_cast<size_t>(n)) + "'";
}

std::string lower(std::string s) {
  for (char& c : s) c = parsel::ascii_lower(c);
  return s;
}

// Hashes of the scripts written inline in an HTML page (script elements
// without a src attribute).
std::vector<std::string> inline_script_hashes(const std::string& html) {
  std::vector<std::string> hashes;
  const std::string folded = lower(html);
  size_t at = 0;
  while ((at = folded.find("<script", at)) != std::string::npos) {
    const size_t tag_end = folded.find('>', at);
    if (tag_end == std::string::npos) break;
    const std::string tag = folded.substr(at, tag_end - at);
    const size_t close = folded.find("</script", tag_end);
    if (close == std::string::npos) break;
    const bool has_src = tag.find(" src=") != std::string::npos || tag.find("\tsrc=") != std::string::npos ||
                         tag.find("\nsrc=") != std::string::npos;
    if (!has_src) {
      const std::string body = html.substr(tag_end + 1, close - tag_end - 1);
      if (!body.empty()) hashes.push_back(csp_hash(body));
    }
    at = close;
  }
  return hashes;
}

// A C++ string literal with every byte that is not plainly printable escaped
// as three octal digits (octal escapes stop after three digits, unlike hex).
std::string literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

struct Index {
  std::vector<std::uint32_t> bucket_seeds;
  std::vector<std::uint32_t> slots;
};

// Hash and displace: keys are grouped into buckets by one hash; each bucket,
// largest first, searches a seed that sends all its keys to free slots.
Index build_index(const std::vector<Entry>& entries) {
  const size_t n = entries.size();
  Index index;
  const size_t bucket_count = std::max<size_t>(1, (n + 3) / 4);
  const size_t slot_count = std::max<size_t>(1, n + n / 4 + 1);
  index.bucket_seeds.assign(bucket_count, 0);
  index.slots.assign(slot_count, 0xFFFFFFFFu);
  std::vector<std::vector<std::uint32_t>> buckets(bucket_count);
  for (std::uint32_t i = 0; i < n; ++i) buckets[asset_key_hash(entries[i].key, 0) % bucket_count].push_back(i);
  std::vector<size_t> order(bucket_count);
  for (size_t b = 0; b < bucket_count; ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return buckets[a].size() > buckets[b].size(); });
  for (size_t b : order) {
    if (buckets[b].empty()) continue;
    bool placed = false;
    for (std::uint32_t seed = 1; seed < 10'000'000 && !placed; ++seed) {
      std::vector<size_t> taken;
      bool ok = true;
      for (std::uint32_t i : buckets[b]) {
        const size_t slot = asset_key_hash(entries[i].key, seed) % slot_count;
        if (index.slots[slot] != 0xFFFFFFFFu || std::find(taken.begin(), taken.end(), slot) != taken.end()) {
          ok = false;
          break;
        }
        taken.push_back(slot);
      }
      if (!ok) continue;
      for (size_t k = 0; k < taken.size(); ++k) index.slots[taken[k]] = buckets[b][k];
      index.bucket_seeds[b] = seed;
      placed = true;
    }
    if (!placed) throw std::runtime_error("no perfect hash found for the asset keys");
  }
  return index;
}

template <typename T>
std::string number_list(const std::vector<T>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    out += std::to_string(values[i]);
    out += (i + 1) % 16 == 0 ? ",\n    " : ", ";
  }
  return out;
}

std::string generate_source(const std::vector<Entry>& entries, const Index& index,
                            const std::vector<std::string>& script_hashes,
                            const std::map<std::string, std::vector<std::string>>& page_hashes,
                            const std::string& symbol, std::uint64_t blob_size) {
  std::ostringstream out;
  out << "// Generated by tools/asset-pack from the page build. Do not edit.\n"
      << "#include \"lib/page_assets/asset_table.h\"\n\n"
      << "extern \"C\" const unsigned char " << symbol << "[];\n\n"
      << "namespace mq::page_assets {\nnamespace {\n\n"
      << "using namespace std::string_view_literals;\n\n"
      << "const AssetRecord kRecords[] = {\n";
  for (const Entry& e : entries)
    out << "    {" << literal(e.key) << "sv, " << e.offset << "u, " << e.compressed.size() << "u, " << e.bytes.size()
        << "u},\n";
  if (entries.empty()) out << "    {\"\"sv, 0u, 0u, 0u},\n";
  out << "};\n\nconst std::uint32_t kBucketSeeds[] = {\n    " << number_list(index.bucket_seeds)
      << "\n};\n\nconst std::uint32_t kSlots[] = {\n    " << number_list(index.slots) << "\n};\n\n"
      << "const std::string_view kScriptHashes[] = {\n";
  for (const std::string& h : script_hashes) out << "    " << literal(h) << "sv,\n";
  if (script_hashes.empty()) out << "    \"\"sv,\n";
  out << "};\n\n";
  size_t page_number = 0;
  for (const auto& [page, hashes] : page_hashes) {
    out << "const std::string_view kPage" << page_number++ << "[] = {";
    for (const std::string& h : hashes) out << literal(h) << "sv, ";
    if (hashes.empty()) out << "\"\"sv";
    out << "};\n";
  }
  out << "\nconst PageHashes kPages[] = {\n";
  page_number = 0;
  for (const auto& [page, hashes] : page_hashes) {
    out << "    {" << literal(page) << "sv, std::span<const std::string_view>(kPage" << page_number++ << ", "
        << hashes.size() << ")},\n";
  }
  if (page_hashes.empty()) out << "    {\"\"sv, {}},\n";
  out << "};\n\n}  // namespace\n\n"
      << "const AssetTable& embedded_asset_table() {\n"
      << "  static const AssetTable table{\n"
      << "      std::span<const AssetRecord>(kRecords, " << entries.size() << "),\n"
      << "      kBucketSeeds, kSlots, " << symbol << ", " << blob_size << "u,\n"
      << "      std::span<const std::string_view>(kScriptHashes, " << script_hashes.size() << "),\n"
      << "      std::span<const PageHashes>(kPages, " << page_hashes.size() << ")};\n"
      << "  return table;\n}\n\n}  // namespace mq::page_assets\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    fs::path dist, blob_path, source_path;
    std::string symbol = "mq_page_asset_blob";
    std::vector<std::pair<std::string, fs::path>> extras;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      const auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
        return argv[++i];
      };
      if (arg == "--dist")
        dist = value();
      else if (arg == "--blob")
        blob_path = value();
      else if (arg == "--source")
        source_path = value();
      else if (arg == "--symbol")
        symbol = value();
      else if (arg == "--extra") {
        const std::string spec = value();
        const size_t eq = spec.find('=');
        if (eq == std::string::npos) throw std::runtime_error("--extra needs KEY=FILE");
        extras.emplace_back(spec.substr(0, eq), spec.substr(eq + 1));
      } else {
        throw std::runtime_error("unknown argument " + arg);
      }
    }
    if (dist.empty() || blob_path.empty() || source_path.empty())
      throw std::runtime_error("usage: asset-pack --dist DIR [--extra KEY=FILE]... --blob OUT --source OUT.cpp");
    if (!fs::is_directory(dist))
      throw std::runtime_error(dist.string() + " is missing; build the page first (npm run build)");
    if (!fs::exists(dist / "index.html"))
      throw std::runtime_error(dist.string() + " has no index.html; build the page first (npm run build)");

    std::map<std::string, fs::path> files;  // key order is the table's order
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(dist)) {
      if (!item.is_regular_file()) continue;
      files["/" + fs::relative(item.path(), dist).generic_string()] = item.path();
    }
    for (const auto& [key, path] : extras) files[key] = path;

    std::vector<Entry> entries;
    std::vector<std::string> script_hashes;
    std::map<std::string, std::vector<std::string>> page_hashes;
    std::string blob;
    for (const auto& [key, path] : files) {
      Entry e;
      e.key = key;
      e.bytes = read_file(path);
      e.compressed = brotli(e.bytes, key);
      e.offset = blob.size();
      blob += e.compressed;
      if (key.ends_with(".js")) script_hashes.push_back(csp_hash(e.bytes));
      if (key.ends_with(".html")) page_hashes[key] = inline_script_hashes(e.bytes);
      entries.push_back(std::move(e));
    }
    const Index index = build_index(entries);
    write_file(blob_path, blob);
    write_file(source_path, generate_source(entries, index, script_hashes, page_hashes, symbol, blob.size()));
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "asset-pack: " << error.what() << "\n";
    return 1;
  }
}
