// Reading the emulator settings from the store, and the settings the library reads when
// it is loaded.
#include "entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A store of its own for each test: a file, or a registry key on Windows.
class SettingsRead : public testing::Test {
  protected:
    void SetUp() override {
#if defined(_WIN32)
        // Each store is named after the current test, so two tests never share a key or a file.
        location = std::string("Software\\VANTREL\\ES_Control_Test_") +
                   testing::UnitTest::GetInstance()->current_test_info()->name();
#else
        // One file per test: CTest runs the tests in parallel processes.
        location = platform::tempFolder() + "es-settings-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf";
        // A file left by an earlier run is deleted, so each test starts from an empty file.
        std::remove(location.c_str());
#endif
        store.reset(platform::SettingsStore::open(location));
        ASSERT_NE(store, nullptr);
        // Clearing also empties a registry key that kept values from an earlier run.
        clear();
    }
    void TearDown() override {
        // The store can be null when SetUp stopped at its ASSERT, or when a test has reset it to
        // write the file directly.
        if (store) clear();
#if !defined(_WIN32)
        std::remove(location.c_str());
#endif
    }
    void clear() {
        std::vector<std::string> stored;
        store->names(
            [](const char *name, void *user) {
                static_cast<std::vector<std::string> *>(user)->push_back(name);
            },
            &stored);
        for (const std::string &name : stored) store->remove(name.c_str());
    }
    // A second store on the same location must already see every write made through the fixture's
    // store.
    EmulatorSettings read() {
        // Reopened, as the library opens it at load.
        std::unique_ptr<platform::SettingsStore> fresh(platform::SettingsStore::open(location));
        return readEmulatorSettings(fresh.get());
    }
    std::string location;
    std::unique_ptr<platform::SettingsStore> store;
};

TEST_F(SettingsRead, EmptyStoreGivesTheDefaults) {
    // A null store has to give the same defaults as an empty one, so readEmulatorSettings treats
    // null as a store holding no values.
    for (const EmulatorSettings &s : {read(), readEmulatorSettings(nullptr)}) {
        EXPECT_EQ(s.logMode, 2);
        EXPECT_EQ(s.gpuMemory, 0);
        EXPECT_EQ(s.useEsCompiler, 1);
        EXPECT_EQ(s.commandBufSize, 25600);
        EXPECT_EQ(s.screenWidth + s.screenHeight + s.magentaShaderNumber + s.dumpShaders, 0);
        EXPECT_EQ(s.enableS3D + s.doubleWidthS3D + s.eyeWidthS3D + s.viewShift2DS3D +
                      s.viewShift3DS3D,
                  0);
        EXPECT_EQ(s.debugFileName, platform::defaultDebugFolder() + "ES2_Debug.txt");
        EXPECT_EQ(s.shaderDumpFileName,
                  platform::defaultDebugFolder() + "ES2_DumpShadersScDev.txt");
    }
}

TEST_F(SettingsRead, EveryValueIsReadIntoItsField) {
    int value = 100;
    // Values 100, 101, ... are written in table order; the array below lists the fields in that
    // same order, so each field's value shows which table entry fed it.
    for (const NumericSetting &setting : numericSettings) store->writeInt(setting.name, value++);
    // A name absent from the table must be ignored.
    store->writeInt("Unrelated", 5);
    store->writeString("Str_Debug_Output_Filename", "debug.txt");
    store->writeString("Str_Dump_Shaders_For_SC_Dev_Filename", "dump.txt");
    const EmulatorSettings s = read();
    const int expected[] = {s.gpuMemory,      s.useEsCompiler,  s.magentaShaderNumber,
                            s.dumpShaders,    s.screenWidth,    s.screenHeight,
                            s.commandBufSize, s.enableS3D,      s.doubleWidthS3D,
                            s.eyeWidthS3D,    s.viewShift2DS3D, s.viewShift3DS3D};
    // For example, numericSettings[6] received 106, and that value must land in commandBufSize.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(expected[i], 100 + i) << numericSettings[i].name;
    EXPECT_EQ(s.logMode, 2) << "the log mode is not a stored setting";
    EXPECT_EQ(s.debugFileName, "debug.txt");
    EXPECT_EQ(s.shaderDumpFileName, "dump.txt");
}

