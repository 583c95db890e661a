# The page's asset table: tools/asset-pack (a host tool built here) packs the
# Vite output in web/dist and the Hunspell en_US pair into a Brotli blob and a
# generated lookup table, both linked into the application core.
add_executable(asset-pack ${CMAKE_SOURCE_DIR}/tools/asset-pack.cpp ${CMAKE_SOURCE_DIR}/src/lib/base/sha256.cpp
  ${CMAKE_SOURCE_DIR}/common/driver_io.cpp)
target_include_directories(asset-pack PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(asset-pack PRIVATE PkgConfig::BROTLI OpenSSL::Crypto)
set_target_properties(asset-pack PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# A build dir may pack its own page build (vite build --outDir DIR) so that
# page builds of several checkouts or developers do not overwrite each other.
set(MQ_PAGE_DIST ${CMAKE_SOURCE_DIR}/web/dist CACHE PATH "Vite output packed into the asset table")
set(MQ_DICTIONARY_DIR ${CMAKE_SOURCE_DIR}/node_modules/dictionary-en)
# CONFIGURE_DEPENDS: a page build with new hashed file names re-globs.
file(GLOB_RECURSE MQ_PAGE_FILES CONFIGURE_DEPENDS ${MQ_PAGE_DIST}/*)
set(MQ_PAGE_BLOB ${CMAKE_CURRENT_BINARY_DIR}/page_assets.bin)
set(MQ_PAGE_TABLE ${CMAKE_CURRENT_BINARY_DIR}/page_assets_table.cpp)

add_custom_command(
  OUTPUT ${MQ_PAGE_BLOB} ${MQ_PAGE_TABLE}
  COMMAND asset-pack --dist ${MQ_PAGE_DIST}
          --extra /dictionaries/en_US.aff=${MQ_DICTIONARY_DIR}/index.aff
          --extra /dictionaries/en_US.dic=${MQ_DICTIONARY_DIR}/index.dic
          --blob ${MQ_PAGE_BLOB} --source ${MQ_PAGE_TABLE} --symbol mq_page_asset_blob
  DEPENDS asset-pack ${MQ_PAGE_FILES} ${MQ_DICTIONARY_DIR}/index.aff ${MQ_DICTIONARY_DIR}/index.dic
  COMMENT "Packing the page into the asset table"
  VERBATIM)

target_sources(mossquill_core PRIVATE ${MQ_PAGE_TABLE})
mq_embed(TARGET mossquill_core SYMBOL mq_page_asset_blob FILE ${MQ_PAGE_BLOB})
