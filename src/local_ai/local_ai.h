#pragma once
// src/local_ai: finding AI servers that run on this computer. Four usual
// loopback ports are probed at once with a short time-out; no key and no
// writing is sent, and nothing that goes wrong is reported: a server that
// does not answer as expected is simply absent.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace mq::local_ai {

struct KnownLocalServer {
  const char* name;
  std::uint16_t port;
  bool open_ai_compatible;
};

struct LocalAiServer {
  std::string name;
  std::string base_url;
  std::string provider;  // "ollama" or "custom"
  std::vector<std::string> models;
  bool needs_key = false;
};

inline constexpr std::size_t kModelListLimit = 1048576;
inline constexpr std::size_t kMaxModels = 200;

// Probes every known server concurrently; the rows in table order.
std::vector<LocalAiServer> detect_local_servers();
std::string local_servers_json(const std::vector<LocalAiServer>& servers);

// The names in a server's model list, or none for a list of the wrong shape.
std::optional<std::vector<std::string>> parse_model_list(const nlohmann::json& value, bool open_ai_compatible);

}  // namespace mq::local_ai
