// es-control driven as a user drives it, against a settings store of its own, and
// checked against what the ES library reads from that same store.
#include "entry.h"
#include "os.h"
#include "../support/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::ProgramRun;

#if defined(_WIN32)
constexpr char toolName[] = "es-control.exe";
#else
constexpr char toolName[] = "es-control";
#endif

// es-control is looked for in the folder platform::moduleFolder gives for this function's address,
// the same way es-demo is found.
std::string toolPath() {
    return platform::moduleFolder(reinterpret_cast<const void *>(&toolPath)) + toolName;
}

// The names as the library's tables spell them, in table order.
std::vector<std::string> settingNames() {
    // Numeric settings first, then text ones; `list` is expected to show them in exactly this
    // order.
    std::vector<std::string> names;
    for (const NumericSetting &setting : numericSettings) names.push_back(setting.name);
    for (const TextSetting &setting : textSettings) names.push_back(setting.name);
    return names;
}

// The default as es-control shows it: numbers in decimal, texts through defaultSettingText. An
// unknown name fails the test and yields "".
std::string defaultOf(const std::string &name) {
    for (const NumericSetting &setting : numericSettings)
        if (name == setting.name) return std::to_string(setting.defaultValue);
    for (const TextSetting &setting : textSettings)
        if (name == setting.name) return defaultSettingText(setting);
    ADD_FAILURE() << "no setting " << name;
    return {};
}

// What the library holds for a setting, printed as es-control prints values.
std::string libraryValue(const EmulatorSettings &settings, const std::string &name) {
    // Reads the field through the table's pointer to member, so this stays in step with the tables
    // as settings are added.
    for (const NumericSetting &setting : numericSettings)
        if (name == setting.name) return std::to_string(settings.*setting.field);
    for (const TextSetting &setting : textSettings)
        if (name == setting.name) return settings.*setting.field;
    ADD_FAILURE() << "no setting " << name;
    return {};
}

using testsupport::contains;
using testsupport::lines;

std::string trimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The output of `list`, read the way a person reads it: by the header's columns.
struct ListRow {
    std::string value, defaultValue, source;
};
struct Listing {
    std::string location;
    std::vector<std::string> order; // setting names, as listed
    std::map<std::string, ListRow> rows;
    std::vector<std::string> notes;
};

// Expected layout: "Settings store: LOCATION", a blank line, a header starting "Setting " with
// Value, Default and Source columns, one row per setting up to a blank line, then "note: " lines.
// Column positions come from where the header words start, so padding changes don't matter as long
// as rows line up.
Listing parseListing(const std::string &out) {
    Listing listing;
    const std::vector<std::string> text = lines(out);
    const std::string storeLabel = "Settings store: ";
    // rfind(x, 0) == 0 is a starts-with test.
    if (text.size() < 3 || text[0].rfind(storeLabel, 0) != 0 || !text[1].empty()) {
        ADD_FAILURE() << "no store line and blank line first:\n" << out;
        return listing;
    }
    listing.location = text[0].substr(storeLabel.size());
    const std::string &header = text[2];
    const size_t valueAt = header.find("Value"), defaultAt = header.find("Default"),
                 sourceAt = header.find("Source");
    if (header.rfind("Setting ", 0) != 0 || valueAt == std::string::npos ||
        defaultAt == std::string::npos || sourceAt == std::string::npos) {
        ADD_FAILURE() << "no header line:\n" << out;
        return listing;
    }
    size_t line = 3;
    for (; line < text.size() && !text[line].empty(); ++line) {
        const std::string &row = text[line];
        EXPECT_GT(row.size(), sourceAt) << row;
        // Every cell starts at its header's column, after a space.
        for (size_t at : {valueAt, defaultAt, sourceAt})
            EXPECT_TRUE(row.size() > at && row[at - 1] == ' ' && row[at] != ' ')
                << "misaligned row:\n"
                << header << "\n"
                << row;
        // The name is everything before the Value column, minus the padding spaces.
        const std::string name = trimRight(row.substr(0, valueAt));
        listing.order.push_back(name);
        // Source runs to the end of the line and is not trimmed; std::min keeps substr from
        // throwing on a row shorter than the Source column, which then gets an empty source.
        listing.rows[name] = {trimRight(row.substr(valueAt, defaultAt - valueAt)),
                              trimRight(row.substr(defaultAt, sourceAt - defaultAt)),
                              row.substr(std::min(sourceAt, row.size()))};
    }
    // The ++ skips the blank line that ends the rows; each later line must be a note, and "note: "
    // (6 characters) is cut off.
    for (++line; line < text.size(); ++line) {
        EXPECT_EQ(text[line].rfind("note: ", 0), 0u) << text[line];
        listing.notes.push_back(text[line].substr(6));
    }
    return listing;
}

