/*
 * Builds each form of reply so that its kind and its payload agree.
 */
#include "lib/base/reply.h"

#include "lib/base/json_writer.h"
#include "common/utf8.h"

namespace mq {

Reply Reply::json(std::string text) {
  Reply r;
  r.kind = Kind::Json;
  r.value_json = std::move(text);
  return r;
}

Reply Reply::null() { return json("null"); }

Reply Reply::binary(std::vector<std::uint8_t> bytes) {
  Reply r;
  r.kind = Kind::Binary;
  // Drops the default text "null", leaving the bytes as the only payload.
  r.value_json.clear();
  r.bytes = std::move(bytes);
  return r;
}

Reply Reply::reject(std::string_view sentence) {
  Reply r;
  r.kind = Kind::Rejection;
  // Repaired before it is stored, because `message` may be handed over without passing through the
  // JSON writer.
  r.message = parsel::utf8_replace_invalid(sentence);
  r.value_json = json_string(r.message);
  return r;
}

Reply Reply::reject_json(std::string record_json) {
  Reply r;
  r.kind = Kind::Rejection;
  r.value_json = std::move(record_json);
  return r;
}

}  // namespace mq
