// Answers one request of the page's origin from the asset table: the path
// rules with their fallback to the main page, the security policy of HTML
// pages and the content type.
#pragma once

#include <string>
#include <string_view>

#include "lib/page_assets/asset_table.h"

namespace mq::page_assets {

struct AssetResponse {
  int status = 200;
  std::string body;
  std::string content_type;
  std::string content_security_policy;  // empty: no policy header
};

// `path` is the request's path as it arrived (percent-encoded, may still
// carry a query or fragment); `policy` the configured content security policy.
AssetResponse answer_asset_request(const AssetTable& table, std::string_view path, std::string_view policy);

// The policy with the nonces and hashes of one served page added.
std::string policy_for_page(std::string_view policy, const std::vector<std::string>& hashes,
                            const std::vector<std::string>& script_nonces,
                            const std::vector<std::string>& style_nonces);

// The content type: from the bytes where they show it, else from the key.
std::string asset_content_type(std::string_view key, std::string_view bytes);

}  // namespace mq::page_assets
