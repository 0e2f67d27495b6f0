// The launcher driven as a user drives it: its commands, what `info` reports of the
// loaded emulator, and its error messages.
#include "os.h"
#include "../support/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using testsupport::ProgramRun;

#if defined(_WIN32)
constexpr char launcherName[] = "esemu.exe";
constexpr char controlToolName[] = "es-control.exe";
constexpr char eglLibraryName[] = "libEGL.dll";
#else
constexpr char launcherName[] = "esemu";
constexpr char controlToolName[] = "es-control";
constexpr char eglLibraryName[] = "libEGL.so.1";
#endif

// The build's output folder, where the launcher, the libraries and this test are.
std::string outputFolder() {
    return platform::moduleFolder(reinterpret_cast<const void *>(&outputFolder));
}

ProgramRun esemu(const std::vector<std::string> &args) {
    return testsupport::runProgram(outputFolder() + launcherName, args);
}

using testsupport::contains;
using testsupport::lines;

// The value of an `info` row "  NAME   value" (the first such row), if there is one.
std::optional<std::string> row(const std::string &out, const std::string &name) {
    for (const std::string &line : lines(out))
        if (line.rfind("  " + name + " ", 0) == 0) {
            const size_t value = line.find_first_not_of(' ', name.size() + 2);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    return std::nullopt;
}

// The indented lines under a section title that begins with `title`.
std::vector<std::string> section(const std::string &out, const std::string &title) {
    std::vector<std::string> items;
    bool inside = false;
    for (const std::string &line : lines(out)) {
        if (!inside) {
            inside = line.rfind(title, 0) == 0;
        } else if (line.rfind("  ", 0) == 0) {
            items.push_back(line.substr(2));
        } else {
            break;
        }
    }
    return items;
}

#if !defined(_WIN32)
// Sets or clears an environment variable for the test's lifetime.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char *name, const char *value) : name_(name) {
        if (const char *old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

  private:
    const char *name_;
    std::optional<std::string> old_;
};
#endif

unsigned long processId() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// The output folder as the launcher puts it on a search path: no trailing separator.
std::string searchPathEntry() {
    std::string folder = outputFolder();
    folder.pop_back();
    return folder;
}

TEST(Esemu, BadCommandLinesShowTheUsageAndExitWith2) {
    const ProgramRun unknown = esemu({"frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.starts_with("esemu: unknown command 'frobnicate'\n")) << unknown.err;
    EXPECT_TRUE(contains(unknown.err, "usage: esemu COMMAND")) << unknown.err;
    EXPECT_EQ(unknown.out, "");

    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{}, {"run"}, {"info", "extra"}}) {
        const ProgramRun run = esemu(args);
        EXPECT_EQ(run.exitCode, 2) << (args.empty() ? "" : args[0]);
        EXPECT_TRUE(contains(run.err, "usage: esemu COMMAND")) << run.err;
    }

    const ProgramRun help = esemu({"help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("usage: esemu COMMAND")) << help.out;
    for (const char *command : {"  run PROGRAM", "  info", "  config ARGS"})
        EXPECT_TRUE(contains(help.out, command)) << command;
}

// A launcher copied away from the build names the library it cannot find, for every
// command that needs the emulator, and the settings tool for `config`.
TEST(Esemu, ALauncherWithoutTheLibrariesSaysWhichIsMissing) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::path(platform::tempFolder()) / ("esemu-alone-" + std::to_string(processId()));
    fs::create_directories(folder);
    const fs::path copy = folder / launcherName;
    fs::copy_file(outputFolder() + launcherName, copy, fs::copy_options::overwrite_existing);

    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"info"}, {"run", "no-such-program"}}) {
        const ProgramRun run = testsupport::runProgram(copy.string(), args);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_TRUE(run.err.starts_with("esemu: the emulator libraries are not built: "))
            << run.err;
        EXPECT_TRUE(run.err.ends_with(std::string(eglLibraryName) + " is missing\n")) << run.err;
        EXPECT_TRUE(contains(run.err, folder.filename().string())) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const ProgramRun config = testsupport::runProgram(copy.string(), {"config", "list"});
    EXPECT_EQ(config.exitCode, 1);
    EXPECT_TRUE(config.err.starts_with("esemu: the settings tool is not built: ")) << config.err;
    EXPECT_TRUE(config.err.ends_with(std::string(controlToolName) + " is missing\n")) << config.err;

    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// `config` is es-control with the same arguments: same effect, output and exit code.
TEST(Esemu, ConfigForwardsToEsControl) {
#if defined(_WIN32)
    const std::string location = "Software\\VANTREL\\ES_Control_Test_esemu";
#else
    const std::string location =
        platform::tempFolder() + "esemu-config-" + std::to_string(processId()) + ".conf";
#endif
    const std::vector<std::string> store = {"--store", location};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.begin(), store.begin(), store.end());
        return args;
    };

    const ProgramRun set = esemu([&] {
        std::vector<std::string> args = with({"set", "Gpu_Mem", "48"});
        args.insert(args.begin(), "config");
        return args;
    }());
    EXPECT_EQ(set.exitCode, 0) << set.err;
    {
        std::unique_ptr<platform::SettingsStore> opened(platform::SettingsStore::open(location));
        ASSERT_NE(opened, nullptr);
        int32_t value = 0;
        EXPECT_EQ(opened->readInt("Gpu_Mem", value), platform::SettingStatus::ok);
        EXPECT_EQ(value, 48);
    }

    const std::string tool = outputFolder() + controlToolName;
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             with({"get", "Gpu_Mem"}), with({"list"}), with({"set", "No_Such_Setting", "1"})}) {
        std::vector<std::string> forwarded = args;
        forwarded.insert(forwarded.begin(), "config");
        const ProgramRun viaLauncher = esemu(forwarded);
        const ProgramRun direct = testsupport::runProgram(tool, args);
        EXPECT_EQ(viaLauncher.exitCode, direct.exitCode) << args[2];
        EXPECT_EQ(viaLauncher.out, direct.out) << args[2];
        EXPECT_EQ(viaLauncher.err, direct.err) << args[2];
    }
    EXPECT_EQ(esemu({"config", "get", "No_Such_Setting"}).exitCode, 2);

    {
        std::unique_ptr<platform::SettingsStore> opened(platform::SettingsStore::open(location));
        if (opened) opened->remove("Gpu_Mem");
    }
