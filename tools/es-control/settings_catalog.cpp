/*
 * Catalogs the emulator's settings for the command-line tool: one list built from the numeric and
 * text tables, found by case-insensitive name. readSettingStates gets the effective values from
 * readEmulatorSettings once, then rereads each name from the store to tell a stored value from a
 * missing or unreadable one and to word the problem. parseNumber and textValueProblem check typed
 * values before they are stored.
 */
#include "settings_catalog.h"

namespace escontrol {
namespace {

#if defined(_WIN32)
// Changes only the wording of problem messages.
constexpr bool registryStore = true; // typed REG_DWORD / REG_SZ values
#else
constexpr bool registryStore = false; // untyped "Name=value" lines
#endif

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Gives -1 for any non-hex character; parseNumber also rejects digits at or above its base.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Why the stored value of a numeric setting cannot be read as a number.
std::string numericProblem(const platform::SettingsStore &store, const char *name) {
    std::string raw;
    // The value is reread as text so the message can show what is stored.
    const bool isText = store.readString(name, raw) == platform::SettingStatus::ok;
    if (registryStore)
        return isText ? "the stored value is text (" + quoted(raw) + "), not a DWORD"
                      : "the stored value is not a DWORD";
    return isText ? "the stored value " + quoted(raw) + " is not a 32-bit integer"
                  : "the stored value is not a 32-bit integer";
}

SettingState numericState(const Setting &setting, const platform::SettingsStore &store,
                          const EmulatorSettings &effective) {
    const NumericSetting &numeric = *setting.numeric;
    SettingState state;
    state.setting = &setting;
    // value comes from the effective settings, source from a separate readInt of the store.
    state.value = std::to_string(effective.*numeric.field);
    state.defaultValue = std::to_string(numeric.defaultValue);
    int32_t value = 0;
    switch (store.readInt(numeric.name, value)) {
    case platform::SettingStatus::ok:
        state.source = Source::stored;
        break;
    case platform::SettingStatus::missing:
        state.source = Source::missing;
        break;
    case platform::SettingStatus::wrongType:
        state.source = Source::unreadable;
        state.problem = numericProblem(store, numeric.name);
        break;
    }
    return state;
}

SettingState textState(const Setting &setting, const platform::SettingsStore &store,
                       const EmulatorSettings &effective) {
    const TextSetting &text = *setting.text;
    SettingState state;
    state.setting = &setting;
    state.value = effective.*text.field;
    state.defaultValue = defaultSettingText(text);
    std::string value;
    switch (store.readString(text.name, value)) {
    case platform::SettingStatus::ok:
        // The library reads a text into a fixed buffer, so a longer one is unreadable.
        if (value.size() <= maxSettingTextLength) {
            state.source = Source::stored;
        } else {
            state.source = Source::unreadable;
            state.problem = "the stored text is " + std::to_string(value.size()) +
                            " bytes long, more than the " + std::to_string(maxSettingTextLength) +
                            " the emulator takes";
        }
        break;
    case platform::SettingStatus::missing:
        state.source = Source::missing;
        break;
    case platform::SettingStatus::wrongType:
        state.source = Source::unreadable;
        state.problem = registryStore ? "the stored value is not a string (REG_SZ)"
                                      : "the stored value is not text";
        break;
    }
    return state;
}

} // namespace

// Numeric settings come first, then text, each in table order; the list is built once and never
// changed, so pointers from findSetting stay valid.
const std::vector<Setting> &allSettings() {
    static const std::vector<Setting> settings = [] {
        std::vector<Setting> list;
        for (const NumericSetting &numeric : numericSettings) list.push_back({&numeric, nullptr});
        for (const TextSetting &text : textSettings) list.push_back({nullptr, &text});
        return list;
    }();
    return settings;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Linear search where the first match wins; gives nullptr for an unknown name.
const Setting *findSetting(std::string_view name) {
    for (const Setting &setting : allSettings())
        if (sameName(setting.name(), name)) return &setting;
    return nullptr;
}

// Takes a sign with decimal digits, or 0x with hex digits, never both: "-0x10" fails at the x, and
// "0x" alone is read as decimal and fails. Empty text or spaces give nullopt.
std::optional<int32_t> parseNumber(std::string_view text) {
    bool negative = false;
    int base = 10;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && lowerAscii(text[1]) == 'x') {
        base = 16; // hexadecimal is unsigned: the 32 bits as the store holds them
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    // Negative magnitudes may reach 2147483648, others 4294967295; checking at each digit keeps
    // magnitude below 2^37, far from int64 overflow.
    const int64_t limit = negative ? -int64_t(INT32_MIN) : int64_t(UINT32_MAX);
    int64_t magnitude = 0;
    for (char c : text) {
        const int digit = digitValue(c);
        if (digit < 0 || digit >= base) return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit) return std::nullopt; // also keeps the sum from overflowing
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // Values above INT32_MAX come back as their 32-bit pattern: "4294967295" and "0xFFFFFFFF" both
    // give -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Empty means the text may be stored; otherwise it is a phrase the tool prints after "the text".
// An empty text passes.
std::string textValueProblem(std::string_view text) {
    if (text.size() > maxSettingTextLength)
        return "is " + std::to_string(text.size()) + " bytes long; at most " +
               std::to_string(maxSettingTextLength) + " bytes are allowed";
    // The settings file holds one value per line, and a line break cannot be typed in
    // the registry editor either: keep both stores able to hold the same values.
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return "contains a line break; a value must be one line";
    return {};
}

// One state per setting, in allSettings order; stateOf in the tool relies on finding every setting
// here.
std::vector<SettingState> readSettingStates(const platform::SettingsStore &store) {
    const EmulatorSettings effective = readEmulatorSettings(&store);
    std::vector<SettingState> states;
    for (const Setting &setting : allSettings())
        states.push_back(setting.numeric ? numericState(setting, store, effective)
                                         : textState(setting, store, effective));
    return states;
}

} // namespace escontrol
