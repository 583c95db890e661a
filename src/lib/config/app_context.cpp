/*
 * Turns the JSON configuration linked into the program as a byte array into an AppContext, and
 * holds the one pointer through which the process reaches it. A short-lived thread runs
 * generate_context, which passes the bytes on to context_from_config; the result or an error
 * sentence comes back in a job struct on the starter's stack. Publishing is a separate step left
 * to the caller, and readers get null until it has happened.
 */
#include "lib/config/app_context.h"

#include "lib/config/app_icon.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

extern "C" const unsigned char mq_app_config_json[];
extern "C" const unsigned long long mq_app_config_json_size;

namespace mq {
namespace {

// The failure sentence in build_app_context_on_own_thread spells this size out as text, so the two
// must change together.
constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// A borrowed pointer: nothing here frees it, so the published object must outlive its readers.
std::atomic<const AppContext*> published{nullptr};

// Each key is required. at() throws on a missing key and get() on a wrong type, and
// context_from_config catches both, so the defaults in WindowConfig never stand in for an omitted
// setting.
WindowConfig read_window(const nlohmann::json& w) {
  WindowConfig c;
  c.label = w.at("label").get<std::string>();
  c.url = w.at("url").get<std::string>();
  c.title = w.at("title").get<std::string>();
  c.width = w.at("width").get<int>();
  c.height = w.at("height").get<int>();
  c.min_width = w.at("minWidth").get<int>();
  c.min_height = w.at("minHeight").get<int>();
  c.resizable = w.at("resizable").get<bool>();
  c.maximizable = w.at("maximizable").get<bool>();
  c.minimizable = w.at("minimizable").get<bool>();
  c.closable = w.at("closable").get<bool>();
  c.fullscreen = w.at("fullscreen").get<bool>();
  c.maximized = w.at("maximized").get<bool>();
  c.focus = w.at("focus").get<bool>();
  c.visible = w.at("visible").get<bool>();
  c.decorations = w.at("decorations").get<bool>();
  c.drag_drop_enabled = w.at("dragDropEnabled").get<bool>();
  c.zoom_hotkeys_enabled = w.at("zoomHotkeysEnabled").get<bool>();
  const auto& bg = w.at("backgroundColor");
  // Fewer than four components throw; elements after the fourth are ignored.
  for (int i = 0; i < 4; ++i) c.background_rgba[i] = bg.at(i).get<std::uint8_t>();
  return c;
}

// Carries the input to the thread and the outcome back. It needs no lock because the starter reads
// it only after the join.
struct ThreadJob {
  const AssetTable* assets;
  std::optional<AppContext> context;
  std::string error;
};

#ifdef MQ_TEST_SEAMS
std::atomic<std::size_t> observed_stack_size{0};

// Asks the running thread for its own attributes, so the figure is the stack it really got and not
// the size requested. If the query fails, the earlier value stays.
void observe_stack_size() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  std::size_t size = 0;
  pthread_attr_getstacksize(&attr, &size);
  pthread_attr_destroy(&attr);
  observed_stack_size = size;
}
#endif

// Both handlers are needed: an exception leaving a thread's start function would end the process.
// The outcome travels in the job, and the return value is unused.
void* context_thread_main(void* raw) {
  auto* job = static_cast<ThreadJob*>(raw);
#ifdef MQ_TEST_SEAMS
  observe_stack_size();
#endif
  try {
    job->context = generate_context(job->assets);
  } catch (const std::exception& e) {
    job->error = std::string("The generated application context failed during creation: ") + e.what();
  } catch (...) {
    job->error = "The generated application context failed during creation.";
  }
  return nullptr;
}

}  // namespace

AppContext generate_context(const AssetTable* assets) {
#ifdef MQ_TEST_SEAMS
  if (const char* fail = std::getenv("MOSSQUILL_TEST_FAIL_CONTEXT"); fail && std::strcmp(fail, "1") == 0)
    throw std::runtime_error("a test asked the context builder to fail");
#endif
  return context_from_config(std::string_view(reinterpret_cast<const char*>(mq_app_config_json),
                                              static_cast<std::size_t>(mq_app_config_json_size)),
                             assets);
}

AppContext context_from_config(std::string_view config_json, const AssetTable* assets) {
  AppContext ctx;
  // Only the JSON reading sits inside the try, so a failure in builtin_permissions keeps its own
  // wording without this prefix.
  try {
    const auto doc = nlohmann::json::parse(config_json);
    ctx.product_name = doc.at("productName").get<std::string>();
    ctx.version = doc.at("version").get<std::string>();
    ctx.identifier = doc.at("identifier").get<std::string>();
    const auto& package = doc.at("package");
    ctx.package_name = package.at("name").get<std::string>();
    ctx.package_authors = package.at("authors").get<std::string>();
    ctx.package_description = package.at("description").get<std::string>();
    for (const auto& w : doc.at("windows")) ctx.windows.push_back(read_window(w));
    ctx.csp = doc.at("security").at("csp").get<std::string>();
    ctx.dev_csp = doc.at("security").at("devCsp").get<std::string>();
    ctx.dev_url = doc.at("build").at("devUrl").get<std::string>();
    ctx.frontend_dist = doc.at("build").at("frontendDist").get<std::string>();
    const auto& updater = doc.at("plugins").at("updater");
    ctx.updater.endpoints = updater.at("endpoints").get<std::vector<std::string>>();
    ctx.updater.pubkey = updater.at("pubkey").get<std::string>();
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("the built-in configuration does not parse (") + e.what() + ")");
  }
  ctx.default_icon_rgba = default_window_icon_rgba();
  ctx.permissions = builtin_permissions();
  ctx.assets = assets;
  return ctx;
}

std::variant<AppContext, std::string> build_app_context_on_own_thread(const AssetTable* assets) {
  ThreadJob job{assets, std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, context_thread_main, &job);
  pthread_attr_destroy(&attr);
  // The pthread functions return the error number instead of setting errno, so the text comes from
  // rc.
  if (rc != 0) return std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc);
  // Linux allows 15 characters plus the terminator, and this name has 14. The call must precede
  // the join, after which the thread handle is no longer valid.
  pthread_setname_np(thread, "mq-context-gen");
  // The job lives in this stack frame, so the function may not return or read it before the thread
  // has ended.
  pthread_join(thread, nullptr);
  if (!job.context) return job.error.empty() ? "The generated application context failed during creation." : job.error;
  return std::move(*job.context);
}

#ifdef MQ_TEST_SEAMS
std::size_t last_context_thread_stack_size() { return observed_stack_size; }
#endif

const AppContext* app_context() { return published.load(); }
void publish_app_context(const AppContext* ctx) { published.store(ctx); }

}  // namespace mq
