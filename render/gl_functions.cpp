#include "render/gl_functions.h"

#include "platform/sdl_video.h"
#include "runtime/log.h"

GlFunctions gl;

namespace {

struct Entry {
    const char* name;
    void** slot;
};

bool loaded = false;

template <typename F>
Entry entry(const char* name, F& f) {
    return Entry{name, reinterpret_cast<void**>(&f)};
}

}  // namespace

bool gl_load_functions() {
    const Entry entries[] = {
        entry("glActiveTexture", gl.ActiveTexture),
        entry("glAttachShader", gl.AttachShader),
        entry("glBindBuffer", gl.BindBuffer),
        entry("glBindFramebuffer", gl.BindFramebuffer),
        entry("glBindVertexArray", gl.BindVertexArray),
        entry("glBlendColor", gl.BlendColor),
        entry("glBlendEquationSeparate", gl.BlendEquationSeparate),
        entry("glBlendFuncSeparate", gl.BlendFuncSeparate),
        entry("glBlitFramebuffer", gl.BlitFramebuffer),
        entry("glBufferData", gl.BufferData),
        entry("glBufferSubData", gl.BufferSubData),
        entry("glGenRenderbuffers", gl.GenRenderbuffers),
        entry("glBindRenderbuffer", gl.BindRenderbuffer),
        entry("glRenderbufferStorageMultisample", gl.RenderbufferStorageMultisample),
        entry("glRenderbufferStorage", gl.RenderbufferStorage),
        entry("glFramebufferRenderbuffer", gl.FramebufferRenderbuffer),
        entry("glDeleteRenderbuffers", gl.DeleteRenderbuffers),
        entry("glCheckFramebufferStatus", gl.CheckFramebufferStatus),
        entry("glCompileShader", gl.CompileShader),
        entry("glCreateProgram", gl.CreateProgram),
        entry("glCreateShader", gl.CreateShader),
        entry("glDeleteBuffers", gl.DeleteBuffers),
        entry("glDeleteFramebuffers", gl.DeleteFramebuffers),
        entry("glDeleteProgram", gl.DeleteProgram),
        entry("glDeleteShader", gl.DeleteShader),
        entry("glDeleteVertexArrays", gl.DeleteVertexArrays),
        entry("glEnableVertexAttribArray", gl.EnableVertexAttribArray),
        entry("glFramebufferTexture2D", gl.FramebufferTexture2D),
        entry("glGenBuffers", gl.GenBuffers),
        entry("glGenFramebuffers", gl.GenFramebuffers),
        entry("glGenVertexArrays", gl.GenVertexArrays),
        entry("glGetAttribLocation", gl.GetAttribLocation),
        entry("glGetProgramInfoLog", gl.GetProgramInfoLog),
        entry("glGetProgramiv", gl.GetProgramiv),
        entry("glGetShaderInfoLog", gl.GetShaderInfoLog),
        entry("glGetShaderiv", gl.GetShaderiv),
        entry("glGetUniformLocation", gl.GetUniformLocation),
        entry("glLinkProgram", gl.LinkProgram),
        entry("glShaderSource", gl.ShaderSource),
        entry("glUniform1f", gl.Uniform1f),
        entry("glUniform1i", gl.Uniform1i),
        entry("glUniform2f", gl.Uniform2f),
        entry("glUniform4f", gl.Uniform4f),
        entry("glUniform2i", gl.Uniform2i),
        entry("glUniform4i", gl.Uniform4i),
        entry("glUseProgram", gl.UseProgram),
        entry("glVertexAttribIPointer", gl.VertexAttribIPointer),
        entry("glVertexAttribPointer", gl.VertexAttribPointer),
    };
    static_assert(sizeof(entries) / sizeof(entries[0]) == 48);
    bool all = true;
    for (const Entry& e : entries) {
        *e.slot = sdl_gl_proc_address(e.name);
        if (!*e.slot) {
            log_line(log_host, "OpenGL function %s not available", e.name);
            all = false;
        }
    }
    loaded = all;
    return all;
}

bool gl_functions_loaded() { return loaded; }

void gl_clear_errors() {
    // A context that is gone reports errors for ever; give up after a few.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; i++) {
    }
}

namespace {

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char text[4096] = {};
    gl.GetShaderInfoLog(shader, sizeof text, nullptr, text);
    log_line(log_host, "shader compile error:\n%s", text);
    gl.DeleteShader(shader);
    return 0;
}

}  // namespace

GLuint gl_build_program(const char* vertex_source, const char* fragment_source) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source);
    if (!fs) {
        gl.DeleteShader(vs);
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char text[4096] = {};
    gl.GetProgramInfoLog(program, sizeof text, nullptr, text);
    log_line(log_host, "shader link error:\n%s", text);
    gl.DeleteProgram(program);
    return 0;
}
