// es-control: the emulator's control panel on the command line. Lists, reads and
// changes the settings that the ES library reads from the settings store when an
// application loads it.
#include "settings_catalog.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace escontrol;

constexpr char program[] = "es-control";

// Exit codes.
constexpr int exitOk = 0;
constexpr int exitStoreFailed = 1; // the store cannot be opened or written
constexpr int exitUsage = 2;       // bad command line, name or value

#if defined(_WIN32)
// Store locations are key paths below HKEY_CURRENT_USER; they are shown in full, and
// may be typed in full.
constexpr std::string_view storeRoots[] = {"HKEY_CURRENT_USER\\", "HKCU\\"};
#else
constexpr std::string_view storeRoots[] = {""};
#endif

constexpr char usageText[] =
    "usage: es-control [--store LOCATION] COMMAND [ARGUMENTS]\n"
    "\n"
    "Shows and changes the settings of the ES emulator. An application reads them once,\n"
    "when it loads the emulator, so a change takes effect at the next start.\n"
    "\n"
    "commands:\n"
    "  list             every setting with its value, its default and where the value\n"
    "                   comes from; also names in the store that are no setting\n"
    "  get NAME         the value the emulator uses\n"
    "  set NAME VALUE   stores a value: numbers are decimal or 0x-hexadecimal, from\n"
    "                   -2147483648 to 4294967295 (32 bits); texts are one line of at\n"
    "                   most 511 bytes\n"
    "  unset NAME       removes the stored value, so that the default applies\n"
    "  location         where the settings are stored\n"
    "  help             this text\n"
    "\n"
    "options:\n"
#if defined(_WIN32)
    "  --store LOCATION use this registry key below HKEY_CURRENT_USER instead of\n"
    "                   Software\\VANTREL\\ES_Control\n"
#else
    "  --store LOCATION use this settings file instead of $ES_CONTROL_FILE, else\n"
    "                   $XDG_CONFIG_HOME/vantrel/ES_Control.conf, else\n"
    "                   ~/.config/vantrel/ES_Control.conf\n"
#endif
    "\n"
    "Setting names are not case-sensitive. Exit status: 0 done, 1 the store cannot be\n"
    "opened or written, 2 bad command, setting name or value.\n";

int usage(FILE *stream, int code) {
    std::fputs(usageText, stream);
    return code;
}

