#include "adverbs/adverb_finder.h"

#include <JavaScriptCore/JavaScript.h>
#include <glib.h>
#include <jsc/jsc.h>
#include <pthread.h>

#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>

#include "lib/base/json_writer.h"
#include "lib/base/runtime.h"
#include "lib/page_assets/asset_table.h"

namespace mq {
namespace {

// The page's build names the same four (web/src/checks/adverb-model-data.ts).
constexpr const char* kFinderScript = "/adverbs/finder.js";
constexpr const char* kModelData = "/models/adverb-model.json";
constexpr const char* kModelGlobal = "__mossquillAdverbModel";
constexpr const char* kFindGlobal = "__mossquillFindAdverbs";

// Owns a JSStringRef.
class ScriptString {
 public:
  explicit ScriptString(const char* utf8) : string_(JSStringCreateWithUTF8CString(utf8)) {}
  ~ScriptString() { JSStringRelease(string_); }
  ScriptString(const ScriptString&) = delete;
  ScriptString& operator=(const ScriptString&) = delete;
  JSStringRef get() const { return string_; }

  static std::string utf8(JSStringRef string) {
    std::string out(JSStringGetMaximumUTF8CStringSize(string), '\0');
    const std::size_t written = JSStringGetUTF8CString(string, out.data(), out.size());
    out.resize(written > 0 ? written - 1 : 0);  // without its NUL
    return out;
  }

 private:
  JSStringRef string_;
};

std::string exception_text(JSContextRef context, JSValueRef exception) {
  JSStringRef text = JSValueToStringCopy(context, exception, nullptr);
  if (!text) return "an unreadable exception";
  std::string out = ScriptString::utf8(text);
  JSStringRelease(text);
  return out;
}

}  // namespace

AdverbEngine::AdverbEngine() {
  std::optional<std::string> script;
  std::optional<std::string> model;
  try {
    const AssetTable& table = page_assets::embedded_asset_table();
    script = page_assets::get_asset(table, kFinderScript);
    model = page_assets::get_asset(table, kModelData);
  } catch (const std::exception& error) {
    fail(error.what());
    return;
  }
  if (script && model)
    load(*script, std::move(*model));
  else
    fail("the program holds no finder script or model.");
}

AdverbEngine::AdverbEngine(const std::string& script, std::string model_json) { load(script, std::move(model_json)); }

AdverbEngine::~AdverbEngine() {
  if (context_) JSGlobalContextRelease(context_);
}

// The model is parsed into the global the library's model module takes it
// from, then the script runs and leaves its function.
void AdverbEngine::load(const std::string& script, std::string model_json) {
  context_ = JSGlobalContextCreate(nullptr);
  JSObjectRef global = JSContextGetGlobalObject(context_);
  JSValueRef parsed = JSValueMakeFromJSONString(context_, ScriptString(model_json.c_str()).get());
  if (!parsed) return fail("its model could not be read.");
  std::string().swap(model_json);
  JSValueRef exception = nullptr;
  JSObjectSetProperty(context_, global, ScriptString(kModelGlobal).get(), parsed, kJSPropertyAttributeNone, &exception);
  if (!exception) {
    JSEvaluateScript(context_, ScriptString(script.c_str()).get(), nullptr, ScriptString(kFinderScript).get(), 1,
                     &exception);
  }
  if (exception) return fail(exception_text(context_, exception));
  JSValueRef function = JSObjectGetProperty(context_, global, ScriptString(kFindGlobal).get(), nullptr);
  JSObjectRef callable =
      function && JSValueIsObject(context_, function) ? JSValueToObject(context_, function, nullptr) : nullptr;
  if (!callable || !JSObjectIsFunction(context_, callable)) return fail("its script left no finder.");
}

void AdverbEngine::fail(const std::string& reason) {
  failure_ = "The adverb finder could not load: " + reason;
  if (context_) JSGlobalContextRelease(context_);
  context_ = nullptr;
}

std::string AdverbEngine::find(const std::string& texts_json) {
  if (failure_) throw std::runtime_error(*failure_);
  JSValueRef texts = JSValueMakeFromJSONString(context_, ScriptString(texts_json.c_str()).get());
  if (!texts) throw std::runtime_error("The adverb finder could not read the texts.");
  JSValueRef exception = nullptr;
  JSObjectRef global = JSContextGetGlobalObject(context_);
  JSValueRef function = JSObjectGetProperty(context_, global, ScriptString(kFindGlobal).get(), &exception);
  JSObjectRef callable = exception ? nullptr : JSValueToObject(context_, function, &exception);
  JSValueRef found = callable ? JSObjectCallAsFunction(context_, callable, nullptr, 1, &texts, &exception) : nullptr;
  JSStringRef json = found ? JSValueCreateJSONString(context_, found, 0, &exception) : nullptr;
  if (!json) {
    throw std::runtime_error("The adverb finder failed on the texts: " +
                             (exception ? exception_text(context_, exception) : std::string("no answer")));
  }
  std::string out = ScriptString::utf8(json);
  JSStringRelease(json);
  return out;
}

namespace {

struct Request {
  std::string texts_json;
  std::promise<std::string> answer;
};

// The requests, and the loop that serves them on one thread of the blocking
// pool while there are any to come: it ends as the runtime's shutdown
// begins, its engine with it, and a later request starts it again. Between
// requests the thread runs its own GLib context, on which the engine's
// timers run its collections: without them the garbage of the last request
// stays in the engine's heap for the session.
class FinderQueue {
 public:
  std::string find(Runtime& runtime, std::string texts_json) {
    auto request = std::make_shared<Request>();
    request->texts_json = std::move(texts_json);
    std::future<std::string> answer = request->answer.get_future();
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(request);
      if (serving_) {
        // Before its loop has begun the thread will find the request itself.
        if (context_) g_main_context_wakeup(context_);
      } else {
        const std::stop_token stop = runtime.stop_token();
        serving_ = runtime.post_blocking([this, stop] { serve(stop); });
        if (!serving_) {
          for (const auto& waiting : queue_) waiting->answer.set_exception(std::make_exception_ptr(RuntimeShutdown()));
          queue_.clear();
        }
      }
    }
    return answer.get();
  }

