/*
 * Checks the application context by two routes: parsed from a JSON text given to
 * mq::context_from_config, and built by mq::build_app_context_on_own_thread, which takes no text
 * from the test. The first throws std::runtime_error for a text it cannot use. The second returns
 * a variant holding either the context or a message, so its tests check which one is held before
 * reading it.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lib/config/app_context.h"

namespace {

// A configuration of our own, unlike the shipped one in every value, so each
// field is shown to come from the text it was given.
constexpr std::string_view kFixture = R"({
  "productName": "fixture-app", "version": "9.8.7", "identifier": "org.example.fixture",
  "package": {"name": "fixture-package", "authors": "the fixture", "description": "A configuration for tests"},
  "build": {"devUrl": "http://localhost:9999/", "frontendDist": "../fixture-dist"},
  "windows": [{
    "label": "main", "create": true, "url": "page.html", "title": "Fixture", "width": 1024, "height": 700,
    "minWidth": 500, "minHeight": 300, "resizable": false, "maximizable": false, "minimizable": true,
    "closable": true, "fullscreen": true, "maximized": true, "focus": false, "visible": false,
    "decorations": false, "dragDropEnabled": true, "backgroundColor": [1, 2, 3, 4], "zoomHotkeysEnabled": true
  }],
  "security": {"csp": "default-src 'none';", "devCsp": "default-src 'self';"},
  "plugins": {"updater": {"endpoints": ["https://updates.example/mossquill/latest.json"], "pubkey": "a2V5"}}
})";

TEST(AppContext, EveryFieldIsReadFromTheConfiguration) {
  const mq::AppContext ctx = mq::context_from_config(kFixture, nullptr);
  EXPECT_EQ(ctx.product_name, "fixture-app");
  EXPECT_EQ(ctx.version, "9.8.7");
  EXPECT_EQ(ctx.identifier, "org.example.fixture");
  EXPECT_EQ(ctx.package_name, "fixture-package");
  EXPECT_EQ(ctx.package_authors, "the fixture");
  EXPECT_EQ(ctx.package_description, "A configuration for tests");
  EXPECT_EQ(ctx.dev_url, "http://localhost:9999/");
  EXPECT_EQ(ctx.frontend_dist, "../fixture-dist");
  // ASSERT rather than EXPECT: indexing an empty vector below would be undefined behaviour, so the
  // test has to stop here.
  ASSERT_EQ(ctx.windows.size(), 1u);
  const mq::WindowConfig& w = ctx.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "page.html");
  EXPECT_EQ(w.title, "Fixture");
  EXPECT_EQ(std::vector<int>({w.width, w.height, w.min_width, w.min_height}), std::vector<int>({1024, 700, 500, 300}));
  // Both lists must keep the same order, as the flags are matched by position: the fourth is
  // closable here and the second true on the right.
  EXPECT_EQ(std::vector<bool>({w.resizable, w.maximizable, w.minimizable, w.closable, w.fullscreen, w.maximized,
                               w.focus, w.visible, w.decorations, w.drag_drop_enabled, w.zoom_hotkeys_enabled}),
            std::vector<bool>({false, false, true, true, true, true, false, false, false, true, true}));
  EXPECT_EQ(std::vector<int>(w.background_rgba, w.background_rgba + 4), std::vector<int>({1, 2, 3, 4}));
  EXPECT_EQ(ctx.csp, "default-src 'none';");
  EXPECT_EQ(ctx.dev_csp, "default-src 'self';");
  EXPECT_EQ(ctx.updater.endpoints, std::vector<std::string>({"https://updates.example/mossquill/latest.json"}));
  EXPECT_EQ(ctx.updater.pubkey, "a2V5");
}

TEST(AppContext, AConfigurationThatDoesNotParseNamesWhy) {
  const struct {
    const char* what;
    // The cases edit copies of the fixture: 9 is the length of "version" with its quotes, 4 that
    // of 1024. If the fixture lost either text, find would give npos and replace would throw
    // before any case ran.
    std::string text;
  } cases[] = {
      {"not JSON", "{ \"productName\": "},
      {"a missing key", std::string(kFixture).replace(std::string(kFixture).find("\"version\""), 9, "\"versio\"")},
      {"a wrong type", std::string(kFixture).replace(std::string(kFixture).find("1024"), 4, "\"wide\"")},
  };
  for (const auto& c : cases) {
    try {
      mq::context_from_config(c.text, nullptr);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("the built-in configuration does not parse"), std::string::npos) << c.what;
    }
  }
}

// What the shipped configuration must hold for the rest of the app, not a
// copy of its values: the build's own version, one main window on the
// page's entry, a policy that loads no script from elsewhere, an HTTPS feed.
TEST(AppContext, TheBuiltInConfigurationFitsTheApp) {
  auto built = mq::build_app_context_on_own_thread(nullptr);
  // The std::get in the message is evaluated only when the assertion fails, which is when the
  // variant holds the string.
  ASSERT_TRUE(std::holds_alternative<mq::AppContext>(built)) << std::get<std::string>(built);
  const mq::AppContext& ctx = std::get<mq::AppContext>(built);
  EXPECT_EQ(ctx.version, MQ_APP_VERSION);
  ASSERT_EQ(ctx.windows.size(), 1u);
  EXPECT_EQ(ctx.windows[0].label, "main");
  EXPECT_EQ(ctx.windows[0].url, "index.html");
  EXPECT_LE(ctx.windows[0].min_width, ctx.windows[0].width);
  EXPECT_LE(ctx.windows[0].min_height, ctx.windows[0].height);
  // The semicolon is part of the searched text: it ends the directive right after 'self', so a
  // policy with a further script source there would not match.
  EXPECT_NE(ctx.csp.find("script-src 'self';"), std::string::npos);
  ASSERT_EQ(ctx.updater.endpoints.size(), 1u);
  // With position 0, rfind can match only at the start, which makes this a prefix test.
  EXPECT_EQ(ctx.updater.endpoints[0].rfind("https://", 0), 0u);
  EXPECT_TRUE(ctx.updater.endpoints[0].ends_with("/mossquill/latest.json"));
  EXPECT_EQ(ctx.permissions.allowed.size(), 2u);
  // 32 by 32 pixels of four bytes: 32 * 32 * 4 = 4096.
  ASSERT_EQ(ctx.default_icon_rgba.size(), 4096u);
  EXPECT_EQ(ctx.default_icon_rgba[3], 0) << "the corner lies outside the rounded tile";
  // Row 16, column 16 is pixel 16 * 32 + 16 = 528, whose alpha is byte 528 * 4 + 3 = 2115; 255
  // means opaque.
  EXPECT_EQ(ctx.default_icon_rgba[(16 * 32 + 16) * 4 + 3], 255);
}

TEST(AppContext, BuiltOnAThreadWithAnEightMebibyteStack) {
  auto built = mq::build_app_context_on_own_thread(nullptr);
  ASSERT_TRUE(std::holds_alternative<mq::AppContext>(built));
  EXPECT_EQ(mq::last_context_thread_stack_size(), 8u * 1024 * 1024);
}

TEST(AppContext, TestSeamMakesTheBuilderFail) {
  setenv("MOSSQUILL_TEST_FAIL_CONTEXT", "1", 1);
  auto built = mq::build_app_context_on_own_thread(nullptr);
  // Cleared before the first assertion, because a failing ASSERT returns at once and would leave
  // the variable set for later tests in the process.
  unsetenv("MOSSQUILL_TEST_FAIL_CONTEXT");
  ASSERT_TRUE(std::holds_alternative<std::string>(built));
  const std::string& line = std::get<std::string>(built);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("generated application context failed during creation"), std::string::npos);
}

}  // namespace
