# Packs the rule-language sources (data/wendle/NAME.wendle for a rule,
# data/wendle/FAMILY/MEMBER.wendle for a family member) into one file:
# per source a header line "FAMILY<TAB>NAME<TAB>BYTES" then the bytes.
# Sorted by family then name, byte order: top-level rules come first. The
# sort key's separator is a blank, below every letter and digit, so that a
# name sorts before the longer names it begins ("The" before "TheAnother").
# Other per-rule data directories are packed the same way with their own
# file extension (-DEXTENSION=phrases).
# Usage: cmake -DSOURCE_DIR=... -DOUTPUT=... [-DEXTENSION=...] -P pack_wendle.cmake
if(NOT DEFINED EXTENSION)
  set(EXTENSION wendle)
endif()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.${EXTENSION})
set(entries "")
foreach(f ${files})
  get_filename_component(dir ${f} DIRECTORY)
  get_filename_component(name ${f} NAME_WE)
  if(dir STREQUAL "")
    list(APPEND entries "0 ${name} ${f}")
  else()
    list(APPEND entries "1${dir} ${name} ${f}")
  endif()
endforeach()
list(SORT entries COMPARE STRING)
file(WRITE ${OUTPUT}.tmp "")
foreach(e ${entries})
  string(REPLACE " " ";" parts "${e}")
  list(GET parts 0 family)
  list(GET parts 1 name)
  list(GET parts 2 path)
  string(SUBSTRING "${family}" 1 -1 family)
  file(READ ${SOURCE_DIR}/${path} text)
  string(LENGTH "${text}" bytes)
  file(APPEND ${OUTPUT}.tmp "${family}\t${name}\t${bytes}\n${text}")
endforeach()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
