# The renderers' GLSL sources, embedded in the binary: every file of
# render/shaders becomes a string constant shader_<name>_<extension> in a
# generated source file (hw_draw.frag gives shader_hw_draw_frag).

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: write OUTPUT from the files in SHADER_DIR.
  file(GLOB shaders ${SHADER_DIR}/*)
  list(SORT shaders)
  set(text "// Generated from render/shaders; do not edit.\n")
  foreach(file ${shaders})
    get_filename_component(name ${file} NAME)
    string(MAKE_C_IDENTIFIER "shader_${name}" symbol)
    file(READ ${file} source)
    string(APPEND text "extern const char ${symbol}[];\nconst char ${symbol}[] = R\"corvanix_shader(${source})corvanix_shader\";\n")
  endforeach()
  file(WRITE ${OUTPUT}.tmp "${text}")
  file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUTPUT}.tmp)
  return()
endif()

function(corvanix_embed_shaders target)
  file(GLOB shaders CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/render/shaders/*)
  set(output ${CMAKE_BINARY_DIR}/generated/render_shaders.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSHADER_DIR=${CMAKE_SOURCE_DIR}/render/shaders -DOUTPUT=${output}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake
    DEPENDS ${shaders} ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake
    COMMENT "Embedding the renderers' shaders"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
