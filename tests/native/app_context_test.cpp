#include <gtest/gtest.h>

#include <pthread.h>
#include <stdlib.h>

#include "lib/config/app_context.h"

namespace {

TEST(AppContext, BuiltInValues) {
  auto built = mq::build_app_context_on_own_thread(nullptr);
  ASSERT_TRUE(std::holds_alternative<mq::AppContext>(built)) << std::get<std::string>(built);
  const mq::AppContext& ctx = std::get<mq::AppContext>(built);
  EXPECT_EQ(ctx.product_name, "mossquill");
  EXPECT_EQ(ctx.version, "0.2.0");
  EXPECT_EQ(ctx.identifier, "com.mossquill.desktop");
  EXPECT_EQ(ctx.package_description, "A minimal distraction-free writing app");
  ASSERT_EQ(ctx.windows.size(), 1u);
  const mq::WindowConfig& main = ctx.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(main.title, "mossquill");
  EXPECT_EQ(main.width, 800);
  EXPECT_EQ(main.height, 600);
  EXPECT_EQ(main.min_width, 600);
  EXPECT_EQ(main.min_height, 400);
  EXPECT_FALSE(main.drag_drop_enabled);
  EXPECT_EQ(ctx.csp,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
            "connect-src 'self' ipc: http://ipc.localhost;");
  EXPECT_EQ(ctx.dev_csp.size(), 202u);
  ASSERT_EQ(ctx.updater.endpoints.size(), 1u);
  EXPECT_EQ(ctx.updater.endpoints[0].rfind("https://", 0), 0u);
  EXPECT_TRUE(ctx.updater.endpoints[0].ends_with("/mossquill/latest.json"));
  EXPECT_EQ(ctx.updater.pubkey.size(), 152u);
  EXPECT_EQ(ctx.permissions.allowed.size(), 2u);
  ASSERT_EQ(ctx.default_icon_rgba.size(), 4096u);
  EXPECT_EQ(ctx.default_icon_rgba[3], 0) << "the corner lies outside the rounded tile";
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
  unsetenv("MOSSQUILL_TEST_FAIL_CONTEXT");
  ASSERT_TRUE(std::holds_alternative<std::string>(built));
  const std::string& line = std::get<std::string>(built);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("generated application context failed during creation"), std::string::npos);
}

}  // namespace