#if defined(_WIN32)
    RegDeleteKeyA(HKEY_CURRENT_USER, location.c_str());
#else
    std::remove(location.c_str());
#endif
}

// `info` loads the emulator as an application does and reports the GPU it presents.
TEST(Esemu, InfoReportsTheEmulatedGpu) {
#if !defined(_WIN32)
    // A settings file of this test's own, read by the library that `info` loads.
    const std::string settings =
        platform::tempFolder() + "esemu-info-" + std::to_string(processId()) + ".conf";
    {
        std::unique_ptr<platform::SettingsStore> store(platform::SettingsStore::open(settings));
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->writeInt("Gpu_Mem", 96));
    }
    ScopedEnvironment file("ES_CONTROL_FILE", settings.c_str());
#endif
    const ProgramRun run = esemu({"info"});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;

    EXPECT_EQ(row(run.out, "GL_VENDOR"), "Vantrel");
    EXPECT_EQ(row(run.out, "GL_RENDERER"), "Vantrel OpenGL ES 3.0 Emulator");
    EXPECT_EQ(row(run.out, "GL_VERSION"), "OpenGL ES 3.0 Vantrel Emu");
    EXPECT_EQ(row(run.out, "GL_SHADING_LANGUAGE_VERSION"), "OpenGL ES GLSL 3.00");
    EXPECT_EQ(row(run.out, "EGL_VENDOR"), "Vantrel EGL Emulator");
    EXPECT_TRUE(row(run.out, "EGL_VERSION").value_or("").starts_with("1.4"));
    EXPECT_EQ(row(run.out, "EGL"), outputFolder() + eglLibraryName) << "loaded from beside it";

    // The limits table: numbers where numbers are due.
    EXPECT_EQ(row(run.out, "GL_MAX_TEXTURE_SIZE"), "4096");
    EXPECT_EQ(row(run.out, "GL_MAX_VIEWPORT_DIMS"), "4096 x 4096");
    EXPECT_EQ(row(run.out, "GL_MAX_VERTEX_ATTRIBS"), "16");
    for (const char *name : {"GL_MAX_TEXTURE_IMAGE_UNITS", "GL_MAX_RENDERBUFFER_SIZE",
                             "GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS", "GL_MAX_VARYING_VECTORS"}) {
        const std::string value = row(run.out, name).value_or("");
        EXPECT_GT(std::atoi(value.c_str()), 0) << name << ": " << value;
    }

    // The extension list agrees with the count the library gives.
    const std::vector<std::string> extensions = section(run.out, "Extensions (");
    EXPECT_EQ(row(run.out, "GL_NUM_EXTENSIONS"), std::to_string(extensions.size()));
    EXPECT_TRUE(contains(run.out, "\nExtensions (" + std::to_string(extensions.size()) + ")\n"));
    for (const char *name : {"GL_ZORB_performance_monitor", "GL_NV_fence", "GL_OES_texture_npot"})
        EXPECT_NE(std::find(extensions.begin(), extensions.end(), name), extensions.end()) << name;

    // The settings as the library read them, and the store as es-control lists it.
    const std::vector<std::string> read = section(run.out, "Settings the library read");
    EXPECT_EQ(read.size(), 8u);
