# Command layer build settings, included by src/CMakeLists.txt.

# The permission set is data.
mq_embed(TARGET mossquill_core SYMBOL mq_capabilities_json FILE ${CMAKE_SOURCE_DIR}/config/capabilities.json)
mq_embed(TARGET mossquill_core SYMBOL mq_app_config_json FILE ${CMAKE_SOURCE_DIR}/config/app.json)
