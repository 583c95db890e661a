#pragma once
// Verification of minisign (Ed25519) signatures, the format the release
// process signs updates with.
//
// A public-key file is two lines: "untrusted comment: ..." and the Base64 of
// "Ed" + 8-byte key id + 32-byte key. A signature file is four lines: an
// untrusted comment, the Base64 of algorithm ("Ed" over the raw bytes, "ED"
// over their BLAKE2b-512 digest) + key id + 64-byte signature, "trusted
// comment: ..." and the Base64 of the global signature over the signature
// and the trusted comment's text. Both checks must pass.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mq::update {

// Throws one sentence when the signature does not verify or a file is malformed.
void verify_minisign(std::span<const std::uint8_t> data, std::string_view signature_file,
                     std::string_view public_key_file);

// The configured and manifest forms carry the files Base64-encoded as a whole.
std::string decode_base64_text(std::string_view base64, const char* what);

}  // namespace mq::update
