/*
 * Checks the permissions built into the program against the command table: which window may call
 * which command, how a refusal reads, and which URLs the opener scope lets through. All but the
 * last test load the same document with builtin_permissions() and put questions to it, where
 * nullopt from check_permission means allowed and a string is the refusal to show. The last test
 * hands broken texts straight to the parser.
 */
#include <gtest/gtest.h>

#include "lib/config/permissions.h"
#include "lib/base/command_table.h"

#include <set>
#include <string>

namespace {

TEST(Permissions, MainMayCallEveryApplicationCommandAndTheGrantedPluginKeys) {
  const mq::Permissions perms = mq::builtin_permissions();
  ASSERT_TRUE(perms.allowed.count("main"));
  for (const mq::CommandEntry& e : mq::command_table())
    EXPECT_EQ(mq::check_permission(perms, "main", e.name), std::nullopt) << e.name;
  // These keys are written out by hand because the loop above walks only the rows that exist: a
  // key that lost both its row and its grant would slip past it.
  for (const char* key :
       {"plugin:dialog|save", "plugin:opener|open_url", "plugin:process|restart", "plugin:updater|download_and_install",
        "plugin:window|start_dragging", "plugin:event|emit_to"})
    EXPECT_EQ(mq::check_permission(perms, "main", key), std::nullopt) << key;
}

// The windows on each command's row and the permissions of
// config/capabilities.json say the same: a window may call a command exactly
// when the row names it. Permitted keys without a row are plug-in keys only
// (they are answered "not found").
TEST(Permissions, TheRowsWindowsAreThePermissionsGranted) {
  const mq::Permissions perms = mq::builtin_permissions();
  ASSERT_EQ(perms.allowed.size(), 2u);
  for (const auto& [window, allowed] : perms.allowed) {
    std::set<std::string, std::less<>> rows;
    for (const mq::CommandEntry& e : mq::command_table()) {
      EXPECT_EQ(mq::command_allows_window(e, window), allowed.count(e.name) == 1)
          << e.name << " from " << window << ": the row and capabilities.json disagree";
      // Every name goes in, whichever window may call it, so the loop below reports only keys that
      // have no row at all.
      rows.insert(e.name);
    }
    for (const std::string& key : allowed)
      if (!rows.count(key))
        EXPECT_TRUE(key.starts_with("plugin:")) << window << " may call " << key << ", no row has it";
  }
  // A row that names no windows is open to main alone, so a new command does not reach the
  // sounding board by default.
  mq::CommandEntry entry{"x", mq::CommandMode::Sync, nullptr};
  EXPECT_TRUE(mq::command_allows_window(entry, "main"));
  EXPECT_FALSE(mq::command_allows_window(entry, "sounding-board"));
  EXPECT_FALSE(mq::command_allows_window(entry, "other"));
}

TEST(Permissions, RefusalsNameTheKey) {
  const mq::Permissions perms = mq::builtin_permissions();
  struct Case {
    const char* window;
    const char* key;
  };
  // Keys match exactly: a capital letter or a trailing space is enough to be refused. An unknown
  // command or window gets the same sentence as a known one without the grant.
  const Case refused[] = {
      {"sounding-board", "save_file"},
      {"sounding-board", "diagnostics_info"},
      {"sounding-board", "plugin:event|emit"},
      {"sounding-board", "plugin:window|destroy"},
      {"main", "plugin:global-shortcut|register"},
      {"main", "plugin:process|exit"},
      {"main", "plugin:window|set_size"},
      {"main", "Save_file"},
      {"main", "save_file "},
      {"main", "no_such_command"},
      {"other-window", "load_file"},
      {"", "load_file"},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(mq::check_permission(perms, c.window, c.key),
              std::optional<std::string>(std::string("Command ") + c.key + " not allowed by ACL"))
        << c.window << " " << c.key;
  }
}

TEST(Permissions, SoundingBoardMayOnlyUseEventsAndDragging) {
  const mq::Permissions perms = mq::builtin_permissions();
  const auto& board = perms.allowed.at("sounding-board");
  // The whole set is compared, so an added grant fails here as well as a lost one.
  EXPECT_EQ(board, (std::set<std::string, std::less<>>{"plugin:event|emit_to", "plugin:event|listen",
                                                       "plugin:event|unlisten", "plugin:window|start_dragging"}));
}

TEST(Permissions, OpenerScopeChecksTheParsedScheme) {
  const mq::Permissions perms = mq::builtin_permissions();
  struct Case {
    const char* url;
    bool allowed;
  };
  // The scheme's case does not matter, but http and https need "//" and a host after it, while
  // mailto needs neither. A space or line break refuses the URL wherever it stands.
  const Case cases[] = {
      {"https://example.org/page", true},
      {"http://example.org", true},
      {"HTTPS://example.org", true},
      {"mailto:someone@example.org", true},
      {"tel:+4912345", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https:example.org", false},
      {"https://", false},
      {" https://example.org", false},
      {"https://exa mple.org", false},
      {"https://example.org/\n", false},
      {"", false},
      {"/relative/path", false},
  };
  for (const Case& c : cases) EXPECT_EQ(mq::url_allowed_by_scope(perms.opener_scope, c.url), c.allowed) << c.url;
}

TEST(Permissions, MalformedDocumentIsRefused) {
  EXPECT_THROW(mq::parse_permissions("{"), std::runtime_error);
  // This text is valid JSON, so the throw has to come from the check of its shape.
  EXPECT_THROW(mq::parse_permissions("{\"windows\":{\"main\":{}}}"), std::runtime_error);
}

}  // namespace