#if !defined(_WIN32)
    EXPECT_EQ(row(run.out, "Gpu_Mem"), "96");
    EXPECT_TRUE(contains(run.out, "Settings store: " + settings + "\n")) << run.out;
    std::remove(settings.c_str());
#else
    EXPECT_TRUE(row(run.out, "Gpu_Mem").has_value());
    EXPECT_TRUE(contains(run.out, "Settings store: HKEY_CURRENT_USER\\")) << run.out;
#endif

    const std::string memory = row(run.out, "bytes").value_or("");
    EXPECT_TRUE(contains(memory, " MiB)")) << memory;
    EXPECT_GE(std::atoi(memory.c_str()), 0);
}

#if defined(_WIN32)
// The launcher's folder comes first on PATH, and the program's exit code comes back.
TEST(Esemu, RunPutsTheLaunchersFolderFirstOnThePath) {
    const ProgramRun path = esemu({"run", "cmd", "/c", "echo %PATH%"});
    EXPECT_EQ(path.exitCode, 0) << path.err;
    EXPECT_TRUE(path.out.starts_with(searchPathEntry() + ";")) << path.out;
    EXPECT_EQ(esemu({"run", "cmd", "/c", "exit 7"}).exitCode, 7);

    const ProgramRun missing = esemu({"run", "no-such-program-esemu"});
    EXPECT_EQ(missing.exitCode, 127);
    EXPECT_EQ(missing.err, "esemu: no-such-program-esemu: not found\n");
}
#else
// The launcher's folder comes first on LD_LIBRARY_PATH, ahead of what was there; the
// program is looked up on PATH and its exit code comes back.
TEST(Esemu, RunPutsTheLaunchersFolderFirstOnTheLibraryPath) {
    {
        ScopedEnvironment path("LD_LIBRARY_PATH", "/opt/elsewhere/lib");
        const ProgramRun run = esemu({"run", "/bin/sh", "-c", "echo $LD_LIBRARY_PATH"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, searchPathEntry() + ":/opt/elsewhere/lib\n");
    }
    {
        ScopedEnvironment path("LD_LIBRARY_PATH", nullptr);
        const ProgramRun run = esemu({"run", "sh", "-c", "echo $LD_LIBRARY_PATH; exit 7"});
        EXPECT_EQ(run.exitCode, 7) << run.err;
        EXPECT_EQ(run.out, searchPathEntry() + "\n") << "no empty entry for the current folder";
    }
    const ProgramRun missing = esemu({"run", "no-such-program-esemu"});
    EXPECT_EQ(missing.exitCode, 127);
    EXPECT_EQ(missing.err, "esemu: no-such-program-esemu: not found\n");
    const ProgramRun notProgram = esemu({"run", "/etc/passwd"});
    EXPECT_EQ(notProgram.exitCode, 126);
    EXPECT_TRUE(notProgram.err.starts_with("esemu: cannot run /etc/passwd: ")) << notProgram.err;
}

// Without an X display `info` says so, both when none is named and when the one named
// cannot be reached.
TEST(Esemu, InfoWithoutADisplaySaysSo) {
    {
        ScopedEnvironment display("DISPLAY", nullptr);
        const ProgramRun run = esemu({"info"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "esemu: no display: DISPLAY is not set (start an X server)\n");
        EXPECT_EQ(run.out, "");
    }
    {
        ScopedEnvironment display("DISPLAY", ":4711");
        const ProgramRun run = esemu({"info"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "esemu: no display: cannot open the X display \":4711\"\n");
    }
}
#endif

} // namespace
