# Embedded data files of the engine. Each area keeps its lines in its own block.

# --- dictionary (engine/spell) ---
mq_embed(TARGET parsel_text SYMBOL mq_dictionary_words FILE ${CMAKE_SOURCE_DIR}/data/dictionary/words.dict)
mq_embed(TARGET parsel_text SYMBOL mq_dictionary_annotations FILE ${CMAKE_SOURCE_DIR}/data/dictionary/annotations.json)
mq_embed(TARGET parsel_text SYMBOL mq_irregular_nouns FILE ${CMAKE_SOURCE_DIR}/data/dictionary/irregular_nouns.json)
mq_embed(TARGET parsel_text SYMBOL mq_irregular_verbs FILE ${CMAKE_SOURCE_DIR}/data/dictionary/irregular_verbs.json)
# --- end dictionary ---

# --- tagger (tagger/) ---
mq_embed(TARGET parsel_tagger SYMBOL parsel_tagger_model FILE ${CMAKE_SOURCE_DIR}/data/tagger/tagger-model.json)
mq_embed(TARGET parsel_tagger SYMBOL parsel_chunker_weights FILE ${CMAKE_SOURCE_DIR}/data/tagger/chunker-weights.msgpack)
mq_embed(TARGET parsel_tagger SYMBOL parsel_chunker_vocabulary FILE ${CMAKE_SOURCE_DIR}/data/tagger/chunker-vocabulary.json)
# --- end tagger ---

# --- packed forms of the word map and the tagger model (tools/engine-pack) ---
# Made at build time from the embedded texts by tools linking the engine's
# objects without them; the committed data stays the source.
add_executable(parsel-pack-tagger ${CMAKE_SOURCE_DIR}/tools/engine-pack/pack_tagger.cpp
  $<TARGET_OBJECTS:parsel_tagger_objects>)
target_link_libraries(parsel-pack-tagger PRIVATE parsel_base)
foreach(symbol parsel_tagger_model parsel_chunker_weights parsel_chunker_vocabulary)
  target_sources(parsel-pack-tagger PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/embed/${symbol}.S)
endforeach()
set(MQ_TAGGER_PACKED ${CMAKE_BINARY_DIR}/engine/tagger-model.packed)
add_custom_command(OUTPUT ${MQ_TAGGER_PACKED}
  COMMAND parsel-pack-tagger ${MQ_TAGGER_PACKED}
  DEPENDS parsel-pack-tagger ${CMAKE_SOURCE_DIR}/data/tagger/tagger-model.json
  COMMENT "Packing the tagger model")
add_custom_target(tagger_model_pack DEPENDS ${MQ_TAGGER_PACKED})
add_dependencies(parsel_tagger tagger_model_pack)
mq_embed(TARGET parsel_tagger SYMBOL parsel_tagger_packed FILE ${MQ_TAGGER_PACKED})

add_executable(parsel-pack-dictionary ${CMAKE_SOURCE_DIR}/tools/engine-pack/pack_dictionary.cpp
  $<TARGET_OBJECTS:parsel_text_objects>)
target_link_libraries(parsel-pack-dictionary PRIVATE parsel_tagger cmark_gfm)
foreach(symbol mq_dictionary_words mq_dictionary_annotations mq_irregular_nouns mq_irregular_verbs)
  target_sources(parsel-pack-dictionary PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/embed/${symbol}.S)
endforeach()
set(MQ_DICTIONARY_PACKED ${CMAKE_BINARY_DIR}/engine/dictionary.packed)
add_custom_command(OUTPUT ${MQ_DICTIONARY_PACKED}
  COMMAND parsel-pack-dictionary ${MQ_DICTIONARY_PACKED}
  DEPENDS parsel-pack-dictionary ${CMAKE_SOURCE_DIR}/data/dictionary/words.dict
          ${CMAKE_SOURCE_DIR}/data/dictionary/annotations.json
  COMMENT "Packing the curated dictionary")
add_custom_target(dictionary_pack DEPENDS ${MQ_DICTIONARY_PACKED})
add_dependencies(parsel_text dictionary_pack)
mq_embed(TARGET parsel_text SYMBOL mq_dictionary_packed FILE ${MQ_DICTIONARY_PACKED})
# --- end packed forms ---

# A listing of a packed directory's files, rewritten only when the set of
# files changes: a pack depends on it, so removing a file repacks (a build
# tool does not rebuild an output for an input that is gone).
function(mq_file_listing OUTPUT)
  string(REPLACE ";" "\n" listing "${ARGN}")
  file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${listing}\n" @ONLY)
endfunction()

# --- rule-language sources (engine/wendle) ---
file(GLOB_RECURSE MQ_WENDLE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/wendle/*.wendle)
set(MQ_WENDLE_LISTING ${CMAKE_BINARY_DIR}/engine/wendle_sources.files)
mq_file_listing(${MQ_WENDLE_LISTING} ${MQ_WENDLE_FILES})
set(MQ_WENDLE_PACK ${CMAKE_BINARY_DIR}/engine/wendle_sources.pack)
add_custom_command(OUTPUT ${MQ_WENDLE_PACK}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/data/wendle -DOUTPUT=${MQ_WENDLE_PACK}
          -P ${CMAKE_SOURCE_DIR}/cmake/pack_wendle.cmake
  DEPENDS ${MQ_WENDLE_FILES} ${MQ_WENDLE_LISTING} ${CMAKE_SOURCE_DIR}/cmake/pack_wendle.cmake
  COMMENT "Packing the rule-language sources")
add_custom_target(wendle_sources_pack DEPENDS ${MQ_WENDLE_PACK})
add_dependencies(parsel_wendle wendle_sources_pack)
mq_embed(TARGET parsel_wendle SYMBOL mq_wendle_sources FILE ${MQ_WENDLE_PACK})
# --- end rule-language sources ---

# --- curated rule tables (engine/linting) ---
file(GLOB MQ_PHRASE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/phrase_corrections/*.phrases)
set(MQ_PHRASE_LISTING ${CMAKE_BINARY_DIR}/engine/phrase_corrections.files)
mq_file_listing(${MQ_PHRASE_LISTING} ${MQ_PHRASE_FILES})
set(MQ_PHRASE_PACK ${CMAKE_BINARY_DIR}/engine/phrase_corrections.pack)
add_custom_command(OUTPUT ${MQ_PHRASE_PACK}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/data/phrase_corrections -DOUTPUT=${MQ_PHRASE_PACK}
          -DEXTENSION=phrases -P ${CMAKE_SOURCE_DIR}/cmake/pack_wendle.cmake
  DEPENDS ${MQ_PHRASE_FILES} ${MQ_PHRASE_LISTING} ${CMAKE_SOURCE_DIR}/cmake/pack_wendle.cmake
  COMMENT "Packing the phrase-correction table")
add_custom_target(phrase_corrections_pack DEPENDS ${MQ_PHRASE_PACK})
add_dependencies(parsel_linting phrase_corrections_pack)
mq_embed(TARGET parsel_linting SYMBOL mq_phrase_corrections FILE ${MQ_PHRASE_PACK})
mq_embed(TARGET parsel_linting SYMBOL mq_proper_nouns FILE ${CMAKE_SOURCE_DIR}/data/proper_nouns/proper_nouns.json)
# --- end curated rule tables ---
