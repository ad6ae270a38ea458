# corvanix_embed_pictures(<target>): draws the UI's embedded pictures and the
# fallback 8 x 8 font with tools/picture_gen and compiles them into the target.
find_file(CORVANIX_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
find_file(CORVANIX_FONT_MONO DejaVuSansMono.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
add_executable(picture_gen ${CMAKE_SOURCE_DIR}/tools/picture_gen/picture_gen.cpp)
# A tool of the build runs plain, also in the fuzzing build.
set_target_properties(picture_gen PROPERTIES COMPILE_OPTIONS "-O2" LINK_OPTIONS "")

function(corvanix_embed_pictures target)
  set(out ${CMAKE_BINARY_DIR}/generated/ui_pictures.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND picture_gen --out ${out} --bold ${CORVANIX_FONT_BOLD} --mono ${CORVANIX_FONT_MONO}
    DEPENDS picture_gen ${CORVANIX_FONT_BOLD} ${CORVANIX_FONT_MONO}
    COMMENT "Drawing the UI's pictures"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
