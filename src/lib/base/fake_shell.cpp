/*
 * A test double for the shell's operations that opens no real window or dialog. The constructor
 * fills the operation table with functions that share one State: they write what was asked into a
 * list of calls, then answer from scripted queues, scripted failures or the set of open windows.
 * Tests prepare answers and failures beforehand, let the code under test use the table, and read
 * the calls afterwards. One mutex guards the state, and destroy_window on the double itself is
 * what really makes a window disappear.
 */
#include <deque>
#include <map>
#include <set>

#include "lib/base/shell_ops.h"

namespace mq {

// Held by shared pointer in the table's functions as well as in the FakeShell, so a copied
// function keeps it alive. record and take_failure expect the mutex to be held; step and
// window_step lock it themselves and must not be called under it, as the mutex is not recursive.
struct FakeShell::State {
  mutable std::mutex mutex;
  std::vector<std::string> calls;
  std::deque<std::optional<std::string>> save_answers, folder_answers;
  std::deque<std::optional<std::size_t>> message_answers;
  // The transparent comparison lets a string_view be looked up without building a string.
  std::set<std::string, std::less<>> windows;
  std::set<std::string, std::less<>> above;  // windows kept above the others
  std::map<std::string, std::function<void()>, std::less<>> on_destroyed;
  std::map<std::string, std::string, std::less<>> failures;
  QuickCaptureStatus quick_capture{true, "Ctrl+Alt+Space", std::nullopt};

  void record(std::string line) { calls.push_back(std::move(line)); }

  // A scripted failure strikes once: it is erased as it is handed out, and the next call of that
  // operation goes on normally. The text is copied first because erasing destroys it.
  ShellError take_failure(std::string_view op) {
    auto it = failures.find(op);
    if (it == failures.end()) return std::nullopt;
    std::string error = it->second;
    failures.erase(it);
    return error;
  }

  // For "show" and "main" the recorded line is "show_window main", while the key for a failure is
  // plain "show".
  ShellError window_step(std::string_view op, std::string_view label) {
    return step(std::string(op) + "_window " + std::string(label), op, label);
  }

