// src/lib/page_assets: the page itself (web/dist), packed into the program and
// served to the web view. The writing folder's images are src/assets.
//
// The page's files, compiled into the program at build time: every entry is
// one complete Brotli stream, found through a perfect-hash index (one probe).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mq {

struct AssetRecord {
  std::string_view key;  // "/" + path below the front-end folder
  std::uint64_t offset;  // into the compressed blob
  std::uint64_t compressed_size;
  std::uint64_t size;  // uncompressed
};

struct PageHashes {
  std::string_view page;  // key of an HTML page
  std::span<const std::string_view> inline_scripts;
};

struct AssetTable {
  std::span<const AssetRecord> records;         // sorted by key
  std::span<const std::uint32_t> bucket_seeds;  // one per bucket of the index
  std::span<const std::uint32_t> slots;         // slot -> record index
  const unsigned char* blob;
  std::uint64_t blob_size;
  std::span<const std::string_view> script_hashes;  // "'sha256-…'", one per script
  std::span<const PageHashes> page_hashes;
};

namespace page_assets {

// The table generated from the page build and linked into this program.
const AssetTable& embedded_asset_table();

// nullptr when no entry has exactly this key.
const AssetRecord* find_asset(const AssetTable& table, std::string_view key);

// The entry's bytes, decompressed; nothing when the key is absent. Throws a
// plain sentence when the stored stream is damaged.
std::optional<std::string> get_asset(const AssetTable& table, std::string_view key);

// Every key, in key order.
std::vector<std::string_view> list_assets(const AssetTable& table);

// The script hashes followed by the page's own inline-script hashes.
std::vector<std::string> hashes_for_page(const AssetTable& table, std::string_view page_key);

}  // namespace page_assets
}  // namespace mq
