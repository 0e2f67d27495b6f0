// Cost per call of representative ES entry points against the same host call made
// directly through the host table, in one process on one host context. Ends with a table
// of the ratios (emulator time / host time). Not pass/fail.
//
//   call_cost_bench [Google Benchmark options, e.g. --benchmark_min_time=0.2]
#include "context.h"
#include "entry.h"
#include "shader.h"
#include "state.h"
#include "wsi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// ---- One host context, the library initialised on it, and the objects the calls use ----

struct Fixture {
    GLuint program = 0;
    GLint colorLocation = -1;
    GLuint buffer = 0;
    GLuint textures[2] = {};
    GLuint sourceShader = 0;
    std::string desktopText; // what the emulator hands the host for esVertexShader
    std::vector<unsigned char> pixels = std::vector<unsigned char>(256 * 256 * 4, 0x80);
};

// A typical ES 2 vertex shader: precision, attributes, varyings, a few uniforms.
constexpr const char *esVertexShader = R"(precision highp float;
attribute vec4 a_position;
attribute vec3 a_normal;
attribute vec2 a_texCoord;
uniform mat4 u_modelViewProjection;
uniform mat3 u_normalMatrix;
uniform vec3 u_lightDirection;
varying vec2 v_texCoord;
varying float v_light;
void main() {
    vec3 normal = normalize(u_normalMatrix * a_normal);
    v_light = max(dot(normal, normalize(u_lightDirection)), 0.0);
    v_texCoord = a_texCoord;
    gl_Position = u_modelViewProjection * a_position;
}
)";

constexpr const char *drawVertexShader =
    "attribute vec2 position;\n"
    "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
constexpr const char *drawFragmentShader = "precision mediump float;\n"
                                           "uniform vec4 color;\n"
                                           "void main() { gl_FragColor = color; }\n";

GLuint compiled(GLenum kind, const char *text) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

int contextRecordKey = 0;

// Built through the emulator's own entry points, the way an application builds them, so
// the emulator's records know every object.
Fixture *setUp() {
    wsi::Display *display = wsi::openDisplay();
    if (!display) return nullptr;
    wsi::PixelFormat wanted;
    wanted.redBits = wanted.greenBits = wanted.blueBits = 8;
    wanted.depthBits = 16;
    wanted.doubleBuffer = true;
    const int format = wsi::choosePixelFormat(display, wanted);
    wsi::WindowOptions windowOptions;
    windowOptions.width = 64;
    windowOptions.height = 64;
    wsi::Window *window = format ? wsi::createWindow(display, format, windowOptions) : nullptr;
    wsi::Context *context = window ? wsi::createContext(display, format) : nullptr;
    if (!context || !wsi::makeCurrent(window, context)) return nullptr;
    // The library's own start-up (host table, driver checks, extension list), as
    // __esInitialize runs it for the first EGL context.
    if (!initialiseLibrary(wsi::hostGlLibraryName)) return nullptr;
    makeCurrentRecord(&contextRecordKey);

    auto *fixture = new Fixture;
    fixture->program = glCreateProgram();
    glAttachShader(fixture->program, compiled(GL_VERTEX_SHADER, drawVertexShader));
    glAttachShader(fixture->program, compiled(GL_FRAGMENT_SHADER, drawFragmentShader));
    glBindAttribLocation(fixture->program, 0, "position");
    glLinkProgram(fixture->program);
    GLint linked = GL_FALSE;
    glGetProgramiv(fixture->program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::fprintf(stderr, "call_cost_bench: the draw program did not link\n");
        return nullptr;
    }
    glUseProgram(fixture->program);
    fixture->colorLocation = glGetUniformLocation(fixture->program, "color");

    // A small triangle in a 1x1 viewport: the draw's fixed cost, hardly any fill.
    const GLfloat triangle[] = {-1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 1.0f};
    glGenBuffers(1, &fixture->buffer);
    glBindBuffer(GL_ARRAY_BUFFER, fixture->buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glViewport(0, 0, 1, 1);

    glGenTextures(2, fixture->textures);
    for (GLuint texture : fixture->textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     fixture->pixels.data());
    }

    fixture->sourceShader = glCreateShader(GL_VERTEX_SHADER);
    fixture->desktopText =
        translateShaderSource(GL_VERTEX_SHADER, esVertexShader, hostSupportsGL43).desktopText;

    while (glGetError() != GL_NO_ERROR) {
    }
    return fixture;
}

Fixture *fixture() {
    static Fixture *instance = setUp();
    return instance;
}

// Both sides of every pair run the same loop; `Host` says which way the call goes.
enum Side { Host, Emulator };

#define NEEDS_FIXTURE()                                                                            \
    Fixture *f = fixture();                                                                        \
    if (!f) return state.SkipWithError("no host GL context (is DISPLAY set?)");

template <Side side> void isEnabled(benchmark::State &state) {
    NEEDS_FIXTURE();
    for (auto _ : state)
        benchmark::DoNotOptimize(side == Host ? host.glIsEnabled(GL_BLEND) : glIsEnabled(GL_BLEND));
}

// What the per-call error check costs: the emulator's glGetError is the host's plus the
// check.
template <Side side> void getError(benchmark::State &state) {
    NEEDS_FIXTURE();
    for (auto _ : state) benchmark::DoNotOptimize(side == Host ? host.glGetError() : glGetError());
}