  // Records `line`; fails as scripted for `op`, or when the window is not open.
  ShellError step(std::string line, std::string_view op, std::string_view label) {
    std::lock_guard lock(mutex);
    record(std::move(line));
    // The scripted failure comes before the window check, so it is used up even when the window is
    // not open.
    if (auto failure = take_failure(op)) return failure;
    if (!windows.count(label)) return "The window " + std::string(label) + " does not exist";
    return std::nullopt;
  }
};

namespace {
// Filters are parted by semicolons and extensions by commas: Text with txt and log, then Web with
// html, gives "Text:txt,log;Web:html".
std::string describe_filters(const std::vector<FileFilter>& filters) {
  std::string out;
  for (const FileFilter& f : filters) {
    if (!out.empty()) out += ";";
    out += f.name + ":";
    for (std::size_t i = 0; i < f.extensions.size(); ++i) out += (i ? "," : "") + f.extensions[i];
  }
  return out;
}
}  // namespace

FakeShell::FakeShell() : state_(std::make_shared<State>()) {
  auto s = state_;
  ops_.window_exists = [s](std::string_view label) {
    std::lock_guard lock(s->mutex);
    return s->windows.count(label) > 0;
  };
  ops_.show_window = [s](std::string_view label) { return s->window_step("show", label); };
  ops_.unminimize_window = [s](std::string_view label) { return s->window_step("unminimize", label); };
  ops_.focus_window = [s](std::string_view label) { return s->window_step("focus", label); };
  // The call is recorded even when it then fails, but a failure leaves the window set and the
  // callbacks untouched. Opening a label again replaces its callback.
  ops_.open_window = [s](const WindowOptions& options, std::function<void()> on_destroyed) -> ShellError {
    std::lock_guard lock(s->mutex);
    s->record("open_window " + options.label + " " + options.page + " " + options.title + " " +
              std::to_string(options.width) + "x" + std::to_string(options.height) + " min " +
              std::to_string(options.min_width) + "x" + std::to_string(options.min_height));
    // From here on a failure key is "open", not "open_window"; the other operations shorten their
    // keys likewise or keep the full name, as each take_failure or step call shows.
    if (auto failure = s->take_failure("open")) return failure;
    s->windows.insert(options.label);
    s->on_destroyed[options.label] = std::move(on_destroyed);
    return std::nullopt;
  };
  ops_.close_window = [s](std::string_view label) -> ShellError {
    std::lock_guard lock(s->mutex);
    s->record("close_window " + std::string(label));
    if (auto failure = s->take_failure("close")) return failure;
    return std::nullopt;  // closing completes when destroy_window is called
  };
  // Unlike the window steps, this does not ask whether the window is open; only a scripted failure
  // makes it fail.
  ops_.emit_event = [s](std::string_view label, std::string_view name, std::string_view payload) -> ShellError {
    std::lock_guard lock(s->mutex);
    s->record("emit_event " + std::string(label) + " " + std::string(name) + " " + std::string(payload));
    if (auto failure = s->take_failure("emit")) return failure;
    return std::nullopt;
  };
  ops_.window_labels = [s] {
    std::lock_guard lock(s->mutex);
    // The set is ordered, so labels come out sorted and not in the order of opening.
    return std::vector<std::string>(s->windows.begin(), s->windows.end());
  };
  ops_.listen_event = [s](std::string_view label, std::string_view name, bool listen) {
    // Listening and unlistening have separate failure keys, so a test can let one succeed and the
    // other fail.
    const std::string op = listen ? "listen" : "unlisten";
    return s->step(op + "_event " + std::string(label) + " " + std::string(name), op, label);
  };
  ops_.keeps_above = [s](std::string_view label) {
    std::lock_guard lock(s->mutex);
    return s->above.count(label) > 0;
  };
  ops_.set_keep_above = [s](std::string_view label, bool above) -> ShellError {
    // step has released the mutex when it returns, so it can be locked again below. On an error
    // the set of raised windows stays as it was.
    if (ShellError error =
            s->step("set_keep_above " + std::string(label) + (above ? " true" : " false"), "keep_above", label))
      return error;
    std::lock_guard lock(s->mutex);
    if (above)
      s->above.insert(std::string(label));
    else
      s->above.erase(std::string(label));
    return std::nullopt;
  };
  ops_.start_dragging = [s](std::string_view label) {
    return s->step("start_dragging " + std::string(label), "drag", label);
  };
  // Only records the request. The window stays open until FakeShell::destroy_window is called.
  ops_.destroy_window = [s](std::string_view label) { return s->window_step("destroy", label); };
  ops_.print_window = [s](std::string_view label) { return s->window_step("print", label); };
  ops_.shell_version = [] { return std::string("2.0.0"); };
  ops_.save_dialog = [s](const SaveDialogOptions& o) -> std::optional<std::string> {
    std::lock_guard lock(s->mutex);
    s->record("save_dialog " + o.title + "|" + o.default_name + "|" + describe_filters(o.filters));
    // An unscripted dialog answers nothing, just as a scripted empty answer does, so a missing
    // script does not block a test.
    if (s->save_answers.empty()) return std::nullopt;
    auto answer = s->save_answers.front();
    s->save_answers.pop_front();
    return answer;
  };
  ops_.folder_dialog = [s](const FolderDialogOptions& o) -> std::optional<std::string> {
    std::lock_guard lock(s->mutex);
    s->record("folder_dialog " + o.title);
    if (s->folder_answers.empty()) return std::nullopt;
    auto answer = s->folder_answers.front();
    s->folder_answers.pop_front();
    return answer;
  };
  ops_.message_box = [s](const MessageBoxOptions& o) -> std::optional<std::size_t> {
    std::lock_guard lock(s->mutex);
    std::string buttons;
    for (const auto& b : o.buttons) buttons += (buttons.empty() ? "" : ",") + b;
    s->record("message_box " + o.title + "|" + o.message + "|" + buttons);
    if (s->message_answers.empty()) return std::nullopt;
    auto answer = s->message_answers.front();
    s->message_answers.pop_front();
    return answer;
  };
  ops_.open_url = [s](std::string_view url) -> ShellError {
    std::lock_guard lock(s->mutex);
    s->record("open_url " + std::string(url));
    return s->take_failure("open_url");
  };
  ops_.quick_capture_status = [s] {
    std::lock_guard lock(s->mutex);
    return s->quick_capture;
  };
  ops_.restart_process = [s]() -> ShellError {
    std::lock_guard lock(s->mutex);
    s->record("restart_process");
    return s->take_failure("restart");
  };
}

void FakeShell::script_save_dialog(std::optional<std::string> path) {
  std::lock_guard lock(state_->mutex);
  state_->save_answers.push_back(std::move(path));
}

void FakeShell::script_folder_dialog(std::optional<std::string> path) {
  std::lock_guard lock(state_->mutex);
  state_->folder_answers.push_back(std::move(path));
}

// Answers are used in the order they were scripted, one for each message box.
void FakeShell::script_message_box(std::optional<std::size_t> button) {
  std::lock_guard lock(state_->mutex);
  state_->message_answers.push_back(button);
}

// Adds a window without recording a call or keeping a callback, so destroying it later notifies
// nobody.
void FakeShell::add_window(std::string label) {
  std::lock_guard lock(state_->mutex);
  state_->windows.insert(std::move(label));
}

// Plays the end of a window: removes it and runs the callback given to open_window, at most once
// because it is moved out of the map. An unknown label does nothing.
void FakeShell::destroy_window(std::string_view label) {
  std::function<void()> listener;
  {
    std::lock_guard lock(state_->mutex);
    state_->windows.erase(std::string(label));
    auto it = state_->on_destroyed.find(label);
    if (it != state_->on_destroyed.end()) {
      listener = std::move(it->second);
      state_->on_destroyed.erase(it);
    }
  }
  if (listener) listener();  // outside the lock: it emits an event through the table
}

bool FakeShell::has_window(std::string_view label) const {
  std::lock_guard lock(state_->mutex);
  return state_->windows.count(label) > 0;
}

// Holds one failure per operation: scripting the same operation twice before it is used keeps only
// the later text.
void FakeShell::fail_next(std::string op, std::string error) {
  std::lock_guard lock(state_->mutex);
  state_->failures[std::move(op)] = std::move(error);
}

void FakeShell::set_quick_capture_status(QuickCaptureStatus status) {
  std::lock_guard lock(state_->mutex);
  state_->quick_capture = std::move(status);
}

std::vector<std::string> FakeShell::calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

void FakeShell::clear_calls() {
  std::lock_guard lock(state_->mutex);
  state_->calls.clear();
}

}  // namespace mq
