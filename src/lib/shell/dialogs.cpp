/*
 * Builds the save, folder and message dialogs and holds the caller until the user answers. Each
 * run function gives answer_dialog two callables: one builds the widget, the other turns the
 * widget and its response code into a result. Both touch GTK and so run on the main thread, while
 * a caller on another thread waits on a future. The options are copied into the build step.
 */
#include "lib/shell/dialogs.h"

#include <gtk/gtk.h>

#include <future>
#include <memory>

#include "lib/base/json_writer.h"
#include "lib/shell/main_thread.h"
#include "lib/shell/shell_state.h"
#include "common/utf8.h"

namespace mq::shell {
namespace {

// Null when no window is labelled "main"; GTK then shows the dialog without a parent.
GtkWindow* dialog_parent() {
  ShellWindow* main = find_window("main");
  return main ? main->window : nullptr;
}

// Shows the dialog that `make` builds and gives `read(dialog, response)`
// once the writer answers. Off the main thread the caller just waits; the
// main thread itself (never expected) falls back to a nested loop.
template <class T, class Make, class Read>
T answer_dialog(Make make, Read read) {
  // Waiting on the future here would block the very loop that has to deliver the response.
  if (on_main_thread()) {
    GtkWidget* dialog = make();
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    // Read before destroying: the file name is taken from the live widget.
    T result = read(dialog, response);
    gtk_widget_destroy(dialog);
    return result;
  }
  struct Pending {
    std::promise<T> answer;
    Read read;
  };
  // The response handler owns this and deletes it. The future taken below stays valid afterwards,
  // because the shared state outlives the promise.
  auto* pending = new Pending{std::promise<T>(), read};
  std::future<T> future = pending->answer.get_future();
  run_on_main([pending, make] {
    GtkWidget* dialog = make();
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, int response, gpointer data) {
                       auto* p = static_cast<Pending*>(data);
                       // An exception must not unwind through GTK's C frames. It is stored
                       // instead, and future.get() rethrows it in the waiting thread.
                       try {
                         p->answer.set_value(p->read(GTK_WIDGET(d), response));
                       } catch (...) {
                         p->answer.set_exception(std::current_exception());
                       }
                       // The waiting thread is already released at this point and may run on while
                       // the dialog is being destroyed.
                       gtk_widget_destroy(GTK_WIDGET(d));
                       delete p;
                     }),
                     pending);
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
  });
  return future.get();
}

// Cancel, Escape and closing the dialog all give a code other than ACCEPT, hence nullopt. A choice
// without a local path gives nullopt too.
std::optional<std::string> chosen_file(GtkWidget* dialog, int response) {
  if (response != GTK_RESPONSE_ACCEPT) return std::nullopt;
  gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
  if (!name) return std::nullopt;
  std::string path = name;  // file-system bytes; the reply writer makes them text
  g_free(name);
  return path;
}

}  // namespace

std::optional<std::string> run_save_dialog(const SaveDialogOptions& options) {
  return answer_dialog<std::optional<std::string>>(
      [options] {
        const std::string title = parsel::utf8_replace_invalid(options.title);
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new(title.c_str(), dialog_parent(), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                        GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        // GTK asks before it accepts the name of an existing file, so a returned path has already
        // been confirmed for overwriting.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!options.default_name.empty())
          gtk_file_chooser_set_current_name(chooser, parsel::utf8_replace_invalid(options.default_name).c_str());
        for (const FileFilter& f : options.filters) {
          // Starts with a floating reference that the chooser takes over, so nothing is
          // unreferenced here. An extension is given without its dot: "pdf" becomes the pattern
          // "*.pdf".
          GtkFileFilter* filter = gtk_file_filter_new();
          gtk_file_filter_set_name(filter, parsel::utf8_replace_invalid(f.name).c_str());
          for (const std::string& ext : f.extensions)
            gtk_file_filter_add_pattern(filter, ("*." + parsel::utf8_replace_invalid(ext)).c_str());
          gtk_file_chooser_add_filter(chooser, filter);
        }
        return dialog;
      },
      chosen_file);
}

std::optional<std::string> run_folder_dialog(const FolderDialogOptions& options) {
  return answer_dialog<std::optional<std::string>>(
      [options] {
        const std::string title = parsel::utf8_replace_invalid(options.title);
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new(title.c_str(), dialog_parent(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                        "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
        return dialog;
      },
      chosen_file);
}

std::optional<std::size_t> run_message_box(const MessageBoxOptions& options) {
  return answer_dialog<std::optional<std::size_t>>(
      [options] {
        const GtkMessageType type = options.kind == MessageKind::Error     ? GTK_MESSAGE_ERROR
                                    : options.kind == MessageKind::Warning ? GTK_MESSAGE_WARNING
                                                                           : GTK_MESSAGE_INFO;
        // The "%s" keeps percent signs in the message from being read as format directives.
        GtkWidget* dialog = gtk_message_dialog_new(dialog_parent(), GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s",
                                                   parsel::utf8_replace_invalid(options.message).c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), parsel::utf8_replace_invalid(options.title).c_str());
        if (options.buttons.empty()) {
          // Response 0 makes the default OK button report index 0, just like the first of a given
          // list.
          gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", 0);
        } else {
          // The response code is the button's index: with "Save" and "Discard", pressing "Discard"
          // responds 1 and the caller gets 1.
          for (std::size_t i = 0; i < options.buttons.size(); ++i)
            gtk_dialog_add_button(GTK_DIALOG(dialog), parsel::utf8_replace_invalid(options.buttons[i]).c_str(),
                                  static_cast<int>(i));
        }
        return dialog;
      },
      [](GtkWidget*, int response) -> std::optional<std::size_t> {
        // GTK's predefined codes are negative, such as the one for a closed window, so they cannot
        // collide with a button index.
        if (response < 0) return std::nullopt;  // closed without a button
        return static_cast<std::size_t>(response);
      });
}

}  // namespace mq::shell