template <Side side> void blendFunc(benchmark::State &state) {
    NEEDS_FIXTURE();
    // Alternating values, so the driver cannot skip an unchanged state.
    GLenum source = GL_ONE;
    for (auto _ : state) {
        source = source == GL_ONE ? GL_SRC_ALPHA : GL_ONE;
        if (side == Host)
            host.glBlendFunc(source, GL_ZERO);
        else
            glBlendFunc(source, GL_ZERO);
    }
}

template <Side side> void uniform4f(benchmark::State &state) {
    NEEDS_FIXTURE();
    float value = 0.0f;
    for (auto _ : state) {
        value += 1.0f / 1024.0f;
        if (side == Host)
            host.glUniform4f(f->colorLocation, value, 0.5f, 0.25f, 1.0f);
        else
            glUniform4f(f->colorLocation, value, 0.5f, 0.25f, 1.0f);
    }
}

template <Side side> void getIntegerMaxTextureSize(benchmark::State &state) {
    NEEDS_FIXTURE();
    GLint value = 0;
    for (auto _ : state) {
        if (side == Host)
            host.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        else
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        benchmark::DoNotOptimize(value);
    }
}

template <Side side> void drawArrays(benchmark::State &state) {
    NEEDS_FIXTURE();
    for (auto _ : state) {
        if (side == Host)
            host.glDrawArrays(GL_TRIANGLES, 0, 3);
        else
            glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // The queued work is not part of the next benchmark's time.
    host.glFinish();
}

template <Side side> void bindTexture(benchmark::State &state) {
    NEEDS_FIXTURE();
    int which = 0;
    for (auto _ : state) {
        which ^= 1;
        if (side == Host)
            host.glBindTexture(GL_TEXTURE_2D, f->textures[which]);
        else
            glBindTexture(GL_TEXTURE_2D, f->textures[which]);
    }
}

// The emulator gets the ES text and translates it; the host gets the desktop text the
// translation produces, as an application of the host driver would pass it.
template <Side side> void shaderSource(benchmark::State &state) {
    NEEDS_FIXTURE();
    const GLchar *text = side == Host ? f->desktopText.c_str() : esVertexShader;
    for (auto _ : state) {
        if (side == Host)
            host.glShaderSource(f->sourceShader, 1, &text, nullptr);
        else
            glShaderSource(f->sourceShader, 1, &text, nullptr);
    }
}

template <Side side> void texImage256(benchmark::State &state) {
    NEEDS_FIXTURE();
    glBindTexture(GL_TEXTURE_2D, f->textures[0]);
    for (auto _ : state) {
        if (side == Host)
            host.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                              f->pixels.data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         f->pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * 256 * 256 * 4);
    host.glFinish();
}

// Registered as "<entry point>/host" and "<entry point>/emulator", side by side, so both
// halves of a pair run close together in time.
#define PAIR(entryPoint, function)                                                                 \
    BENCHMARK(function<Host>)->Name(entryPoint "/host")->UseRealTime();                            \
    BENCHMARK(function<Emulator>)->Name(entryPoint "/emulator")->UseRealTime()

PAIR("glIsEnabled", isEnabled);
PAIR("glBlendFunc", blendFunc);
PAIR("glGetError", getError);
PAIR("glUniform4f", uniform4f);
PAIR("glGetIntegerv(MAX_TEXTURE_SIZE)", getIntegerMaxTextureSize);
PAIR("glDrawArrays(3 vertices, 1x1)", drawArrays);
PAIR("glBindTexture", bindTexture);
PAIR("glShaderSource", shaderSource);
PAIR("glTexImage2D(256x256 RGBA)", texImage256);

// ---- The ratio table ----

// Keeps each benchmark's time per call: the median when repetitions give one, else the
// single run.
class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name = run.run_name.function_name;
            if (!realNs.count(name)) order.push_back(name);
            if (median || !medians.count(name)) {
                const double toNs = benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                    benchmark::GetTimeUnitMultiplier(run.time_unit);
                realNs[name] = run.GetAdjustedRealTime() * toNs;
                cpuNs[name] = run.GetAdjustedCPUTime() * toNs;
                if (median) medians[name] = true;
            }
        }
    }
    std::vector<std::string> order;       // first-seen order, the registration order
    std::map<std::string, double> realNs; // wall time per call
    std::map<std::string, double> cpuNs;  // the calling thread's CPU time per call
    std::map<std::string, bool> medians;
};

// Wall time is the figure of merit (the host driver works in other threads too); the
// calling thread's CPU time is beside it, steadier on a busy machine.
void printRatios(const CollectingReporter &reporter) {
    std::printf("\n%-34s %10s %12s %7s %10s %12s %7s\n", "entry point", "host ns", "emulator ns",
                "ratio", "host cpu", "emulator cpu", "ratio");
    const std::string suffix = "/host";
    for (const std::string &name : reporter.order) {
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string entryPoint = name.substr(0, name.size() - suffix.size());
        const std::string emulator = entryPoint + "/emulator";
        if (!reporter.realNs.count(emulator)) continue;
        const double hostReal = reporter.realNs.at(name),
                     emulatorReal = reporter.realNs.at(emulator);
        const double hostCpu = reporter.cpuNs.at(name), emulatorCpu = reporter.cpuNs.at(emulator);
        std::printf("%-34s %10.1f %12.1f %7.2f %10.1f %12.1f %7.2f\n", entryPoint.c_str(), hostReal,
                    emulatorReal, hostReal > 0 ? emulatorReal / hostReal : 0.0, hostCpu,
                    emulatorCpu, hostCpu > 0 ? emulatorCpu / hostCpu : 0.0);
    }
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatios(reporter);
    return 0;
}
