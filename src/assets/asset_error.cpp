/*
 * Pairs each failure of the image commands with a fixed code and a sentence, and writes such a
 * pair as JSON. Callers either throw the record through fail_asset or serialize it into a
 * rejection.
 */
#include "assets/asset_error.h"

#include "lib/base/json_writer.h"

namespace mq::assets {

AssetError no_workspace_error() { return {"no_workspace", "Select a writing folder first"}; }
AssetError invalid_path_error() { return {"invalid_path", "Images must be inside the writing folder"}; }
AssetError not_found_error() { return {"not_found", "The image file was not found"}; }
// The size is plain text, while the check uses kMaxImageBytes; change both together.
AssetError too_large_error() { return {"too_large", "Images must be 20 MiB or smaller"}; }
AssetError unsupported_format_error() { return {"unsupported_format", "Paste or drop a PNG, JPEG or GIF"}; }
AssetError too_many_pixels_error(const std::string& reason) {
  return {"too_many_pixels", "The image is too large to use: " + reason};
}
AssetError invalid_image_error() { return {"invalid_image", "The image could not be read; it may be damaged"}; }
// The message goes to the page unchanged, so callers choose its wording.
AssetError io_error(const std::string& message) { return {"io_error", message}; }
AssetError invalid_request_error() { return {"invalid_request", "Image bytes must be sent as a raw body"}; }
AssetError locked_error() { return {"locked", "mossquill is installing an update"}; }

std::string serialize_asset_error(const AssetError& error) {
  std::string out;
  mq::JsonObject object(out);
  object.key("code").string(error.code);
  object.key("message").string(error.message);
  // The object writes into out by reference, so close it before out is returned.
  object.close();
  return out;
}

}  // namespace mq::assets
