#pragma once
// Failures of the image commands: a fixed code for the program and a
// sentence for the writer, sent to the page as {"code","message"}.
#include <exception>
#include <string>

namespace mq::assets {

struct AssetError {
  std::string code;
  std::string message;
};

// Thrown by the image operations; carries the record.
class AssetFailure : public std::exception {
 public:
  explicit AssetFailure(AssetError error) : error_(std::move(error)) {}
  const AssetError& error() const { return error_; }
  const char* what() const noexcept override { return error_.message.c_str(); }

 private:
  AssetError error_;
};

AssetError no_workspace_error();
AssetError invalid_path_error();
AssetError not_found_error();
AssetError too_large_error();
AssetError unsupported_format_error();
AssetError too_many_pixels_error(const std::string& reason);
AssetError invalid_image_error();
AssetError io_error(const std::string& message);
AssetError invalid_request_error();
AssetError locked_error();

[[noreturn]] inline void fail_asset(AssetError error) { throw AssetFailure(std::move(error)); }

std::string serialize_asset_error(const AssetError& error);

}  // namespace mq::assets
