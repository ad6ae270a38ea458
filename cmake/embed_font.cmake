# The game font, embedded in the binary: replacements/font/DejaVuSans-Bold.ttf
# becomes the byte array game_font_data with its size game_font_size.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ ${INPUT} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(WRITE ${OUTPUT}.tmp "// Generated from replacements/font; do not edit.\n#include <cstddef>\n"
                           "extern const unsigned char game_font_data[];\n"
                           "extern const size_t game_font_size;\n"
                           "const unsigned char game_font_data[] = {${bytes}};\n"
                           "const size_t game_font_size = ${size};\n")
  file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUTPUT}.tmp)
  return()
endif()

function(corvanix_embed_font target)
  set(input ${CMAKE_SOURCE_DIR}/replacements/font/DejaVuSans-Bold.ttf)
  set(output ${CMAKE_BINARY_DIR}/generated/game_font_data.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -P ${CMAKE_SOURCE_DIR}/cmake/embed_font.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/embed_font.cmake
    COMMENT "Embedding the game font"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
