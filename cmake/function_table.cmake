# corvanix_function_table(<target> SOURCES files... LOAD addr SIZE n DIGEST d ENTRY addr [NAMES tsv] [SYMBOL name])
# Builds a static library holding `game_functions`: the table of every MIPS entry
# declared in SOURCES with the constants of the executable it was made from, the
# natives' names, and the return sites and frames the natives were written with.
# NAMES is the table of every entry of the executable: each routine's code then
# ends at the next entry it lists, and an entry it does not list fails the build.
# SYMBOL names the table in place of `game_functions`.
add_executable(fntable_gen ${CMAKE_SOURCE_DIR}/tools/fntable_gen/fntable_gen.cpp)

function(corvanix_function_table target)
  cmake_parse_arguments(FT "" "LOAD;SIZE;DIGEST;ENTRY;NAMES;SYMBOL" "SOURCES" ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/generated/${target}.cpp)
  set(names_args)
  if(FT_NAMES)
    set(names_args --names ${FT_NAMES})
  endif()
  if(FT_SYMBOL)
    list(APPEND names_args --symbol ${FT_SYMBOL})
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND fntable_gen --out ${out} --load ${FT_LOAD} --size ${FT_SIZE} --digest ${FT_DIGEST}
            --entry ${FT_ENTRY} ${names_args} ${FT_SOURCES}
    DEPENDS fntable_gen ${FT_SOURCES} ${FT_NAMES}
    COMMENT "Collecting the MIPS entries for ${target}"
    VERBATIM)
  add_library(${target} STATIC ${out})
  target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,corvanix_runtime>")
endfunction()
