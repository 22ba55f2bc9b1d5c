/*
 * Turns shader sources into a linked program and remembers where its uniforms are. build() comes
 * first, then use(), because the set() calls write to whichever program is current. On a fresh
 * object a failed build leaves id_ at zero, which the destructor takes as nothing to delete.
 */
#include "engine/gl/gl_program.h"

#include <vector>

namespace ts {

namespace {
// Returns 0 on failure with the shader already deleted, so the caller has nothing to release.
GLuint compile(GLenum stage, const char* source, std::string& error) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zero byte, so that an empty log still reads as a string.
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) {
        error = std::string(name) + ": " + error;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + ": " + error;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Only marks them: GL keeps attached shaders until the program itself is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        error = std::string(name) + ": link: " + log;
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

// A name the program lacks is cached too, as -1, which the glUniform calls ignore.
GLint GlProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

}  // namespace ts
