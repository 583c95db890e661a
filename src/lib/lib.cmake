# Command layer build settings, included by src/CMakeLists.txt.

# Each area's command table is a weak hook; naming the areas' anchors on the link line
# pulls the defining member out of the static library when it exists.
foreach(area placeholders core storage grammar compilation ai intelligence replace)
  target_link_options(mossquill_core INTERFACE "LINKER:-u,mq_command_table_anchor_${area}")
endforeach()

# The permission set is data.
mq_embed(TARGET mossquill_core SYMBOL mq_capabilities_json FILE ${CMAKE_SOURCE_DIR}/config/capabilities.json)
mq_embed(TARGET mossquill_core SYMBOL mq_app_config_json FILE ${CMAKE_SOURCE_DIR}/config/app.json)
