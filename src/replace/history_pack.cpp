#include "replace/history_pack.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <git2.h>
#include <git2/sys/odb_backend.h>
#include <openssl/sha.h>
#include <zlib.h>

#include "engine/base/share_out.h"
#include "lib/storage/history.h"

namespace mq::replace {

namespace {

constexpr unsigned kCompressThreads = 8;
constexpr int kBlobType = 3;  // OBJ_BLOB in the pack format

// A pack entry: the type and size header, then the zlib stream of the text.
bool pack_entry(const std::string& text, std::string& out) {
  std::size_t size = text.size();
  unsigned char byte = static_cast<unsigned char>((kBlobType << 4) | (size & 0x0F));
  size >>= 4;
  while (size != 0) {
    out.push_back(static_cast<char>(byte | 0x80));
    byte = static_cast<unsigned char>(size & 0x7F);
    size >>= 7;
  }
  out.push_back(static_cast<char>(byte));
  uLongf bound = compressBound(static_cast<uLong>(text.size()));
  const std::size_t at = out.size();
  out.resize(at + bound);
  if (compress2(reinterpret_cast<Bytef*>(out.data() + at), &bound, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), Z_BEST_SPEED) != Z_OK)
    return false;
  out.resize(at + bound);
  return true;
}

void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace

void store_history_blobs(const std::filesystem::path& workspace, const std::vector<const std::string*>& texts) {
  try {
    mq::storage::Repository repo = mq::storage::open_history_repo(workspace);
    git_odb* raw_odb = nullptr;
    if (git_repository_odb(&raw_odb, repo.get()) < 0) return;
    std::unique_ptr<git_odb, void (*)(git_odb*)> odb(raw_odb, git_odb_free);

    // Only texts the history does not hold yet, each once.
    std::vector<const std::string*> missing;
    std::vector<git_oid> seen;
    for (const std::string* text : texts) {
      git_oid id;
      if (git_odb_hash(&id, text->data(), text->size(), GIT_OBJECT_BLOB) < 0) return;
      if (git_odb_exists(odb.get(), &id)) continue;
      if (std::any_of(seen.begin(), seen.end(), [&](const git_oid& s) { return git_oid_equal(&s, &id); })) continue;
      seen.push_back(id);
      missing.push_back(text);
    }
    if (missing.empty()) return;

    std::vector<std::string> entries(missing.size());
    std::atomic<bool> failed{false};
    const std::size_t threads = std::min<std::size_t>(missing.size(), kCompressThreads);
    parsel::share_out(missing.size(), threads - 1, [&](std::size_t) {
      return [&](std::size_t i) {
        if (!pack_entry(*missing[i], entries[i])) failed = true;
      };
    });
    if (failed) return;

    std::string pack = "PACK";
    put_u32(pack, 2);
    put_u32(pack, static_cast<std::uint32_t>(missing.size()));
    std::size_t total = pack.size() + SHA_DIGEST_LENGTH;
    for (const std::string& e : entries) total += e.size();
    pack.reserve(total);
    for (std::string& e : entries) {
      pack += e;
      std::string().swap(e);
    }
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(pack.data()), pack.size(), digest);
    pack.append(reinterpret_cast<const char*>(digest), SHA_DIGEST_LENGTH);

    git_odb_writepack* writer = nullptr;
    if (git_odb_write_pack(&writer, odb.get(), nullptr, nullptr) < 0 || !writer) return;
    git_indexer_progress progress{};
    if (writer->append(writer, pack.data(), pack.size(), &progress) == 0) writer->commit(writer, &progress);
    writer->free(writer);
  } catch (const std::exception&) {
  }
}

}  // namespace mq::replace
