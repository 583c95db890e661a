/*
 * Looks up and unpacks entries of the packed asset table. find_asset resolves a key through the
 * two-level hash index, and get_asset builds on it to decompress the entry into a new string. The
 * table is only read, and the records and keys handed out point into its storage, so they last no
 * longer than that storage does.
 */
#include "lib/page_assets/asset_table.h"

#include <brotli/decode.h>

#include <stdexcept>

#include "lib/page_assets/asset_hash.h"

namespace mq::page_assets {

const AssetRecord* find_asset(const AssetTable& table, std::string_view key) {
  // An empty index would make the modulo below divide by zero.
  if (table.slots.empty() || table.bucket_seeds.empty()) return nullptr;
  // Seed 0 picks the bucket, and the bucket's own seed then picks the slot. The packer must use
  // the same hash and the same two steps, or keys land in wrong slots.
  const std::uint64_t bucket = asset_key_hash(key, 0) % table.bucket_seeds.size();
  const std::uint64_t slot = asset_key_hash(key, table.bucket_seeds[bucket]) % table.slots.size();
  const std::uint32_t index = table.slots[slot];
  if (index >= table.records.size()) return nullptr;
  const AssetRecord& record = table.records[index];
  // An absent key also hashes to some slot, so the full comparison decides whether it is really
  // there.
  return record.key == key ? &record : nullptr;
}

std::optional<std::string> get_asset(const AssetTable& table, std::string_view key) {
  const AssetRecord* record = find_asset(table, key);
  if (record == nullptr) return std::nullopt;
  if (record->offset + record->compressed_size > table.blob_size)
    throw std::runtime_error("The embedded asset " + std::string(key) + " lies outside the asset data.");
  std::string out(record->size, '\0');
  // Goes in as the room available and comes back as the bytes written. A stream that unpacks to
  // fewer bytes than recorded succeeds in Brotli but fails the size check below.
  size_t decoded = out.size();
  const BrotliDecoderResult result = BrotliDecoderDecompress(record->compressed_size, table.blob + record->offset,
                                                             &decoded, reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != record->size)
    throw std::runtime_error("The embedded asset " + std::string(key) + " could not be decompressed.");
  return out;
}

std::vector<std::string_view> list_assets(const AssetTable& table) {
  std::vector<std::string_view> keys;
  keys.reserve(table.records.size());
  for (const AssetRecord& record : table.records) keys.push_back(record.key);
  return keys;
}

std::vector<std::string> hashes_for_page(const AssetTable& table, std::string_view page_key) {
  std::vector<std::string> hashes(table.script_hashes.begin(), table.script_hashes.end());
  // Does not stop at the first match, so several entries for one page all count. A page without an
  // entry gets just the shared script hashes.
  for (const PageHashes& page : table.page_hashes) {
    if (page.page != page_key) continue;
    hashes.insert(hashes.end(), page.inline_scripts.begin(), page.inline_scripts.end());
  }
  return hashes;
}

}  // namespace mq::page_assets