bool hasNote(const Listing &listing, const std::string &part) {
    for (const std::string &note : listing.notes)
        if (contains(note, part)) return true;
    return false;
}

// Source texts that `list` prints; numberExpected is the message expected on standard error for
// any rejected number.
constexpr char storedSource[] = "stored";
constexpr char missingSource[] = "default (not stored)";
constexpr char unreadableSource[] = "default (stored value unreadable)";
constexpr char numberExpected[] =
    "expected an integer, decimal or 0x-hexadecimal, from -2147483648 to 4294967295";

#if !defined(_WIN32)
// A null value removes the variable rather than setting it to an empty string.
void setEnvironment(const char *name, const char *value) {
    value ? setenv(name, value, 1) : unsetenv(name);
}
#endif

// Each test has a store of its own: a file named by ES_CONTROL_FILE on Linux, as a user
// would point the emulator at one; a registry key named with --store on Windows, since
// the real key is read by every ES library test running beside this one.
class EsControl : public testing::Test {
  protected:
    // Each test gets its own store, named after the test.
    void SetUp() override {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
#if defined(_WIN32)
        location = "Software\\VANTREL\\ES_Control_Test_" + test;
        shownLocation = "HKEY_CURRENT_USER\\" + location;
        storeArgs = {"--store", location};
        clearStore(); // a run that crashed may have left values
#else
        // The process id and test name in the path keep test processes running side by side from
        // sharing a file.
        folder =
            platform::tempFolder() + "es-control-test-" + std::to_string(getpid()) + "-" + test;
        location = folder + "/ES_Control.conf";
        shownLocation = location;
        // The outer value is saved so that TearDown can restore it, or remove the variable if it
        // was not set.
        if (const char *outer = std::getenv("ES_CONTROL_FILE")) outerStore = outer;
        // Children started by runProgram receive this environment, so es-control uses the test's
        // file without --store; storeArgs stays empty here.
        setEnvironment("ES_CONTROL_FILE", location.c_str());
#endif
    }

    // The file is removed before its folder, since a folder can be removed only once it is empty.
    void TearDown() override {
#if defined(_WIN32)
        // Values are removed first, then the key itself.
        clearStore();
        RegDeleteKeyA(HKEY_CURRENT_USER, location.c_str());
#else
        setEnvironment("ES_CONTROL_FILE", outerStore ? outerStore->c_str() : nullptr);
        std::remove(location.c_str());
        std::remove(folder.c_str());
#endif
    }

    // The test's store arguments go first (--store LOCATION on Windows, nothing on Linux), then
    // the command.
    ProgramRun run(const std::vector<std::string> &args) const {
        std::vector<std::string> all = storeArgs;
        all.insert(all.end(), args.begin(), args.end());
        return testsupport::runProgram(toolPath(), all);
    }
    // Without the test's --store.
    ProgramRun runPlain(const std::vector<std::string> &args) const {
        return testsupport::runProgram(toolPath(), args);
    }

    // SettingsStore::open returns a pointer the caller owns; the unique_ptr deletes it when done.
    std::unique_ptr<platform::SettingsStore> openStore() const {
        return std::unique_ptr<platform::SettingsStore>(platform::SettingsStore::open(location));
    }
    EmulatorSettings librarySettings() const {
        return readEmulatorSettings(openStore().get());
    }

