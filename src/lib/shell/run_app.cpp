#include "lib/shell/run_app.h"

#include "lib/update/updater_plugin.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>

#include "grammar/grammar_commands.h"
#include "lib/base/dispatcher.h"
#include "lib/base/runtime.h"
#include "lib/page_assets/asset_table.h"
#include "lib/shell/automation.h"
#include "lib/shell/gtk_shell_ops.h"
#include "lib/shell/main_thread.h"
#include "lib/shell/painting.h"
#include "lib/shell/quick_capture.h"
#include "lib/shell/shell_state.h"
#include "lib/shell/web_view.h"

namespace mq::shell {
namespace {

WindowOptions spec_of(const WindowConfig& config) {
  WindowOptions options;
  options.label = config.label;
  options.page = config.url;
  options.title = config.title;
  options.width = config.width;
  options.height = config.height;
  options.min_width = config.min_width;
  options.min_height = config.min_height;
  return options;
}

// Every window shows the app's logo, when the page build has one.
void set_default_window_icon() {
  std::optional<std::string> logo;
  try {
    logo = page_assets::get_asset(page_assets::embedded_asset_table(), "/logo.png");
  } catch (...) {
    return;
  }
  if (!logo) return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool written =
      gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(logo->data()), logo->size(), nullptr);
  const bool read = gdk_pixbuf_loader_close(loader, nullptr) && written;
  if (GdkPixbuf* image = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) {
    GList* icons = nullptr;
    for (int size : {32, 128})
      icons = g_list_append(icons, gdk_pixbuf_scale_simple(image, size, size, GDK_INTERP_BILINEAR));
    gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
  }
  g_object_unref(loader);
}

// Work still running on the runtime (an export, a dialog nobody answers)
// gets a moment to finish; the process does not wait for it forever.
[[noreturn]] void end_process(int code) {
  if (automation_log_enabled()) automation_log("exit", {{"code", std::to_string(code)}});
  std::fflush(nullptr);
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([done] {
    try {
      Runtime::shared().shutdown();
    } catch (...) {
    }
    done->set_value();
  }).detach();
  finished.wait_for(std::chrono::seconds(5));
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace

int run_app(int argc, char** argv) {
  ShellState& state = shell_state();
  for (int i = 0; i < argc; ++i) state.argv.emplace_back(argv[i]);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) state.automation = true;
  // The environment is set while this is the only thread.
  choose_layer_painting();
  // Where the program is installed, read before an update can replace it.
  (void)update::installed_program_path();

  // The context is built on a thread of its own with an 8 MiB stack.
  auto built = build_app_context_on_own_thread(&page_assets::embedded_asset_table());
  if (const std::string* failure = std::get_if<std::string>(&built)) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    std::fflush(stderr);
    _exit(101);
  }
  static AppContext context = std::move(std::get<AppContext>(built));
  publish_app_context(&context);
  state.context = &context;

  adopt_main_thread();
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "mossquill: running the application failed: the display could not be opened\n");
    return 101;
  }
  state.ops = make_gtk_shell_ops();
  if (state.automation) {
    enable_automation_seams();
    try {
      apply_automation_seams(state.ops);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "mossquill: running the application failed: %s\n", error.what());
      return 101;
    }
  }
  install_command_services(CommandServices{&state.ops, &Runtime::shared()});

  set_default_window_icon();
  state.web_context = create_web_context(state.automation);
  for (const WindowConfig& config : context.windows) {
    if (!claim_window_label(config.label)) continue;
    create_shell_window(spec_of(config), nullptr);
  }
  // While the page loads, the grammar check gets ready for its first request.
  start_grammar_warm_up(Runtime::shared());
  setup_app();
  gtk_main();
  end_process(0);
}

}  // namespace mq::shell
