# corvanix_function_table(<target> SOURCES files... LOAD addr SIZE n DIGEST d ENTRY addr)
# Builds a static library holding `game_functions`: the table of every MIPS entry
# declared in SOURCES with the constants of the executable it was made from.
add_executable(fntable_gen ${CMAKE_SOURCE_DIR}/tools/fntable_gen/fntable_gen.cpp)

function(corvanix_function_table target)
  cmake_parse_arguments(FT "" "LOAD;SIZE;DIGEST;ENTRY" "SOURCES" ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/generated/${target}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND fntable_gen --out ${out} --load ${FT_LOAD} --size ${FT_SIZE} --digest ${FT_DIGEST}
            --entry ${FT_ENTRY} ${FT_SOURCES}
    DEPENDS fntable_gen ${FT_SOURCES}
    COMMENT "Collecting the MIPS entries for ${target}"
    VERBATIM)
  add_library(${target} STATIC ${out})
  target_link_libraries(${target} PUBLIC corvanix_core)
endfunction()
