#pragma once
// A linked shader program with its uniform locations looked up once.
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace ts {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's message in `error`.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void use() const { glUseProgram(id_); }
    GLint location(const char* uniform);

    void set(const char* u, int v) { glUniform1i(location(u), v); }
    void set(const char* u, float v) { glUniform1f(location(u), v); }
    void set(const char* u, const glm::vec2& v) { glUniform2fv(location(u), 1, &v.x); }
    void set(const char* u, const glm::vec3& v) { glUniform3fv(location(u), 1, &v.x); }
    void set(const char* u, const glm::vec4& v) { glUniform4fv(location(u), 1, &v.x); }
    void set(const char* u, const glm::mat4& m) { glUniformMatrix4fv(location(u), 1, GL_FALSE, &m[0][0]); }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace ts