    // The lambda has no captures, so it converts to a plain function pointer; `user` carries the
    // vector through the store's callback.
    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        openStore()->names(
            [](const char *name, void *user) {
                static_cast<std::vector<std::string> *>(user)->push_back(name);
            },
            &names);
        return names;
    }
    // All names are collected before any is removed, so the store is not changed while it is being
    // listed.
    void clearStore() const {
        auto store = openStore();
        for (const std::string &name : storedNames()) store->remove(name.c_str());
    }

    // A rejected command must not even create the store. (A registry key cannot be
    // looked at without the store opening, and so creating, it: Linux only.)
    void expectNoStoreCreated() const {
#if !defined(_WIN32)
        EXPECT_FALSE(std::ifstream(location).good()) << location << " was created";
#endif
    }

    Listing list() const {
        const ProgramRun result = run({"list"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        Listing listing = parseListing(result.out);
        EXPECT_EQ(listing.location, shownLocation);
        EXPECT_EQ(listing.order, settingNames()) << "every setting, in table order";
        return listing;
    }

    // Strips the single trailing newline; output without one fails the test and is returned
    // unchanged.
    std::string get(const std::string &name) const {
        const ProgramRun result = run({"get", name});
        EXPECT_EQ(result.exitCode, 0) << name << ": " << result.err;
        if (result.out.empty() || result.out.back() != '\n') {
            ADD_FAILURE() << "get " << name << " printed no line: " << result.out;
            return result.out;
        }
        return result.out.substr(0, result.out.size() - 1);
    }

    // location is what the store API and --store take; shownLocation is how es-control prints it,
    // with the HKEY_CURRENT_USER prefix on Windows.
    std::string location, shownLocation;
    std::vector<std::string> storeArgs;
#if !defined(_WIN32)
    std::string folder;
    std::optional<std::string> outerStore; // ES_CONTROL_FILE as the test found it
#endif
};

// Typed names may be in any case, yet output and storage use the table's spelling; a hexadecimal
// value is printed in decimal, so 0x500 = 5 * 256 comes back as 1280.
TEST_F(EsControl, SetGetListAndUnsetRoundTrip) {
    struct Case {
        const char *typedName; // names are typed in any case
        const char *name;
        const char *typedValue;
        const char *value; // as get prints it
    } cases[] = {
        {"Gpu_Mem", "Gpu_Mem", "256", "256"},
        {"use_es_compiler", "Use_ES_Compiler", "0", "0"},
        {"SCREENWIDTH", "ScreenWidth", "0x500", "1280"},
        {"EyeWidth_S3D", "EyeWidth_S3D", "-25", "-25"},
        {"str_debug_output_filename", "Str_Debug_Output_Filename", "logs/es debug.txt",
         "logs/es debug.txt"},
    };
    for (const Case &c : cases) {
        const ProgramRun set = run({"set", c.typedName, c.typedValue});
        EXPECT_EQ(set.exitCode, 0) << c.name << ": " << set.err;
        EXPECT_EQ(set.out, std::string(c.name) + " set to " + c.value + "\n");
        EXPECT_EQ(set.err, "");
        EXPECT_EQ(get(c.typedName), c.value);
    }

    Listing listing = list();
    for (const std::string &name : settingNames()) {
        const ListRow &row = listing.rows[name];
        EXPECT_EQ(row.defaultValue, defaultOf(name)) << name;
        const Case *changed = nullptr;
        for (const Case &c : cases)
            if (name == c.name) changed = &c;
        // Settings not among the cases must show their default, with the source "default (not
        // stored)".
        EXPECT_EQ(row.value, changed ? changed->value : defaultOf(name)) << name;
        EXPECT_EQ(row.source, changed ? storedSource : missingSource) << name;
    }
    EXPECT_TRUE(listing.notes.empty());
    std::vector<std::string> canonical;
    for (const Case &c : cases) canonical.push_back(c.name);
    std::vector<std::string> stored = storedNames();
    // Both lists are sorted, so the order the store lists names in does not matter.
    std::sort(stored.begin(), stored.end());
    std::sort(canonical.begin(), canonical.end());
    EXPECT_EQ(stored, canonical) << "stored once each, under the canonical spelling";

    for (const Case &c : cases) {
        const ProgramRun unset = run({"unset", c.typedName});
        EXPECT_EQ(unset.exitCode, 0) << c.name << ": " << unset.err;
        EXPECT_EQ(unset.out, std::string(c.name) + " unset; the emulator uses the default, " +
                                 defaultOf(c.name) + "\n");
        EXPECT_EQ(get(c.name), defaultOf(c.name));
    }
    listing = list();
    for (const std::string &name : settingNames())
        EXPECT_EQ(listing.rows[name].source, missingSource) << name;
    EXPECT_TRUE(storedNames().empty());

    // Gpu_Mem was already unset above, so this checks the message for a value that is not there.
    const ProgramRun again = run({"unset", "Gpu_Mem"});
    EXPECT_EQ(again.exitCode, 0) << "unsetting what is not set is no error";
    EXPECT_EQ(again.out, "Gpu_Mem was not set; the emulator uses the default, 0\n");
}

// Every numeric setting gets one typed form. 4294967295 and 0xFFFFFFFF both store all 32 bits set
// and read back as -1; 0x80000000 reads back as INT32_MIN; "+12", "007" and "0X1f" check signs,
// leading zeros and an upper-case prefix.
TEST_F(EsControl, ValuesSetByTheToolAreWhatTheLibraryReads) {
    // One typed form per numeric setting, covering both ends of the signed and the
    // unsigned 32-bit range: the store holds 32 bits, read back as signed.
    // What set confirms tells when a number comes back negative.
    struct Number {
        const char *typed;
        int32_t read;
        const char *wrapped = nullptr; // what set adds after the value, if anything
    } numbers[] = {
        {"0", 0},
        {"1", 1},
        {"-1", -1},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"4294967295", -1, " (0xffffffff, read as a signed 32-bit number)"},
        {"0xFFFFFFFF", -1, " (0xffffffff, read as a signed 32-bit number)"},
        {"0x80000000", INT32_MIN, " (0x80000000, read as a signed 32-bit number)"},
        {"0X1f", 31},
        {"+12", 12},
        {"007", 7},
        {"0x00006400", 25600},
    };
    // One typed number per numeric setting and one text per text setting; a new setting breaks the
    // build here until a value is added for it.
    static_assert(std::size(numbers) == std::size(numericSettings));
    // One text with backslashes and spaces, and one exactly at the length limit, which is the
    // longest accepted; one byte more is rejected in the bad-values test.
    const std::string texts[] = {"C:\\logs\\es debug.txt", std::string(maxSettingTextLength, 'x')};
    static_assert(std::size(texts) == std::size(textSettings));

    for (size_t i = 0; i < std::size(numbers); ++i) {
        const ProgramRun set = run({"set", numericSettings[i].name, numbers[i].typed});
        EXPECT_EQ(set.exitCode, 0) << numbers[i].typed << ": " << set.err;
        EXPECT_EQ(set.out, std::string(numericSettings[i].name) + " set to " +
                               std::to_string(numbers[i].read) +
                               (numbers[i].wrapped ? numbers[i].wrapped : "") + "\n");
    }
    for (size_t i = 0; i < std::size(texts); ++i) {
        const ProgramRun set = run({"set", textSettings[i].name, texts[i]});
        EXPECT_EQ(set.exitCode, 0) << textSettings[i].name << ": " << set.err;
    }

    // The library reads the same store through the API the tool writes with.
    const EmulatorSettings settings = librarySettings();
    for (size_t i = 0; i < std::size(numbers); ++i) {
        EXPECT_EQ(settings.*numericSettings[i].field, numbers[i].read) << numbers[i].typed;
        EXPECT_EQ(get(numericSettings[i].name), std::to_string(numbers[i].read));
    }
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(settings.*textSettings[i].field, texts[i]) << textSettings[i].name;
        EXPECT_EQ(get(textSettings[i].name), texts[i]);
    }
    EXPECT_EQ(settings.logMode, logDebuggerDefault) << "the log mode is not a stored setting";
}

