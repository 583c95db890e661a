/*
 * Builds the GTK menu bar of a window from one constant table and routes its activations. Entries
 * are either app items, whose id is delivered to the main window as an event, or standard items,
 * which are handled natively by closing a window or running a WebKit editing command. Each
 * build_app_menu call creates new widgets and an accelerator group for the given window. The
 * signal handlers find their context through data attached to the item, so that data must be set
 * when the item is made.
 */
#include "lib/shell/app_menu.h"

#include <string>

#include "lib/base/json_writer.h"
#include "lib/shell/shell_state.h"

namespace mq::shell {
namespace {

// None marks an app item, the one case in which Entry::item is filled in.
enum class Standard { None, Separator, About, Quit, CloseWindow, Undo, Redo, Cut, Copy, Paste, SelectAll };

struct Entry {
  Standard standard;
  MenuItemEntry item;
};

struct Submenu {
  const char* label;
  std::initializer_list<Entry> entries;
};

constexpr Entry app(std::string_view id, std::string_view label, std::string_view accelerator = {}) {
  return {Standard::None, {id, label, accelerator}};
}
constexpr Entry standard(Standard kind) { return {kind, {}}; }
constexpr Entry separator() { return {Standard::Separator, {}}; }

// The id is what gets delivered on activation, so a label can be reworded freely, but a changed id
// must also change at the receiver.
const Submenu kMenu[] = {
    {"mossquill",
     {standard(Standard::About), app("check_updates", "Check for Updates\u2026"), separator(),
      app("preferences", "Preferences\u2026", "CmdOrCtrl+,"), separator(), standard(Standard::Quit)}},
    {"File",
     {app("new_file", "New Document\u2026", "CmdOrCtrl+N"), app("open_file", "Open Document\u2026", "CmdOrCtrl+O"),
      app("new_file_alongside", "New Document Alongside\u2026", "CmdOrCtrl+Shift+N"),
      app("open_file_alongside", "Open Document Alongside\u2026"), app("rename_file", "Rename Document\u2026"),
      app("recently_deleted", "Recently Deleted\u2026"), app("change_workspace", "Change Writing Folder\u2026"),
      separator(), app("print", "Print / Export PDF\u2026", "CmdOrCtrl+P"), separator(),
      standard(Standard::CloseWindow)}},
    {"Edit",
     {standard(Standard::Undo), standard(Standard::Redo), separator(), standard(Standard::Cut),
      standard(Standard::Copy), standard(Standard::Paste), standard(Standard::SelectAll), separator(),
      app("replace_in_workspace", "Replace in Workspace\u2026", "CmdOrCtrl+Shift+H")}},
    {"View",
     {app("palette", "Open Command Palette\u2026", "CmdOrCtrl+K"), separator(),
      app("read_mode", "Toggle Read Mode", "CmdOrCtrl+E"), app("focus_mode", "Toggle Focus Mode", "CmdOrCtrl+Shift+F"),
      app("typewriter", "Cycle Typewriter Position", "CmdOrCtrl+Shift+T"),
      app("mirror", "Mirror Document as Read-Only Reference"), separator(), app("read_aloud", "Read Aloud"),
      app("stop_reading", "Stop Reading"), separator(), app("history", "Version History\u2026", "CmdOrCtrl+Shift+Y")}},
    {"Help",
     {app("keyboard_reference", "Keyboard Reference\u2026", "CmdOrCtrl+/"),
      app("report_problem", "Report a Problem\u2026")}},
};

struct StandardLook {
  const char* label;
  const char* shown_accelerator;  // shown only: the key goes to the page itself
};

// The underscore marks the mnemonic letter. None and Separator have no look and fall to the
// default.
StandardLook look_of(Standard kind) {
  switch (kind) {
    case Standard::About: return {"_About", nullptr};
    case Standard::Quit: return {"_Quit", nullptr};
    case Standard::CloseWindow: return {"_Close", nullptr};
    case Standard::Undo: return {"_Undo", "<Control>z"};
    case Standard::Redo: return {"_Redo", "<Control>y"};
    case Standard::Cut: return {"Cu_t", "<Control>x"};
    case Standard::Copy: return {"_Copy", "<Control>c"};
    case Standard::Paste: return {"_Paste", "<Control>v"};
    case Standard::SelectAll: return {"Select _All", "<Control>a"};
    default: return {"", nullptr};
  }
}

// Compares the stored pointer with the windows currently listed and does not dereference it, so an
// item whose window has left the list yields nullptr.
ShellWindow* owner_of(GtkMenuItem* item) {
  auto* window = static_cast<GtkWindow*>(g_object_get_data(G_OBJECT(item), "mossquill-window"));
  for (ShellWindow* w : shell_state().windows)
    if (w->window == window) return w;
  return nullptr;
}

void on_standard_item(GtkMenuItem* item, gpointer data) {
  // GTK calls this from C code, through which an exception must not unwind, so everything is
  // swallowed here.
  try {
    const auto kind = static_cast<Standard>(GPOINTER_TO_INT(data));
    ShellWindow* owner = owner_of(item);
    switch (kind) {
      case Standard::About: return;  // no native dialog
      case Standard::Quit:
        // Through the page's close flow, which saves first.
        if (ShellWindow* main = find_window("main")) request_window_close(*main);
        return;
      case Standard::CloseWindow:
        if (owner) request_window_close(*owner);
        return;
      default: break;
    }
    if (!owner || !owner->view) return;
    // The last branch takes whatever is left, which is SelectAll today. A new Standard value that
    // is not handled in the switch above would run as Select All.
    const char* command = kind == Standard::Undo    ? WEBKIT_EDITING_COMMAND_UNDO
                          : kind == Standard::Redo  ? WEBKIT_EDITING_COMMAND_REDO
                          : kind == Standard::Cut   ? WEBKIT_EDITING_COMMAND_CUT
                          : kind == Standard::Copy  ? WEBKIT_EDITING_COMMAND_COPY
                          : kind == Standard::Paste ? WEBKIT_EDITING_COMMAND_PASTE
                                                    : WEBKIT_EDITING_COMMAND_SELECT_ALL;
    webkit_web_view_execute_editing_command(owner->view, command);
  } catch (...) {
  }
}

void on_app_item(GtkMenuItem* item, gpointer) {
  try {
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "mossquill-menu-id"));
    if (id) forward_menu_event(id);
  } catch (...) {
  }
}

