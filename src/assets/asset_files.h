#pragma once
// src/assets: the images a writing folder keeps: serving,
// checking and importing them. The page's own files are src/lib/page_assets.
//
// Serving images of the writing folder: the path rule, the read and the
// binary reply frame; and storing imported images.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/images.h"

namespace mq::assets {

struct AssetFile {
  std::string bytes;
  ImageInfo info;
};

// Throws AssetFailure.
AssetFile resolve_asset_path(const std::filesystem::path& workspace, std::string_view relative);
// 4-byte big-endian header length, the JSON header, the image bytes.
std::vector<std::uint8_t> encode_asset_reply(std::string_view bytes, const ImageInfo& info);
std::string asset_reply_header(const ImageInfo& info);

// The stem rule for imported images ("Holiday Snap.JPG" -> "holiday-snap").
std::string image_stem(const std::optional<std::string>& name);
// The usable value of the "x-mossquill-name" header, or none.
std::optional<std::string> usable_name_header(const std::optional<std::string>& header);
// Stores bytes under "assets" and returns "assets/" + the stored name. The
// mutation guard is taken here, after the content check. Throws AssetFailure.
std::string store_imported_image(const std::filesystem::path& workspace, std::string_view bytes,
                                 const std::optional<std::string>& name);

}  // namespace mq::assets
