# Embeds files into a target as read-only byte arrays through the assembler's
# .incbin, so large data (word lists, models, the page) costs no compile time.
#
#   mq_embed(TARGET tgt SYMBOL name FILE path)
# defines, in C++:
#   extern "C" const unsigned char name[]; extern "C" const unsigned long long name_size;
function(mq_embed)
  cmake_parse_arguments(E "" "TARGET;SYMBOL;FILE" "" ${ARGN})
  get_filename_component(abs "${E_FILE}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embed/${E_SYMBOL}.S")
  file(WRITE "${out}.in"
    ".section .rodata\n"
    ".global ${E_SYMBOL}\n.type ${E_SYMBOL}, @object\n.balign 16\n"
    "${E_SYMBOL}:\n.incbin \"${abs}\"\n${E_SYMBOL}_end:\n.byte 0\n"
    ".global ${E_SYMBOL}_size\n.type ${E_SYMBOL}_size, @object\n.balign 8\n"
    "${E_SYMBOL}_size:\n.quad ${E_SYMBOL}_end - ${E_SYMBOL}\n"
    ".section .note.GNU-stack,\"\",@progbits\n")
  configure_file("${out}.in" "${out}" COPYONLY)
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${abs}")
  target_sources(${E_TARGET} PRIVATE "${out}")
endfunction()
