// The OS side of the platform layer: modules, folders, developer output, the counter
// and the settings store, on the real OS.
#include "os.h"
#include "../support/debug_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
// The library is looked for beside the test executable, under the platform's shared-library file
// name.
constexpr char converterLibrary[] = "Pixmorph.dll";
// _putenv_s has no separate unset call, so a null value is passed as an empty string, which
// removes the variable.
void setEnvironment(const char *name, const char *value) {
    _putenv_s(name, value ? value : "");
}
#else
constexpr char converterLibrary[] = "libPixmorph.so";
// A null value unsets the variable; otherwise setenv's nonzero third argument overwrites any value
// already set.
void setEnvironment(const char *name, const char *value) {
    value ? setenv(name, value, 1) : unsetenv(name);
}
#endif

// Passing the address of this function makes moduleFolder report the folder of the module holding
// the test code; callers append a file name straight onto the result, so it is expected to end in
// a separator.
std::string testFolder() {
    return platform::moduleFolder(reinterpret_cast<const void *>(&testFolder));
}

TEST(PlatformModules, LoadFindAndFree) {
    std::string path = testFolder() + converterLibrary;
    platform::Module module = platform::loadModule(path.c_str());
    // Every later step needs the module, so a failed load stops the test here and prints the path
    // that was tried.
    ASSERT_NE(module, nullptr) << path;

    using Parvert = int (*)(const void *, void *, int);
    // findSymbol returns an untyped address, so it is cast to a function pointer whose signature
    // must match the exported function for the call below to be valid.
    auto parvert = reinterpret_cast<Parvert>(platform::findSymbol(module, "Parvert"));
    ASSERT_NE(parvert, nullptr);
    // Calling with null pointers and a zero shows the address is a working entry point: the
    // function must refuse the input and return 1.
    EXPECT_EQ(parvert(nullptr, nullptr, 0), 1) << "null descriptors are refused";
    EXPECT_EQ(platform::findSymbol(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(platform::findSymbol(nullptr, "Parvert"), nullptr);

    // loadedModule only looks up a module that is already loaded; the test expects the same
    // handle, then frees it once, and the moduleFolder check on parvert below still needs the
    // library in memory.
    platform::Module again = platform::loadedModule(path.c_str());
    EXPECT_EQ(again, module) << "an already loaded module is found, not loaded anew";
    platform::freeModule(again);
    // An address inside the library resolves to the library's own folder, which is the test folder
    // because the library was loaded from there.
    EXPECT_EQ(platform::moduleFolder(reinterpret_cast<const void *>(parvert)), testFolder());
    platform::freeModule(module);

    EXPECT_EQ(platform::loadModule("no-such-library-anywhere"), nullptr);
    EXPECT_EQ(platform::loadedModule("no-such-library-anywhere"), nullptr);
}

TEST(PlatformFolders, CurrentDirectoryRoundTrip) {
    std::string start = platform::currentDirectory();
    ASSERT_FALSE(start.empty());
    std::string temp = platform::tempFolder();
    ASSERT_FALSE(temp.empty());
    // The temp folder ends in the platform separator; the settings fixture relies on this when it
    // appends its own file name.
    EXPECT_EQ(temp.back(), platform::pathSeparator());
    ASSERT_TRUE(platform::setCurrentDirectory(temp));
    EXPECT_NE(platform::currentDirectory(), start);
    ASSERT_TRUE(platform::setCurrentDirectory(start));
    EXPECT_EQ(platform::currentDirectory(), start);
    // A failed change must leave the current directory as it was, which the last comparison
    // confirms.
    EXPECT_FALSE(platform::setCurrentDirectory(temp + "no-such-folder-here"));
    EXPECT_EQ(platform::currentDirectory(), start);
}

// Runs debugOutput under the support capture, so the text that reaches the debugger channel can be
// compared as a string.
std::string captureDebugOutput(const char *text) {
    return testsupport::captureDebugOutput([&] { platform::debugOutput(text); });
}

TEST(PlatformOutput, DebuggerTextIsPassedUnchanged) {
    // The trailing newline shows nothing is added or stripped, and the empty case shows empty
    // input produces empty output.
    EXPECT_EQ(captureDebugOutput("ES Emulator error: x\n"), "ES Emulator error: x\n");
    EXPECT_EQ(captureDebugOutput(""), "");
}

TEST(PlatformOutput, UnattendedErrorBoxIsALineAndDoesNotBlock) {
    // With ES_NO_MESSAGE_BOX set, errorBox is expected to write a line to stderr instead of
    // opening a dialog; the variable stays set for the rest of the process.
    setEnvironment("ES_NO_MESSAGE_BOX", "1");
    testing::internal::CaptureStderr();
    platform::errorBox("ERROR",
                       "Emulator failure.  Could not initialize WGL entry point: glFinish");
    // The expected line is the title, a colon and a space, the message, and one newline.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: Emulator failure.  Could not initialize WGL entry point: glFinish\n");
}

TEST(PlatformTime, CounterIsMonotonicAndScaled) {
    ASSERT_GT(platform::counterFrequency(), 0);
    int64_t first = platform::counterNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int64_t second = platform::counterNow();
    // Ticks divided by ticks per second give elapsed seconds, e.g. 200000 ticks at 10000000 per
    // second is 0.02 s for the 20 ms sleep; the 0.015 floor allows an early wake-up, and the 10 s
    // ceiling catches a wrong scale.
    double seconds = double(second - first) / double(platform::counterFrequency());
    EXPECT_GE(seconds, 0.015);
    EXPECT_LT(seconds, 10.0);
}

// ---- Settings store ----

class SettingsStoreTest : public testing::Test {
  protected:
    // On Windows the store is a registry key path; elsewhere it is a file two folders deep under a
    // temp folder named with the process id, so parallel test processes never share one.
    void SetUp() override {
#if defined(_WIN32)
        location = "Software\\VANTREL\\ES_Control_PlatformTest";
#else
        folder = platform::tempFolder() + "es-settings-" + std::to_string(::getpid());
        location = folder + "/nested/ES_Control.conf";
#endif
        // Clearing before the test as well removes values left behind by an earlier run that
        // stopped midway.
        clear();
    }
    void TearDown() override {
        clear();
#if !defined(_WIN32)
        // The file goes first, then the inner folder, then the outer one, because std::remove
        // deletes a folder only when it is empty.
        std::remove(location.c_str());
        std::remove((folder + "/nested").c_str());
        std::remove(folder.c_str());
#endif
    }
    // open returns a raw owning pointer; wrapping it closes each store at the end of its scope,
    // which the reopening test relies on.
    std::unique_ptr<platform::SettingsStore> open() {
        return std::unique_ptr<platform::SettingsStore>(platform::SettingsStore::open(location));
    }
    // Names are collected first and removed afterwards, so the store is not changed while its
    // names callback is running.
    void clear() {
        auto store = open();
        std::vector<std::string> names;
        // A captureless lambda converts to a plain function pointer, so the vector travels through
        // the void* user argument instead of a capture.
        store->names(
            [](const char *n, void *u) { static_cast<decltype(names) *>(u)->push_back(n); },
            &names);
        for (const std::string &name : names) store->remove(name.c_str());
    }
    std::vector<std::string> names(platform::SettingsStore &store) {
        std::vector<std::string> list;
        store.names([](const char *n, void *u) { static_cast<decltype(list) *>(u)->push_back(n); },
                    &list);
        return list;
    }

    std::string folder;
    std::string location;
};

TEST_F(SettingsStoreTest, MissingValuesAndTypedRoundTrips) {
    auto store = open();
    EXPECT_EQ(store->location(), location);
    int32_t number = 7;
    std::string text = "unchanged";
    // A missing value leaves the output argument untouched, which the two checks below confirm.
    EXPECT_EQ(store->readInt("Gpu_Mem", number), platform::SettingStatus::missing);
    EXPECT_EQ(store->readString("Str_Debug_Output_Filename", text),
              platform::SettingStatus::missing);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(text, "unchanged");

    // Both int32 extremes and -1 must come back unchanged, covering the full signed range.
    const int32_t numbers[] = {0, 1, 25600, -5, INT32_MIN, INT32_MAX, -1};
    for (int32_t value : numbers) {
        ASSERT_TRUE(store->writeInt("Gpu_Mem", value));
        ASSERT_EQ(store->readInt("Gpu_Mem", number), platform::SettingStatus::ok);
        EXPECT_EQ(number, value);
    }
    // Values come back byte for byte, including an empty string, backslashes, leading and trailing
    // spaces, and later '=' characters, which belong to the value.
    const char *texts[] = {"", "C:\\ES2_Debug.txt", "a=b=c", "  spaced  "};
    for (const char *value : texts) {
        ASSERT_TRUE(store->writeString("Str_Debug_Output_Filename", value));
        ASSERT_EQ(store->readString("Str_Debug_Output_Filename", text),
                  platform::SettingStatus::ok);
        EXPECT_EQ(text, value);
    }
    EXPECT_EQ(store->readInt("Str_Debug_Output_Filename", number),
              platform::SettingStatus::wrongType)
        << "a text that is not a number";
    // The lower-case name finds the value written as "Gpu_Mem".
    EXPECT_EQ(store->readInt("gpu_mem", number), platform::SettingStatus::ok)
        << "names compare without regard to case";

    // Names come back spelled as written; the expected order is both write order and alphabetical
    // order.
    EXPECT_EQ(names(*store), (std::vector<std::string>{"Gpu_Mem", "Str_Debug_Output_Filename"}));
    ASSERT_TRUE(store->remove("Gpu_Mem"));
    EXPECT_TRUE(store->remove("Gpu_Mem")) << "removing a missing value is not an error";
    EXPECT_EQ(store->readInt("Gpu_Mem", number), platform::SettingStatus::missing);
}

TEST_F(SettingsStoreTest, ValuesPersistAcrossOpens) {
    // Each temporary store is destroyed at the end of its statement, so both writes must reach
    // storage before the third store reads them.
    ASSERT_TRUE(open()->writeInt("Enable_S3D", 1));
    ASSERT_TRUE(open()->writeString("Str_Dump_Shaders_For_SC_Dev_Filename", "dump.txt"));
    auto store = open();
    int32_t number = 0;
    std::string text;
    EXPECT_EQ(store->readInt("Enable_S3D", number), platform::SettingStatus::ok);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(store->readString("Str_Dump_Shaders_For_SC_Dev_Filename", text),
              platform::SettingStatus::ok);
    EXPECT_EQ(text, "dump.txt");
}

#if !defined(_WIN32)
TEST_F(SettingsStoreTest, FileFormatEdgesAreReadSafelyAndKept) {
    // The returned store is destroyed at once; the stream below then replaces the file's contents.
    open(); // creates the file and its folders
    {
        std::ofstream file(location);
        // Lines in turn: a comment, a hex number, no '=', trailing letters, a value beyond 32
        // bits, a CRLF ending, an empty name, and a leading zero.
        file << "# a comment\n"
             << "Gpu_Mem=0x40\n"
             << "this line has no equals sign\n"
             << "ScreenWidth=12abc\n"
             << "ScreenHeight=99999999999\n"
             << "CommandBufSize=4294967295\r\n"
             << "=no name\n"
             << "EyeWidth_S3D=010\n";
    }
    // Parsing happens when the store opens, so stderr is captured around open to collect its
    // "file:line: message" warnings.
    testing::internal::CaptureStderr();
    auto store = open();
    std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find(":3: not a Name=value line"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(":7: not a Name=value line"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find(":1:"), std::string::npos) << "comments are not reported";

    // 0x40 reads as hex 64; "12abc" and an out-of-range value are refused; 4294967295 reads as -1
    // once its carriage return is dropped, since 0xFFFFFFFF taken as signed 32-bit is -1; "010"
    // reads as decimal 10.
    struct Case {
        const char *name;
        platform::SettingStatus status;
        int32_t value;
    } cases[] = {
        {"Gpu_Mem", platform::SettingStatus::ok, 64},
        {"ScreenWidth", platform::SettingStatus::wrongType, 0},
        {"ScreenHeight", platform::SettingStatus::wrongType, 0},
        {"CommandBufSize", platform::SettingStatus::ok, -1},
        {"EyeWidth_S3D", platform::SettingStatus::ok, 10}, // decimal, not octal
    };
    for (const Case &c : cases) {
        // Reset on each case, so a wrongType read shows the output argument left at 0.
        int32_t value = 0;
        EXPECT_EQ(store->readInt(c.name, value), c.status) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }

    // A new name is appended at the end; the expected text shows the CommandBufSize line written
    // back with a plain LF ending.
    ASSERT_TRUE(store->writeInt("Enable_S3D", 1));
    std::ifstream file(location);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all,
              "# a comment\nGpu_Mem=0x40\nthis line has no equals sign\nScreenWidth=12abc\n"
              "ScreenHeight=99999999999\nCommandBufSize=4294967295\n=no name\nEyeWidth_S3D=010\n"
              "Enable_S3D=1\n")
        << "a rewrite keeps every line it does not change";
    // A line break inside a value would split its line in the file, so the write is refused.
    EXPECT_FALSE(store->writeString("Bad", "two\nlines")) << "a value cannot hold a line break";
}

// ES_CONTROL_FILE takes precedence over XDG_CONFIG_HOME, which takes precedence over the home
// folder's .config; each variable is cleared after use because environment changes persist in this
// process.
TEST(SettingsLocation, FollowsEnvironment) {
    setEnvironment("ES_CONTROL_FILE", "/some/where.conf");
    EXPECT_EQ(platform::defaultSettingsLocation(), "/some/where.conf");
    setEnvironment("ES_CONTROL_FILE", nullptr);
    setEnvironment("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(platform::defaultSettingsLocation(), "/xdg/vantrel/ES_Control.conf");
    setEnvironment("XDG_CONFIG_HOME", nullptr);
    // Only the suffix is compared, because the prefix depends on the user's home folder.
    EXPECT_NE(platform::defaultSettingsLocation().find("/.config/vantrel/ES_Control.conf"),
              std::string::npos);
}
#endif

} // namespace
