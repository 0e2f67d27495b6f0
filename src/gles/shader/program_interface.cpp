// The ES 3.1 program-interface queries: only the interfaces and properties that ES knows
// reach the host, and built-in names report no location.
#include "shader.h"

#include "program_common.h"

#include <iterator>
#include <string>

using namespace programs;

namespace {

// The ES interfaces; the desktop-only ones between them (subroutines, tessellation and
// geometry stages) are refused.
constexpr GLenum esInterfaces[] = {GL_ATOMIC_COUNTER_BUFFER, GL_UNIFORM,
                                   GL_UNIFORM_BLOCK,         GL_PROGRAM_INPUT,
                                   GL_PROGRAM_OUTPUT,        GL_BUFFER_VARIABLE,
                                   GL_SHADER_STORAGE_BLOCK,  GL_TRANSFORM_FEEDBACK_VARYING};

constexpr GLenum interfaceQueries[] = {GL_ACTIVE_RESOURCES, GL_MAX_NAME_LENGTH,
                                       GL_MAX_NUM_ACTIVE_VARIABLES};

// The interfaces whose resources have locations named in shaders.
constexpr GLenum locatedInterfaces[] = {GL_UNIFORM, GL_PROGRAM_INPUT, GL_PROGRAM_OUTPUT};

template <typename Table> bool contains(const Table &table, GLenum value) {
    return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// GL_NAME_LENGTH to GL_REFERENCED_BY_VERTEX_SHADER and GL_REFERENCED_BY_FRAGMENT_SHADER
// to GL_LOCATION; the tessellation and geometry references between them and the
// desktop-only properties around them are refused.
bool isEsProperty(GLenum property) {
    return (property >= GL_NAME_LENGTH && property <= GL_REFERENCED_BY_VERTEX_SHADER) ||
           (property >= GL_REFERENCED_BY_FRAGMENT_SHADER && property <= GL_LOCATION);
}

// The length of the resource's name with its NUL, asked of the host on its own.
GLint hostNameLength(GLuint program, GLenum programInterface, GLuint index) {
    const GLenum property = GL_NAME_LENGTH;
    GLint nameLength = 0;
    host.glGetProgramResourceiv(program, programInterface, index, 1, &property, 1, nullptr,
                                &nameLength);
    return std::max(nameLength, 0);
}

// Answers the name length from the name itself and hides the locations of built-in
// names. Value j is taken as the value of property j, as the host lays them out (a
// property with several values, GL_ACTIVE_VARIABLES, still moves it on by one place).
void adjustResourceValues(GLuint program, GLenum programInterface, GLuint index, GLsizei count,
                          const GLenum *props, GLint *params) {
    for (GLsizei j = 0; j < count; ++j) {
        if (props[j] == GL_NAME_LENGTH) {
            // Sized by the host's own answer, not by the value in the caller's array.
            std::string name(
                static_cast<std::size_t>(hostNameLength(program, programInterface, index)) + 1,
                '\0');
            host.glGetProgramResourceName(program, programInterface, index,
                                          static_cast<GLsizei>(name.size()), nullptr, name.data());
            params[j] = static_cast<GLint>(std::strlen(name.c_str()) + 1);
        } else if (props[j] == GL_LOCATION) {
            GLchar name[256] = {};
            host.glGetProgramResourceName(program, programInterface, index, sizeof name, nullptr,
                                          name);
            if (isBuiltInName(name)) params[j] = -1;
        }
    }
}

} // namespace

extern "C" {

ES_EXPORT void GL_APIENTRY glGetProgramInterfaceiv(GLuint program, GLenum programInterface,
                                                   GLenum pname, GLint *params) {
    if (!contains(esInterfaces, programInterface) || !contains(interfaceQueries, pname)) {
        esSetError(GL_INVALID_ENUM);
        return esCheckError("glGetProgramInterfaceiv");
    }
    host.glGetProgramInterfaceiv(program, programInterface, pname, params);
    esCheckError("glGetProgramInterfaceiv");
}

ES_EXPORT GLuint GL_APIENTRY glGetProgramResourceIndex(GLuint program, GLenum programInterface,
                                                       const GLchar *name) {
    if (!contains(esInterfaces, programInterface)) {
        esSetError(GL_INVALID_ENUM);
        esCheckError("glGetProgramResourceIndex");
        return 0;
    }
    return passThrough("glGetProgramResourceIndex", [&] {
        return host.glGetProgramResourceIndex(program, programInterface, name);
    });
}

ES_EXPORT void GL_APIENTRY glGetProgramResourceName(GLuint program, GLenum programInterface,
                                                    GLuint index, GLsizei bufSize, GLsizei *length,
                                                    GLchar *name) {
    if (bufSize < 0) {
        esSetError(GL_INVALID_VALUE);
    } else if (!contains(esInterfaces, programInterface)) {
        esSetError(GL_INVALID_ENUM);
    } else {
        host.glGetProgramResourceName(program, programInterface, index, bufSize, length, name);
    }
    esCheckError("glGetProgramResourceName");
}

ES_EXPORT GLint GL_APIENTRY glGetProgramResourceLocation(GLuint program, GLenum programInterface,
                                                         const GLchar *name) {
    if (!contains(esInterfaces, programInterface)) {
        esSetError(GL_INVALID_ENUM);
        esCheckError("glGetProgramResourceLocation");
        return -1;
    }
    // Built-in variables have no location in ES, whatever the host says.
    if (contains(locatedInterfaces, programInterface) && isBuiltInName(name)) {
        esCheckError("glGetProgramResourceLocation");
        return -1;
    }
    return passThrough("glGetProgramResourceLocation", [&] {
        return host.glGetProgramResourceLocation(program, programInterface, name);
    });
}

ES_EXPORT void GL_APIENTRY glGetProgramResourceiv(GLuint program, GLenum programInterface,
                                                  GLuint index, GLsizei propCount,
                                                  const GLenum *props, GLsizei bufSize,
                                                  GLsizei *length, GLint *params) {
    bool valid = true;
    if (!contains(esInterfaces, programInterface)) {
        esSetError(GL_INVALID_ENUM);
        valid = false;
    }
    if (!props && propCount > 0) { // no properties to read the count from
        esSetError(GL_INVALID_VALUE);
        valid = false;
    }
    for (GLsizei j = 0; props && j < propCount; ++j) {
        if (!isEsProperty(props[j])) {
            esSetError(GL_INVALID_ENUM);
            valid = false;
        }
    }
    const GLenum before = collectError();
    GLsizei written = 0;
    if (valid)
        host.glGetProgramResourceiv(program, programInterface, index, propCount, props, bufSize,
                                    &written, params);
    const GLenum after = collectError();
    reRecord(after != GL_NO_ERROR ? after : before);
    if (valid && after == GL_NO_ERROR) {
        if (length) *length = written;
        if (params) {
            adjustResourceValues(program, programInterface, index,
                                 std::min({propCount, bufSize, written}), props, params);
        }
    }
    esCheckError("glGetProgramResourceiv");
}

} // extern "C"