GtkWidget* make_standard_item(Standard kind, GtkWindow* owner) {
  const StandardLook look = look_of(kind);
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(look.label);
  if (look.shown_accelerator) {
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(look.shown_accelerator, &key, &mods);
    // Sets the shortcut on the label alone and registers nothing in the accelerator group, so the
    // menu does not intercept Ctrl+C and the like before the page sees them.
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), key, mods);
  }
  g_object_set_data(G_OBJECT(item), "mossquill-window", owner);
  g_signal_connect(item, "activate", G_CALLBACK(on_standard_item), GINT_TO_POINTER(static_cast<int>(kind)));
  return item;
}

GtkWidget* make_app_item(const MenuItemEntry& entry, GtkAccelGroup* accelerators) {
  // A string_view need not end in a null byte, which GTK expects, hence the copy.
  const std::string label(entry.label);
  GtkWidget* item = gtk_menu_item_new_with_label(label.c_str());
  // The item owns this copy of the id, and g_free releases it along with the item.
  g_object_set_data_full(G_OBJECT(item), "mossquill-menu-id", g_strndup(entry.id.data(), entry.id.size()), g_free);
  const std::string accel = gtk_accelerator_of(entry.accelerator);
  if (!accel.empty()) {
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(accel.c_str(), &key, &mods);
    // Unlike the standard items, this one is bound in the group, so the key activates the item. A
    // key of 0 means GTK could not parse the text; the item then works without a shortcut.
    if (key != 0) gtk_widget_add_accelerator(item, "activate", accelerators, key, mods, GTK_ACCEL_VISIBLE);
  }
  g_signal_connect(item, "activate", G_CALLBACK(on_app_item), nullptr);
  return item;
}

}  // namespace

// Translates "CmdOrCtrl+Shift+N" into GTK's "<Control><Shift>n": each pass takes the modifier
// before the next '+', and what remains at the end is the key. An unknown modifier or unsupported
// single character gives an empty string, so the item gets no shortcut rather than a wrong one.
std::string gtk_accelerator_of(std::string_view accelerator) {
  if (accelerator.empty()) return {};
  std::string out;
  std::string_view rest = accelerator;
  for (;;) {
    const size_t plus = rest.find('+', 1);  // a lone "+" may be the key itself
    if (plus == std::string_view::npos) break;
    const std::string_view modifier = rest.substr(0, plus);
    if (modifier == "CmdOrCtrl" || modifier == "Ctrl" || modifier == "Control")
      out += "<Control>";
    else if (modifier == "Shift")
      out += "<Shift>";
    else if (modifier == "Alt")
      out += "<Alt>";
    else
      return {};
    rest = rest.substr(plus + 1);
  }
  if (rest.size() == 1) {
    const char c = rest[0];
    if (c >= 'A' && c <= 'Z')
      out += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      out += c;
    else if (c == ',')
      out += "comma";
    else if (c == '/')
      out += "slash";
    else if (c == '.')
      out += "period";
    else
      return {};
    return out;
  }
  // Longer names such as "F5" pass through unchecked and are left to GTK's parser. An accelerator
  // that ends after a modifier has no key and gives an empty string.
  return rest.empty() ? std::string() : out + std::string(rest);
}

GtkWidget* build_app_menu(GtkWindow* window) {
  GtkAccelGroup* accelerators = gtk_accel_group_new();
  // Without this the shortcuts would show in the menu but not react to keys in the window.
  gtk_window_add_accel_group(window, accelerators);
  GtkWidget* bar = gtk_menu_bar_new();
  for (const Submenu& sub : kMenu) {
    GtkWidget* top = gtk_menu_item_new_with_label(sub.label);
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(menu), accelerators);
    for (const Entry& e : sub.entries) {
      // Separators and app items are split off here, so on_standard_item is connected only for
      // real standard kinds.
      GtkWidget* item = e.standard == Standard::Separator ? gtk_separator_menu_item_new()
                        : e.standard == Standard::None    ? make_app_item(e.item, accelerators)
                                                          : make_standard_item(e.standard, window);
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  // The window holds its own reference by now; this drops the one from creation. The bar is
  // returned without being shown or placed in a container, which is left to the caller.
  g_object_unref(accelerators);
  return bar;
}

// The event goes to the main window even when the item belongs to another window's bar, with the
// id encoded by json_string as its payload.
void forward_menu_event(std::string_view id) {
  // Undeliverable (no main window, page gone): dropped.
  if (ShellWindow* main = find_window("main")) deliver_event(*main, "mossquill:menu", json_string(id));
}

}  // namespace mq::shell
