// Reading the emulator settings from the settings store.
#include "entry.h"

// Constant-initialised, so the load-time code of other files may use it.
constinit EmulatorSettings emulatorSettings;

// A text setting's default is the platform's default debug folder followed directly by the
// setting's default file name.
std::string defaultSettingText(const TextSetting &setting) {
    return platform::defaultDebugFolder() + setting.defaultFileName;
}

// Each field is written through its table entry's member pointer. A null store, a read whose
// status is not ok, or text longer than maxSettingTextLength falls back to the default, so a
// failed read never leaves its partial value in a field.
EmulatorSettings readEmulatorSettings(const platform::SettingsStore *store) {
    EmulatorSettings settings;
    for (const NumericSetting &setting : numericSettings) {
        int32_t value = 0;
        const bool read =
            store && store->readInt(setting.name, value) == platform::SettingStatus::ok;
        settings.*setting.field = read ? value : setting.defaultValue;
    }
    for (const TextSetting &setting : textSettings) {
        std::string value;
        const bool read = store &&
                          store->readString(setting.name, value) == platform::SettingStatus::ok &&
                          value.size() <= maxSettingTextLength;
        settings.*setting.field = read ? value : defaultSettingText(setting);
    }
    return settings;
}