TEST_F(SettingsRead, UnreadableValuesTakeTheirDefaults) {
    store->writeString("Use_ES_Compiler", "yes"); // text where a number belongs
#if defined(_WIN32)
    store->writeInt("Str_Debug_Output_Filename", 3); // a DWORD where text belongs
#endif
    // A 512-character name is expected to fall back to the default file name, like a value of the
    // wrong type.
    store->writeString("Str_Dump_Shaders_For_SC_Dev_Filename", std::string(512, 'x'));
    store->writeInt("Gpu_Mem", -1);
    const EmulatorSettings s = read();
    EXPECT_EQ(s.useEsCompiler, 1);
    EXPECT_EQ(s.debugFileName, platform::defaultDebugFolder() + "ES2_Debug.txt");
    EXPECT_EQ(s.shaderDumpFileName, platform::defaultDebugFolder() + "ES2_DumpShadersScDev.txt");
    EXPECT_EQ(s.gpuMemory, -1) << "numbers are signed 32-bit values";
}

#if !defined(_WIN32)
TEST_F(SettingsRead, MalformedLinesInTheFileAreSkipped) {
    // The fixture's store is closed first, so the file is written while no store is open on it.
    store.reset();
    // "12abc" is refused and the line without '=' is skipped, while "0x1" is accepted as hex.
    std::ofstream(location) << "Gpu_Mem=12abc\nScreenWidth 800\nScreenHeight=480\nEnable_S3D=0x1\n";
    const EmulatorSettings s = read();
    EXPECT_EQ(s.gpuMemory, 0);
    EXPECT_EQ(s.screenWidth, 0);
    EXPECT_EQ(s.screenHeight, 480);
    EXPECT_EQ(s.enableS3D, 1);
}
#endif

// The built library reads its settings when it is loaded; this process loads it once.
TEST(SettingsAtLoad, ControlPanelConfigReportsWhatTheLibraryRead) {
#if defined(_WIN32)
    const char *library = "libGLESv2.dll";
#else
    const char *library = "libGLESv2.so.2";
    const std::string file = platform::tempFolder() + "es-settings-load-test.conf";
    std::remove(file.c_str());
    // The library reads its settings from the default location at load, so that location is
    // pointed at a test file first.
    setenv("ES_CONTROL_FILE", file.c_str(), 1);
#endif
    const std::string path =
        platform::moduleFolder(reinterpret_cast<void *>(&readEmulatorSettings)) + library;
    // Settings are read only at load, so a library loaded earlier could not reflect these writes.
    if (platform::loadedModule(path.c_str())) GTEST_SKIP() << "the library is loaded already";
    const struct {
        const char *name;
        int value;
    } values[] = {{"Gpu_Mem", 64},
                  {"Use_ES_Compiler", 0},
                  {"Magenta_Shader_Number", 7},
                  {"ScreenWidth", 800},
                  {"ScreenHeight", 480},
                  {"CommandBufSize", 0x100},
                  {"Dump_Shaders_For_SC_Dev", 1}};
    {
        // open with no location uses the default location, which here follows ES_CONTROL_FILE.
        std::unique_ptr<platform::SettingsStore> store(platform::SettingsStore::open());
        for (const auto &v : values) ASSERT_TRUE(store->writeInt(v.name, v.value));
    }
    // The values are removed right after loading, before any assertion can end the test, so the
    // default store is left clean either way.
    platform::Module module = platform::loadModule(path.c_str());
    {
        std::unique_ptr<platform::SettingsStore> store(platform::SettingsStore::open());
        for (const auto &v : values) store->remove(v.name);
    }
    ASSERT_NE(module, nullptr) << path;
    using ConfigFunction = int (*)(int *, unsigned);
    auto config = reinterpret_cast<ConfigFunction>(
        platform::findSymbol(module, "ZORBEmuGetControlPanelConfig"));
    ASSERT_NE(config, nullptr);

    int got[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Version 2 is unknown: the call returns 0 and leaves the array untouched; a null array is
    // refused as well.
    EXPECT_EQ(config(got, 2), 0);
    EXPECT_EQ(got[0], -1) << "an unknown version writes nothing";
    EXPECT_EQ(config(nullptr, 1), 0);
    EXPECT_EQ(config(got, 1), 1);
    // The reply is the log mode followed by the seven written values in table order; the ninth int
    // stays -1, so version 1 fills eight slots.
    const int expected[9] = {2, 64, 0, 7, 1, 800, 480, 0x100, -1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], expected[i]) << i;
    platform::freeModule(module);
#if !defined(_WIN32)
    std::remove(file.c_str());
#endif
}

} // namespace