 private:
  void serve(std::stop_token stop) {
    // Named while it serves, so that the thread that holds the engine is
    // told apart from the pool's others.
    char pool_name[16] = {};
    pthread_getname_np(pthread_self(), pool_name, sizeof pool_name);
    pthread_setname_np(pthread_self(), "mq-adverbs");
    GMainContext* context = g_main_context_new();
    // The engine takes the thread's default context for its timers when it
    // is made.
    g_main_context_push_thread_default(context);
    {
      std::lock_guard lock(mutex_);
      context_ = context;
    }
    {
      // Loaded here: the engine is this thread's alone.
      AdverbEngine engine;
      const std::stop_callback wake_on_stop(stop, [context] { g_main_context_wakeup(context); });
      for (;;) {
        std::shared_ptr<Request> request;
        {
          std::lock_guard lock(mutex_);
          if (!queue_.empty()) {
            request = std::move(queue_.front());
            queue_.pop_front();
          } else if (stop.stop_requested()) {
            serving_ = false;
            context_ = nullptr;
            break;
          }
        }
        if (!request) {
          // Until a request or the stop wakes it (a wake-up given before
          // the wait is kept for it).
          g_main_context_iteration(context, TRUE);
          continue;
        }
        try {
          request->answer.set_value(engine.find(request->texts_json));
        } catch (...) {
          request->answer.set_exception(std::current_exception());
        }
      }
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    pthread_setname_np(pthread_self(), pool_name);
  }

  std::mutex mutex_;
  std::deque<std::shared_ptr<Request>> queue_;
  bool serving_ = false;
  GMainContext* context_ = nullptr;  // the serving thread's, while it serves
};

FinderQueue& finder_queue() {
  // Never destroyed: its loop may still run while the program exits.
  static FinderQueue* queue = new FinderQueue;
  return *queue;
}

}  // namespace

void configure_adverb_engine() { jsc_options_set_boolean(JSC_OPTIONS_USE_DFG, FALSE); }

std::string find_adverbs(Runtime& runtime, const std::vector<std::string>& texts) {
  if (runtime.stop_token().stop_requested()) throw RuntimeShutdown();
  return finder_queue().find(runtime, json_string_list(texts));
}

}  // namespace mq
