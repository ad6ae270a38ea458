# The renderers' shaders, embedded in the binary.
#
# Every file of render/shaders becomes a string constant shader_<name>_<extension>
# (hw_draw.frag gives shader_hw_draw_frag) for OpenGL. The presentation's and
# the hardware renderer's programs are also compiled from the same texts for
# Vulkan (where they read the declarations of render/shaders/vulkan instead of
# their OpenGL uniforms) by glslangValidator into SPIR-V word arrays
# spirv_<name>_<stage> with their byte sizes spirv_<name>_<stage>_size.

if(CMAKE_SCRIPT_MODE_FILE)
  if(CONCAT_OUTPUT)
    # Script mode, first use: join the files of CONCAT_INPUTS into one source.
    set(text "")
    string(REPLACE "," ";" inputs "${CONCAT_INPUTS}")
    foreach(file ${inputs})
      file(READ ${file} part)
      string(APPEND text "${part}")
    endforeach()
    file(WRITE ${CONCAT_OUTPUT}.tmp "${text}")
    file(COPY_FILE ${CONCAT_OUTPUT}.tmp ${CONCAT_OUTPUT} ONLY_IF_DIFFERENT)
    file(REMOVE ${CONCAT_OUTPUT}.tmp)
    return()
  endif()
  # Script mode, second use: write OUTPUT from the files in SHADER_DIR and the
  # SPIR-V words of SPIRV_MODULES (name=file pairs, separated by commas).
  file(GLOB shaders LIST_DIRECTORIES false ${SHADER_DIR}/*)
  list(SORT shaders)
  set(text "// Generated from render/shaders; do not edit.\n#include <cstddef>\n#include <cstdint>\n")
  foreach(file ${shaders})
    get_filename_component(name ${file} NAME)
    string(MAKE_C_IDENTIFIER "shader_${name}" symbol)
    file(READ ${file} source)
    string(APPEND text "extern const char ${symbol}[];\nconst char ${symbol}[] = R\"corvanix_shader(${source})corvanix_shader\";\n")
  endforeach()
  string(REPLACE "," ";" modules "${SPIRV_MODULES}")
  foreach(module ${modules})
    string(REPLACE "=" ";" pair ${module})
    list(GET pair 0 name)
    list(GET pair 1 file)
    string(MAKE_C_IDENTIFIER "spirv_${name}" symbol)
    file(READ ${file} words)
    string(APPEND text "extern const uint32_t ${symbol}[];\nconst uint32_t ${symbol}[] = {\n${words}\n};\n"
                       "extern const size_t ${symbol}_size;\nconst size_t ${symbol}_size = sizeof ${symbol};\n")
  endforeach()
  file(WRITE ${OUTPUT}.tmp "${text}")
  file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUTPUT}.tmp)
  return()
endif()

find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)

# The Vulkan modules: name, stage and the texts they are made of, in order.
set(CORVANIX_VULKAN_MODULES
  "present_quad_vert|vert|present_quad.vert"
  "present_scaler_frag|frag|present_scaler.frag"
  "present_crt_frag|frag|present_crt_head.glsl,crt_body.glsl,present_crt_main.glsl"
  "present_fxaa_frag|frag|present_fxaa.frag"
  "present_copy_frag|frag|present_copy.frag"
  "hw_draw_vert|vert|hw_draw.vert"
  "hw_draw_frag|frag|hw_draw.frag"
  "hw_copy_vert|vert|hw_copy.vert"
  "hw_copy_frag|frag|hw_copy.frag")

function(corvanix_embed_shaders target)
  set(dir ${CMAKE_SOURCE_DIR}/render/shaders)
  set(work ${CMAKE_BINARY_DIR}/generated/spirv)
  file(GLOB shaders LIST_DIRECTORIES false CONFIGURE_DEPENDS ${dir}/*)
  file(GLOB vulkan_heads CONFIGURE_DEPENDS ${dir}/vulkan/*)
  set(modules "")
  set(words_files "")
  foreach(entry ${CORVANIX_VULKAN_MODULES})
    string(REPLACE "|" ";" fields ${entry})
    list(GET fields 0 name)
    list(GET fields 1 stage)
    list(GET fields 2 parts)
    string(REPLACE "," ";" parts ${parts})
    list(TRANSFORM parts PREPEND ${dir}/)
    string(REPLACE ";" "," joined "${parts}")
    set(source ${work}/${name}.glsl)
    set(words ${work}/${name}.words)
    add_custom_command(OUTPUT ${words}
      COMMAND ${CMAKE_COMMAND} -DCONCAT_INPUTS=${joined} -DCONCAT_OUTPUT=${source}
              -P ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake
      COMMAND ${GLSLANG_VALIDATOR} -V --target-env vulkan1.3 --glsl-version 450 -S ${stage} -I${dir}/vulkan
              -x -o ${words} ${source}
      DEPENDS ${parts} ${vulkan_heads} ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake
      COMMENT "Compiling the Vulkan module ${name}"
      VERBATIM)
    list(APPEND modules "${name}=${words}")
    list(APPEND words_files ${words})
  endforeach()
  string(REPLACE ";" "," modules "${modules}")
  set(output ${CMAKE_BINARY_DIR}/generated/render_shaders.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSHADER_DIR=${dir} -DOUTPUT=${output} -DSPIRV_MODULES=${modules}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake
    DEPENDS ${shaders} ${words_files} ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake
    COMMENT "Embedding the renderers' shaders"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
