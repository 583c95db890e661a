/*
 * Replaces a shell's three dialog operations by answers from a JSON file, so that no real dialog
 * is needed. The file named by the environment is read once into one queue per kind of dialog, and
 * each later call takes the next answer from its queue. Without MQ_TEST_SEAMS nothing is replaced
 * and the result is false.
 */
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "lib/base/shell_ops.h"

namespace mq {

#ifdef MQ_TEST_SEAMS
namespace {

struct ScriptedAnswers {
  std::mutex mutex;
  std::deque<std::optional<std::string>> save, folder;
  std::deque<std::optional<std::size_t>> message;
};

// An exhausted queue and a scripted null look alike to the caller: both give nothing.
template <class T>
std::optional<T> take(ScriptedAnswers& answers, std::deque<std::optional<T>>& queue) {
  std::lock_guard lock(answers.mutex);
  if (queue.empty()) return std::nullopt;
  auto answer = queue.front();
  queue.pop_front();
  return answer;
}

}  // namespace

bool apply_dialog_test_seam(ShellOps& ops) {
  const char* path = std::getenv("MOSSQUILL_TEST_DIALOGS");
  if (!path || !*path) return false;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("The scripted dialog answers could not be read.");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON yields a discarded value, which the object check below turns
  // down.
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (!doc.is_object()) throw std::runtime_error("The scripted dialog answers are not a JSON object.");
  auto answers = std::make_shared<ScriptedAnswers>();
  // An entry of another type keeps its place: ["a", null, "b"] answers a, then nothing, then b.
  for (const auto& v : doc.value("save", nlohmann::json::array()))
    answers->save.push_back(v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt);
  for (const auto& v : doc.value("folder", nlohmann::json::array()))
    answers->folder.push_back(v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt);
  for (const auto& v : doc.value("message", nlohmann::json::array()))
    answers->message.push_back(v.is_number_unsigned() ? std::optional<std::size_t>(v.get<std::size_t>())
                                                      : std::nullopt);
  // The three functions share ownership of the queues, which live as long as any of them does.
  ops.save_dialog = [answers](const SaveDialogOptions&) { return take(*answers, answers->save); };
  ops.folder_dialog = [answers](const FolderDialogOptions&) { return take(*answers, answers->folder); };
  ops.message_box = [answers](const MessageBoxOptions&) { return take(*answers, answers->message); };
  return true;
}
#else
bool apply_dialog_test_seam(ShellOps&) { return false; }
#endif

}  // namespace mq