#if !defined(_WIN32)
// The user's round trip: set a value with the tool, and the library loaded by a new
// process reads it (this process has not loaded the library yet).
TEST_F(EsControl, TheLibraryLoadedAfterASetReadsTheValue) {
    ASSERT_EQ(run({"set", "Gpu_Mem", "64"}).exitCode, 0);
    const ProgramRun list = run({"list"});
    bool shown = false;
    for (const std::string &line : lines(list.out))
        if (line.rfind("Gpu_Mem ", 0) == 0)
            shown = line.find(" 64 ") != std::string::npos && line.ends_with("stored");
    EXPECT_TRUE(shown) << list.out;

    // The shared library is expected beside es-control: the path up to and including the last '/',
    // plus the library's name.
    const std::string library = toolPath().substr(0, toolPath().rfind('/') + 1) + "libGLESv2.so.2";
    // The library must not be loaded in this process yet, so loading it here starts it from
    // scratch after the set.
    ASSERT_EQ(platform::loadedModule(library.c_str()), nullptr);
    platform::Module module = platform::loadModule(library.c_str());
    ASSERT_NE(module, nullptr) << library;
    auto config = reinterpret_cast<int (*)(int *, unsigned)>(
        platform::findSymbol(module, "ZORBEmuGetControlPanelConfig"));
    ASSERT_NE(config, nullptr);
    int values[8] = {};
    // The call with count 1 is expected to return 1 and to place the value that was just set at
    // values[1].
    ASSERT_EQ(config(values, 1), 1);
    EXPECT_EQ(values[1], 64);
    platform::freeModule(module);
}
#endif

