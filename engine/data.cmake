# Embedded data files of the engine. Each area keeps its lines in its own block.

# --- dictionary (engine/spell) ---
mq_embed(TARGET parsel SYMBOL mq_dictionary_words FILE ${CMAKE_SOURCE_DIR}/data/dictionary/words.dict)
mq_embed(TARGET parsel SYMBOL mq_dictionary_annotations FILE ${CMAKE_SOURCE_DIR}/data/dictionary/annotations.json)
mq_embed(TARGET parsel SYMBOL mq_irregular_nouns FILE ${CMAKE_SOURCE_DIR}/data/dictionary/irregular_nouns.json)
mq_embed(TARGET parsel SYMBOL mq_irregular_verbs FILE ${CMAKE_SOURCE_DIR}/data/dictionary/irregular_verbs.json)
# --- end dictionary ---

# --- tagger (tagger/) ---
mq_embed(TARGET parsel SYMBOL parsel_tagger_model FILE ${CMAKE_SOURCE_DIR}/data/tagger/tagger-model.json)
mq_embed(TARGET parsel SYMBOL parsel_chunker_weights FILE ${CMAKE_SOURCE_DIR}/data/tagger/chunker-weights.msgpack)
mq_embed(TARGET parsel SYMBOL parsel_chunker_vocabulary FILE ${CMAKE_SOURCE_DIR}/data/tagger/chunker-vocabulary.json)
# --- end tagger ---