int usageError(const std::string &message) {
    std::fprintf(stderr, "%s: %s\n\n", program, message.c_str());
    return usage(stderr, exitUsage);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The location as the user sees it: a full registry path on Windows.
std::string shownLocation(const std::string &location) {
    return std::string(storeRoots[0]) + location;
}

// A location typed after --store, without the root that `location` prints.
std::string storeLocation(std::string_view typed) {
    for (std::string_view root : storeRoots)
        if (!root.empty() && typed.size() > root.size() &&
            sameName(typed.substr(0, root.size()), root))
            return std::string(typed.substr(root.size()));
    return std::string(typed);
}

// Opens the store, reporting when it cannot be opened.
std::unique_ptr<platform::SettingsStore> openStore(const std::string &location) {
    std::unique_ptr<platform::SettingsStore> store(platform::SettingsStore::open(location));
    if (!store) {
        std::fprintf(stderr, "%s: cannot open the settings store %s\n", program,
                     location.empty() ? "" : shownLocation(location).c_str());
        return nullptr;
    }
#if !defined(_WIN32)
    // The file store creates its file when missing and reads as empty when it cannot;
    // a file that is not there afterwards could not be created (or read).
    if (!std::ifstream(store->location())) {
        std::fprintf(stderr, "%s: cannot open or create the settings file %s\n", program,
                     store->location().c_str());
        return nullptr;
    }
#endif
    return store;
}

const Setting *settingNamed(std::string_view name) {
    if (const Setting *setting = findSetting(name)) return setting;
    std::string message =
        std::string(program) + ": unknown setting " + quoted(name) + "\nThe settings are:\n";
    for (const Setting &setting : allSettings())
        message += "  " + std::string(setting.name()) + "\n";
    std::fputs(message.c_str(), stderr);
    return nullptr;
}

const SettingState &stateOf(const std::vector<SettingState> &states, const Setting *setting) {
    return *std::find_if(states.begin(), states.end(),
                         [&](const SettingState &state) { return state.setting == setting; });
}

std::vector<std::string> storedNames(const platform::SettingsStore &store) {
    std::vector<std::string> names;
    store.names([](const char *name,
                   void *user) { static_cast<std::vector<std::string> *>(user)->push_back(name); },
                &names);
    return names;
}

// ---- Commands ----

const char *sourceText(Source source) {
    switch (source) {
    case Source::stored:
        return "stored";
    case Source::missing:
        return "default (not stored)";
    case Source::unreadable:
        return "default (stored value unreadable)";
    }
    return "";
}

// A value as a table cell: an empty text would otherwise be invisible.
std::string cell(const std::string &value) {
    return value.empty() ? "\"\"" : value;
}

int listSettings(const platform::SettingsStore &store) {
    const std::vector<SettingState> states = readSettingStates(store);
    struct Row {
        std::string name, value, defaultValue, source;
    };
    std::vector<Row> rows{{"Setting", "Value", "Default", "Source"}};
    for (const SettingState &state : states)
        rows.push_back({state.setting->name(), cell(state.value), cell(state.defaultValue),
                        sourceText(state.source)});

    // Columns fit their contents, except that a very long text does not push every
    // other row out: it overflows its own row only.
    constexpr size_t widestValueColumn = 40;
    size_t widths[3] = {};
    for (const Row &row : rows) {
        widths[0] = std::max(widths[0], row.name.size());
        widths[1] = std::max(widths[1], std::min(row.value.size(), widestValueColumn));
        widths[2] = std::max(widths[2], std::min(row.defaultValue.size(), widestValueColumn));
    }
    std::printf("Settings store: %s\n\n", shownLocation(store.location()).c_str());
    for (const Row &row : rows)
        std::printf("%-*s  %-*s  %-*s  %s\n", int(widths[0]), row.name.c_str(), int(widths[1]),
                    row.value.c_str(), int(widths[2]), row.defaultValue.c_str(),
                    row.source.c_str());

    std::vector<std::string> notes;
    for (const SettingState &state : states)
        if (state.source == Source::unreadable)
            notes.push_back(std::string(state.setting->name()) + ": " + state.problem +
                            "; the emulator uses the default");
    // Misspelt names are the usual reason why a setting seems to have no effect.
    std::vector<const Setting *> seen;
    for (const std::string &name : storedNames(store)) {
        const Setting *setting = findSetting(name);
        if (!setting) {
            notes.push_back("unknown value " + quoted(name) +
                            " in the store, ignored by the emulator");
        } else if (std::find(seen.begin(), seen.end(), setting) != seen.end()) {
            notes.push_back("value " + quoted(name) + " is stored again, ignored by the " +
                            "emulator: the first " + setting->name() + " counts");
        } else {
            seen.push_back(setting);
        }
    }
    if (!notes.empty()) std::printf("\n");
    for (const std::string &note : notes) std::printf("note: %s\n", note.c_str());
    return exitOk;
}

int getSetting(const platform::SettingsStore &store, const Setting *setting) {
    const std::vector<SettingState> states = readSettingStates(store);
    const SettingState &state = stateOf(states, setting);
    std::printf("%s\n", state.value.c_str());
    // Standard output stays the bare value, for scripts; the person gets told why.
    if (state.source == Source::unreadable)
        std::fprintf(stderr, "%s: note: %s: %s; the emulator uses the default\n", program,
                     setting->name(), state.problem.c_str());
    return exitOk;
}

// A value checked against its setting's kind, ready to store.
struct NewValue {
    int32_t number = 0;
    std::string text;
    bool wraps = false; // typed above INT32_MAX, so the emulator reads it as negative
};

// Checks a typed value, or reports what was expected.
std::optional<NewValue> checkValue(const Setting *setting, std::string_view typed) {
    if (setting->numeric) {
        if (const std::optional<int32_t> number = parseNumber(typed))
            return NewValue{*number, {}, *number < 0 && typed[0] != '-'};
        std::fprintf(stderr,
                     "%s: invalid value %s for %s: expected an integer, decimal or "
                     "0x-hexadecimal, from -2147483648 to 4294967295\n",
                     program, quoted(typed).c_str(), setting->name());
        return std::nullopt;
    }
    if (const std::string problem = textValueProblem(typed); !problem.empty()) {
        std::fprintf(stderr, "%s: invalid value for %s: the text %s\n", program, setting->name(),
                     problem.c_str());
        return std::nullopt;
    }
    return NewValue{0, std::string(typed), false};
}

int setSetting(platform::SettingsStore &store, const Setting *setting, const NewValue &value) {
    const char *name = setting->name();
    std::string shown = cell(value.text);
    bool written = false;
    if (setting->numeric) {
        written = store.writeInt(name, value.number);
        shown = std::to_string(value.number);
        if (value.wraps) {
            char bits[64];
            std::snprintf(bits, sizeof bits, " (0x%08x, read as a signed 32-bit number)",
                          static_cast<unsigned>(value.number));
            shown += bits;
        }
    } else {
        written = store.writeString(name, value.text);
    }
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %s to the settings store %s\n", program, name,
                     shownLocation(store.location()).c_str());
        return exitStoreFailed;
    }
    std::printf("%s set to %s\n", name, shown.c_str());
    return exitOk;
}