TEST_F(EsControl, ListShowsWhereEachValueComesFrom) {
    {
        // Values are written straight through the store API, bypassing the tool's checks, to
        // create states that `set` would refuse.
        auto store = openStore();
        ASSERT_TRUE(store->writeInt("Gpu_Mem", 64));
        ASSERT_TRUE(store->writeString("ScreenWidth", "wide")); // a number stored as text
        ASSERT_TRUE(store->writeString("Str_Debug_Output_Filename", ""));
        ASSERT_TRUE(store->writeString("Str_Dump_Shaders_For_SC_Dev_Filename",
                                       std::string(maxSettingTextLength + 89, 'y')));
        ASSERT_TRUE(store->writeInt("Gpu_Memory", 128)); // misspelt
        ASSERT_TRUE(store->writeString("Stereo", "1"));
    }
    const Listing listing = list();
    struct Expected {
        const char *name;
        std::string value;
        const char *source;
    } expected[] = {
        {"Gpu_Mem", "64", storedSource},
        {"ScreenWidth", "0", unreadableSource},
        {"Use_ES_Compiler", "1", missingSource},
        {"Str_Debug_Output_Filename", "\"\"", storedSource}, // an empty text stays visible
        {"Str_Dump_Shaders_For_SC_Dev_Filename", defaultOf("Str_Dump_Shaders_For_SC_Dev_Filename"),
         unreadableSource},
    };
    for (const Expected &e : expected) {
        const ListRow &row = listing.rows.at(e.name);
        EXPECT_EQ(row.value, e.value) << e.name;
        EXPECT_EQ(row.defaultValue, defaultOf(e.name)) << e.name;
        EXPECT_EQ(row.source, e.source) << e.name;
    }
    EXPECT_TRUE(hasNote(listing, "ScreenWidth: the stored value "))
        << testing::PrintToString(listing.notes);
    EXPECT_TRUE(hasNote(listing, "\"wide\"")) << "the unreadable text is shown";
    EXPECT_TRUE(hasNote(listing, "Str_Dump_Shaders_For_SC_Dev_Filename: the stored text is 600 "
                                 "bytes long, more than the 511 the emulator takes"));
    EXPECT_TRUE(hasNote(listing, "unknown value \"Gpu_Memory\" in the store, ignored by the "
                                 "emulator"));
    EXPECT_TRUE(hasNote(listing, "unknown value \"Stereo\" in the store"));
    // Four notes: the unreadable number, the overlong text and the two unknown names. The stored
    // empty text gets none.
    EXPECT_EQ(listing.notes.size(), 4u) << testing::PrintToString(listing.notes);

    // Whatever state a value is in, get prints what the library uses.
    const EmulatorSettings settings = librarySettings();
    for (const std::string &name : settingNames())
        EXPECT_EQ(get(name), libraryValue(settings, name)) << name;
    // and for an unreadable value, says why on standard error.
    const ProgramRun unreadable = run({"get", "ScreenWidth"});
    EXPECT_EQ(unreadable.out, "0\n");
    EXPECT_TRUE(contains(unreadable.err, "es-control: note: ScreenWidth: the stored value ") &&
                contains(unreadable.err, "the emulator uses the default"))
        << unreadable.err;
    // A readable value leaves standard error empty.
    EXPECT_EQ(run({"get", "Gpu_Mem"}).err, "");
}

TEST_F(EsControl, UnknownNamesAreRejectedAndNothingIsWritten) {
    // Names must match a whole setting name: a prefix such as "Str_Debug_Output", an extension
    // such as "Gpu_Mem2" and an empty name are all unknown.
    const std::vector<std::string> commands[] = {
        {"get", "Gpu_Memory"}, {"set", "Gpu_Memory", "1"},  {"unset", "Gpu_Memory"},
        {"set", "", "1"},      {"get", "Str_Debug_Output"}, {"set", "Gpu_Mem2", "0"},
    };
    for (const std::vector<std::string> &command : commands) {
        const ProgramRun result = run(command);
        const std::string &name = command[1];
        EXPECT_EQ(result.exitCode, 2) << name;
        EXPECT_EQ(result.out, "") << name;
        EXPECT_TRUE(contains(result.err, "unknown setting \"" + name + "\"")) << result.err;
        // The error lists every valid name, each on its own line indented by two spaces.
        for (const std::string &valid : settingNames())
            EXPECT_TRUE(contains(result.err, "  " + valid + "\n")) << "lists " << valid;
    }
    expectNoStoreCreated();
    EXPECT_TRUE(storedNames().empty());
}

