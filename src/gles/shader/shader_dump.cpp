// The shader dump: with Dump_Shaders_For_SC_Dev set, every link appends the program's
// ES shader pair to a text file, for the maker's offline shader compiler.
#include "shader.h"

#include "entry.h"

#include <cstdio>

std::string formatShaderDump(std::uint32_t program, std::int64_t counter,
                             std::string_view vertexSource, std::string_view fragmentSource) {
    const auto high = static_cast<std::int32_t>(static_cast<std::uint64_t>(counter) >> 32);
    const auto low = static_cast<std::int32_t>(static_cast<std::uint64_t>(counter) & 0xFFFFFFFFu);
    char header[96];
    std::snprintf(header, sizeof header, "shaderpair: shader%x_%d_%d\n", program, high, low);
    char name[16];
    std::snprintf(name, sizeof name, "%x", program);
    std::string text = header;
    // Each source goes in as is, on lines of its own, so that "end" always starts a line.
    text.append("vertexshader: vs").append(name).append("\n");
    text.append(vertexSource).append("\nend\n");
    text.append("pixelshader: ps").append(name).append("\n");
    text.append(fragmentSource).append("\nend\n");
    text.append("\n\n\n");
    return text;
}

void dumpShaderPair(std::uint32_t program) {
    std::string vertexSource, fragmentSource;
    for (GLsizei i = 0; i < 2; ++i) {
        GLuint shaders[2] = {};
        GLsizei count = 0;
        host.glGetAttachedShaders(program, 2, &count, shaders);
        if (i >= count) continue; // a stage without a shader contributes an empty source
        GLint type = 0;
        host.glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        (type == GL_VERTEX_SHADER ? vertexSource : fragmentSource) =
            getShaderRecord(shaders[i]).source;
    }
    // Binary mode: the lines end with a single line feed on every system. Opened and
    // closed per dump so that other processes can read the file meanwhile.
    std::FILE *file = std::fopen(emulatorSettings.shaderDumpFileName.c_str(), "ab");
    if (!file) return;
    const std::string text =
        formatShaderDump(program, platform::counterNow(), vertexSource, fragmentSource);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}
