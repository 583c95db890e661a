// The native menu bar. Application items only forward their id to the page
// as "mossquill:menu"; the standard items act in the shell.
#pragma once

#include <gtk/gtk.h>

#include <string_view>

namespace mq::shell {

struct MenuItemEntry {
  std::string_view id;  // empty for a standard item or a separator
  std::string_view label;
  std::string_view accelerator;  // "CmdOrCtrl+Shift+Y", or empty
};

// Builds the menu bar for `window`, whose accelerator group gets the items'
// accelerators. Close Window and the Edit items act on that window.
GtkWidget* build_app_menu(GtkWindow* window);

// Sends "mossquill:menu" with the item's id (a JSON string) to the window "main".
void forward_menu_event(std::string_view id);

// "CmdOrCtrl+Shift+Y" -> "<Control><Shift>y"; empty when it cannot be written.
std::string gtk_accelerator_of(std::string_view accelerator);

}  // namespace mq::shell