TEST_F(EsControl, BadValuesAreRejectedAndNothingIsWritten) {
    // Known values are stored first, so the checks below can see that a rejected set changed none
    // of them.
    ASSERT_EQ(run({"set", "Gpu_Mem", "5"}).exitCode, 0);
    ASSERT_EQ(run({"set", "Str_Debug_Output_Filename", "keep.txt"}).exitCode, 0);
#if !defined(_WIN32)
    // A byte-for-byte copy of the file, compared after all the rejected commands.
    std::ifstream before(location);
    const std::string fileBefore((std::istreambuf_iterator<char>(before)), {});
#endif
    struct Case {
        const char *name;
        std::string value;
        const char *expected;
    } cases[] = {
        {"Gpu_Mem", "abc", numberExpected},
        {"Gpu_Mem", "", numberExpected},
        {"Gpu_Mem", "0x", numberExpected},
        {"Gpu_Mem", "4294967296", numberExpected},
        {"Gpu_Mem", "-2147483649", numberExpected},
        {"Gpu_Mem", "0x100000000", numberExpected},
        {"Gpu_Mem", "99999999999999999999999", numberExpected},
        {"Gpu_Mem", "12abc", numberExpected},
        {"Gpu_Mem", " 5", numberExpected},
        {"Gpu_Mem", "1.5", numberExpected},
        {"Gpu_Mem", "-0x5", numberExpected},
        {"Gpu_Mem", "0x-5", numberExpected},
        {"Gpu_Mem", "-", numberExpected},
        {"Str_Debug_Output_Filename", std::string(maxSettingTextLength + 1, 'a'),
         "is 512 bytes long; at most 511 bytes are allowed"},
        {"Str_Debug_Output_Filename", "two\nlines", "line break"},
    };
    for (const Case &c : cases) {
        const ProgramRun result = run({"set", c.name, c.value});
        EXPECT_EQ(result.exitCode, 2) << c.value;
        EXPECT_EQ(result.out, "") << c.value;
        EXPECT_TRUE(contains(result.err, std::string("invalid value ")) &&
                    contains(result.err, c.name) && contains(result.err, c.expected))
            << c.value << " gave: " << result.err;
        // A pointer comparison: only the cases initialised from numberExpected hold this address,
        // and only their errors must quote the value.
        if (c.expected == numberExpected) {
            EXPECT_TRUE(contains(result.err, "\"" + c.value + "\"")) << "names the value";
        }
    }
    EXPECT_EQ(get("Gpu_Mem"), "5");
    EXPECT_EQ(get("Str_Debug_Output_Filename"), "keep.txt");
#if !defined(_WIN32)
    std::ifstream after(location);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), fileBefore);
#endif
}

TEST_F(EsControl, CommandLineErrorsShowTheUsage) {
    const std::string usage = "usage: es-control [--store LOCATION] COMMAND";
    // No arguments and the help forms print the usage to standard output and exit 0; other
    // mistakes exit 2 with the usage on standard error. Command names are case-sensitive, as
    // "LIST" shows.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char *error; // null: the usage goes to standard output
    } cases[] = {
        {{}, 0, nullptr},
        {{"help"}, 0, nullptr},
        {{"--help"}, 0, nullptr},
        {{"-h"}, 0, nullptr},
        {{"bogus"}, 2, "unknown command \"bogus\""},
        {{"LIST"}, 2, "unknown command \"LIST\""},
        {{"get"}, 2, "usage is: es-control get NAME"},
        {{"set", "Gpu_Mem"}, 2, "usage is: es-control set NAME VALUE"},
        {{"set", "Gpu_Mem", "1", "2"}, 2, "usage is: es-control set NAME VALUE"},
        {{"unset"}, 2, "usage is: es-control unset NAME"},
        {{"list", "all"}, 2, "usage is: es-control list"},
    };
    for (const Case &c : cases) {
        const ProgramRun result = run(c.args);
        const std::string what = testing::PrintToString(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << what;
        if (c.error) {
            EXPECT_EQ(result.out, "") << what;
            EXPECT_TRUE(contains(result.err, c.error)) << what << ": " << result.err;
            EXPECT_TRUE(contains(result.err, usage)) << what;
        } else {
            EXPECT_EQ(result.err, "") << what;
            EXPECT_EQ(result.out.rfind(usage, 0), 0u) << what << ": " << result.out;
            // Each command appears on its own line, indented by two spaces and followed by a
            // space.
            for (const char *command :
                 {"list", "get NAME", "set NAME VALUE", "unset NAME", "location", "help"})
                EXPECT_TRUE(contains(result.out, "\n  " + std::string(command) + " ")) << command;
        }
    }
    // runPlain, so that the test's own --store cannot supply the missing location; a missing
    // location and an empty one are both rejected.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--store"}, {"--store", "", "list"}}) {
        const ProgramRun noLocation = runPlain(args);
        EXPECT_EQ(noLocation.exitCode, 2);
        EXPECT_TRUE(contains(noLocation.err, "--store needs a LOCATION")) << noLocation.err;
    }
    expectNoStoreCreated();
}

