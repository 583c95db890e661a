#pragma once
// The AI destination: provider, origin, base path and model, kept in
// "ai-destination.json" in the configuration folder. Every value is checked
// when set and again whenever the file is read: only a record exactly as
// written here is used, anything else reads as AI switched off.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace mq::ai {

enum class Provider { Disabled, Anthropic, Openai, Ollama, Gemini, Custom };

std::string_view provider_name(Provider provider);                  // "disabled", "anthropic", ...
std::optional<Provider> provider_from_name(std::string_view name);  // exact, lower case

struct Destination {
  Provider provider = Provider::Disabled;
  std::string origin;     // "https://api.example.test" / "http://127.0.0.1:11434"
  std::string base_path;  // "/v1", or empty
  std::string model;

  bool operator==(const Destination&) const = default;
};

struct DestinationView {
  Provider provider = Provider::Disabled;
  std::string base_url;  // origin + basePath; empty when disabled
  std::string model;

  bool operator==(const DestinationView&) const = default;
};

inline constexpr const char* kDestinationFileName = "ai-destination.json";
inline constexpr std::size_t kDestinationFileLimit = 65536;

// The destination, or the message the page shows.
std::variant<Destination, std::string> validate_ai_destination(std::string_view provider, std::string_view base_url,
                                                               std::string_view model);
const char* invalid_base_url_error();  // "Enter a valid AI base URL."

bool is_loopback_host(std::string_view host);
bool is_local_destination(const Destination& destination);
DestinationView destination_view_of(const Destination& destination);
// {"provider":...,"baseUrl":...,"model":...}
std::string destination_view_json(const DestinationView& view);

// The application's configuration folder: $XDG_CONFIG_HOME (or ~/.config)
// joined with the application identifier. Throws "unknown path".
std::filesystem::path app_config_dir(std::string_view app_identifier);

// Nothing when no file exists; throws the system's error text when the file
// cannot be looked at or read. A link, a folder, an oversized, damaged or
// non-canonical file gives the disabled destination.
std::optional<Destination> read_ai_destination(const std::filesystem::path& config_dir);
// Creates the folder (owner only) and replaces the file (owner only)
// atomically. Throws the error text. Never validates.
void write_ai_destination(const std::filesystem::path& config_dir, const Destination& destination);

// The file's exact bytes for a destination.
std::string serialize_destination_file(const Destination& destination);

}  // namespace mq::ai
