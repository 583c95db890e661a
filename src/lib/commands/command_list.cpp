// src/lib/commands: the one list of every area's command table, the only place
// that knows all the areas. The dispatcher (src/lib) takes it from here.
#include "adverbs/adverb_commands.h"
#include "ai_transport/ai_commands.h"
#include "assets/asset_commands.h"
#include "compilation/commands.h"
#include "diagnostics/diagnostics.h"
#include "grammar/grammar_commands.h"
#include "lib/base/command_table.h"
#include "lib/commands/core_commands.h"
#include "lib/commands/plugin_commands.h"
#include "local_ai/local_ai_commands.h"
#include "replace/commands.h"
#include "lib/settings_export/settings_export.h"
#include "lib/storage/commands.h"
#include "workspace_intelligence/commands.h"

namespace mq {

std::span<const std::span<const CommandEntry>> command_tables() {
  static const std::span<const CommandEntry> tables[] = {
      core_commands(),
      diagnostics_commands(),
      settings_export_commands(),
      storage::storage_commands(),
      assets::asset_commands(),
      grammar_commands(),
      adverb_commands(),
      compilation::compilation_commands(),
      ai::ai_commands(),
      local_ai::local_ai_commands(),
      intelligence::intelligence_commands(),
      replace::replace_commands(),
      plugin_commands(),
  };
  return tables;
}

}  // namespace mq