int unsetSetting(platform::SettingsStore &store, const Setting *setting) {
    const char *name = setting->name();
    std::string text;
    bool wasStored = false;
    // A hand-edited file may hold the name more than once, and the next one would take
    // over: remove them all. The bound keeps a store that ignores removals from looping.
    for (int tries = 0; store.readString(name, text) != platform::SettingStatus::missing; ++tries) {
        if (tries == 1000 || !store.remove(name)) {
            std::fprintf(stderr, "%s: cannot remove %s from the settings store %s\n", program, name,
                         shownLocation(store.location()).c_str());
            return exitStoreFailed;
        }
        wasStored = true;
    }
    std::printf("%s %s; the emulator uses the default, %s\n", name,
                wasStored ? "unset" : "was not set",
                cell(stateOf(readSettingStates(store), setting).defaultValue).c_str());
    return exitOk;
}

// The commands, with the number of arguments each takes after its name.
enum class Action { help, location, list, get, set, unset };
struct Command {
    std::string_view name;
    Action action;
    size_t arguments;
    const char *synopsis;
};
constexpr Command commands[] = {
    {"help", Action::help, 0, "help"},         {"--help", Action::help, 0, "help"},
    {"-h", Action::help, 0, "help"},           {"location", Action::location, 0, "location"},
    {"list", Action::list, 0, "list"},         {"get", Action::get, 1, "get NAME"},
    {"set", Action::set, 2, "set NAME VALUE"}, {"unset", Action::unset, 1, "unset NAME"},
};

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string location; // empty: the default store
    if (!args.empty() && args[0] == "--store") {
        if (args.size() < 2 || args[1].empty()) return usageError("--store needs a LOCATION");
        location = storeLocation(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return usage(stdout, exitOk);

    const Command *command = std::find_if(std::begin(commands), std::end(commands),
                                          [&](const Command &c) { return c.name == args[0]; });
    if (command == std::end(commands)) return usageError("unknown command " + quoted(args[0]));
    if (args.size() - 1 != command->arguments)
        return usageError(std::string("usage is: es-control ") + command->synopsis);

    switch (command->action) {
    case Action::help:
        return usage(stdout, exitOk);
    case Action::location: // only shows where the store is; does not create it
        std::printf("%s\n",
                    shownLocation(location.empty() ? platform::defaultSettingsLocation() : location)
                        .c_str());
        return exitOk;
    default:
        break;
    }

    // The command line is checked in full before the store is opened, which may create
    // it: a rejected command changes nothing.
    const Setting *setting = nullptr;
    if (command->arguments > 0 && !(setting = settingNamed(args[1]))) return exitUsage;
    std::optional<NewValue> value;
    if (command->action == Action::set && !(value = checkValue(setting, args[2]))) return exitUsage;
    std::unique_ptr<platform::SettingsStore> store = openStore(location);
    if (!store) return exitStoreFailed;
    switch (command->action) {
    case Action::list:
        return listSettings(*store);
    case Action::get:
        return getSetting(*store, setting);
    case Action::set:
        return setSetting(*store, setting, *value);
    default:
        return unsetSetting(*store, setting);
    }
}