TEST_F(EsControl, LocationNamesTheStoreWithoutCreatingIt) {
    const ProgramRun result = run({"location"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, shownLocation + "\n");
#if defined(_WIN32)
    const ProgramRun real = runPlain({"location"});
    EXPECT_EQ(real.out, "HKEY_CURRENT_USER\\Software\\VANTREL\\ES_Control\n");
    // The location as `location` prints it is taken back, with either root spelling.
    for (const char *root : {"HKEY_CURRENT_USER\\", "hkcu\\"}) {
        // The printed location with either root spelling, "HKEY_CURRENT_USER\\" or "hkcu\\", must
        // name the same key as the test's own store.
        const ProgramRun typed = runPlain({"--store", root + location, "location"});
        EXPECT_EQ(typed.out, shownLocation + "\n") << root;
        const ProgramRun set = runPlain({"--store", root + location, "set", "Enable_S3D", "1"});
        EXPECT_EQ(set.exitCode, 0) << set.err;
        int32_t value = 0;
        EXPECT_EQ(openStore()->readInt("Enable_S3D", value), platform::SettingStatus::ok) << root;
        EXPECT_EQ(value, 1);
        // Removed within each pass, so the second spelling has to write the value again.
        ASSERT_TRUE(openStore()->remove("Enable_S3D"));
    }
#else
    // With ES_CONTROL_FILE set in SetUp, the default location is the test's own file.
    EXPECT_EQ(result.out, platform::defaultSettingsLocation() + "\n");
    expectNoStoreCreated();

    // --store wins over ES_CONTROL_FILE.
    const std::string other = folder + "-other.conf";
    EXPECT_EQ(runPlain({"--store", other, "location"}).out, other + "\n");
    const ProgramRun set = runPlain({"--store", other, "set", "Enable_S3D", "1"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    int32_t value = 0;
    EXPECT_EQ(std::unique_ptr<platform::SettingsStore>(platform::SettingsStore::open(other))
                  ->readInt("Enable_S3D", value),
              platform::SettingStatus::ok);
    EXPECT_EQ(value, 1);
    // 0 is the default the test's own store gives once the value went to the other file.
    EXPECT_EQ(get("Enable_S3D"), "0") << "the default store is untouched";
    std::remove(other.c_str());
#endif
}

#if !defined(_WIN32)
TEST_F(EsControl, MalformedFileLinesShowAsUnreadable) {
    // The file is written with std::ofstream, which cannot create the missing folder.
    openStore(); // creates the file and its folder
    {
        std::ofstream file(location);
        // File lines, counted from 1: the comment, ScreenHeight, CommandBufSize, Enable_S3D,
        // gpu_mem, the line without '=', GPU_MEM, then the name with a space before '='.
        file << "# hand-edited\n"
             << "ScreenHeight=12abc\n"
             << "CommandBufSize=99999999999\n"
             << "Enable_S3D=0x10\n"
             << "gpu_mem=3\n"
             << "ViewShift2D_S3D 4\n"
             << "GPU_MEM=9\n"
             << "Magenta_Shader_Number =4\n";
    }
    const ProgramRun result = run({"list"});
    EXPECT_EQ(result.exitCode, 0);
    // A line without '=' is reported on standard error with its line number, and is not one of the
    // listing's notes.
    EXPECT_TRUE(contains(result.err, ":6: not a Name=value line")) << result.err;
    const Listing listing = parseListing(result.out);
    struct Expected {
        const char *name;
        const char *value;
        const char *source;
    } expected[] = {
        {"ScreenHeight", "0", unreadableSource},
        {"CommandBufSize", "25600", unreadableSource},
        {"Enable_S3D", "16", storedSource},
        {"Gpu_Mem", "3", storedSource}, // the first of the two counts
        {"ViewShift2D_S3D", "0", missingSource},
        {"Magenta_Shader_Number", "0", missingSource},
    };
    for (const Expected &e : expected) {
        const ListRow &row = listing.rows.at(e.name);
        EXPECT_EQ(row.value, e.value) << e.name;
        EXPECT_EQ(row.source, e.source) << e.name;
    }
    EXPECT_TRUE(hasNote(listing, "ScreenHeight: the stored value \"12abc\" is not a 32-bit "
                                 "integer; the emulator uses the default"));
    EXPECT_TRUE(hasNote(listing, "CommandBufSize: the stored value \"99999999999\""));
    EXPECT_TRUE(hasNote(listing, "value \"GPU_MEM\" is stored again, ignored by the emulator"));
    EXPECT_TRUE(hasNote(listing, "unknown value \"Magenta_Shader_Number \" in the store"))
        << "a space before '=' makes another name";
    // Four notes: ScreenHeight, CommandBufSize, the repeated GPU_MEM and the name with a trailing
    // space. The comment line gets none.
    EXPECT_EQ(listing.notes.size(), 4u) << testing::PrintToString(listing.notes);
    const EmulatorSettings settings = librarySettings();
    for (const std::string &name : settingNames())
        EXPECT_EQ(get(name), libraryValue(settings, name)) << name;

    // Unset removes every line of the name, or the second would take over.
    const ProgramRun unset = run({"unset", "Gpu_Mem"});
    EXPECT_EQ(unset.exitCode, 0) << unset.err;
    EXPECT_EQ(get("Gpu_Mem"), "0");
    std::ifstream file(location);
    // Both the gpu_mem and the GPU_MEM lines are gone; every other line, malformed ones included,
    // is written back unchanged.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), {}),
              "# hand-edited\nScreenHeight=12abc\nCommandBufSize=99999999999\nEnable_S3D=0x10\n"
              "ViewShift2D_S3D 4\nMagenta_Shader_Number =4\n")
        << "other lines are kept as they were";
}

TEST_F(EsControl, StoreThatCannotBeOpenedOrWrittenExitsWithOne) {
    // A file where the store's folder should be: the store cannot be created.
    const std::string blocker = folder + "-blocker";
    std::ofstream(blocker) << "not a folder\n";
    const std::string unopenable = blocker + "/ES_Control.conf";
    for (const std::vector<std::string> &command : std::vector<std::vector<std::string>>{
             {"list"}, {"get", "Gpu_Mem"}, {"set", "Gpu_Mem", "1"}, {"unset", "Gpu_Mem"}}) {
        const ProgramRun result = runPlain([&] {
            std::vector<std::string> args{"--store", unopenable};
            args.insert(args.end(), command.begin(), command.end());
            return args;
        }());
        // Failing to open the store exits with 1, apart from command-line errors, which exit with
        // 2.
        EXPECT_EQ(result.exitCode, 1) << command[0];
        EXPECT_EQ(result.out, "") << command[0];
        EXPECT_TRUE(contains(result.err, "cannot open") && contains(result.err, unopenable))
            << result.err;
    }
    const ProgramRun badValue = runPlain({"--store", unopenable, "set", "Gpu_Mem", "x"});
    EXPECT_EQ(badValue.exitCode, 2) << "the command line is checked first";
    std::remove(blocker.c_str());

    // A folder where the file should be: it reads as empty, and cannot be replaced.
    openStore(); // creates the test's folder
    std::remove(location.c_str());
    // --store names the test's folder itself, so the store path is a directory that reads as empty
    // but cannot be replaced.
    const ProgramRun result = runPlain({"--store", folder, "set", "Gpu_Mem", "1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(contains(result.err, "cannot write Gpu_Mem to the settings store " + folder))
        << result.err;
    std::remove((folder + ".new").c_str()); // written before the rename over the folder failed
}
#endif

} // namespace
