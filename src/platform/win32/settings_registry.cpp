// The settings store as a registry key below HKEY_CURRENT_USER: numbers are REG_DWORD
// values, texts REG_SZ values.
#include "../os.h"

#include <windows.h>

#include <vector>

namespace platform {
namespace {

// One key below HKEY_CURRENT_USER, opened at construction and held until destruction. If it cannot
// be opened or created, key_ stays null: reads then report missing, writes and remove fail, and
// names visits nothing.
class RegistryStore final : public SettingsStore {
  public:
    explicit RegistryStore(std::string path) : path_(std::move(path)) {
        // Open for reading and writing; a user without write access still reads.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ | KEY_WRITE, &key_) &&
            RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key_) &&
            RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_WRITE, nullptr, &key_, nullptr))
            key_ = nullptr;
    }
    ~RegistryStore() override {
        if (key_) RegCloseKey(key_);
    }

    SettingStatus readInt(const char *name, int32_t &value) const override {
        DWORD type = 0, data = 0, size = sizeof data;
        LONG result =
            RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE *>(&data), &size);
        // The null-key test comes after the query, so a store without a key reads as empty rather
        // than as mistyped.
        if (result == ERROR_FILE_NOT_FOUND || !key_) return SettingStatus::missing;
        // A value of any other type or byte size reports wrongType and leaves value untouched. A
        // REG_QWORD is one example.
        if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data)
            return SettingStatus::wrongType;
        value = static_cast<int32_t>(data);
        return SettingStatus::ok;
    }

    SettingStatus readString(const char *name, std::string &value) const override {
        DWORD type = 0, size = 0;
        // This first query passes no buffer and only learns the type and the byte size.
        LONG result = RegQueryValueExA(key_, name, nullptr, &type, nullptr, &size);
        if (result == ERROR_FILE_NOT_FOUND || !key_) return SettingStatus::missing;
        if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return SettingStatus::wrongType;
        std::vector<char> text(size + 1, '\0'); // the stored text need not end in NUL
        // The original size is passed. If the value grew between the two queries, this call fails
        // and reports wrongType.
        if (RegQueryValueExA(key_, name, nullptr, nullptr, reinterpret_cast<BYTE *>(text.data()),
                             &size) != ERROR_SUCCESS)
            return SettingStatus::wrongType;
        // Assigning from the C string stops at the first NUL, so the trailing extra byte and
        // anything after an embedded NUL are dropped.
        value = text.data();
        return SettingStatus::ok;
    }

    bool writeInt(const char *name, int32_t value) override {
        // Negative numbers are stored as their bit pattern: -1 becomes 0xFFFFFFFF, and readInt's
        // cast turns it back into -1.
        DWORD data = static_cast<DWORD>(value);
        return key_ && RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<BYTE *>(&data),
                                      sizeof data) == ERROR_SUCCESS;
    }

    bool writeString(const char *name, const std::string &value) override {
        return key_ &&
               RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                              DWORD(value.size() + 1)) == ERROR_SUCCESS;
    }

    bool remove(const char *name) override {
        if (!key_) return false;
        LONG result = RegDeleteValueA(key_, name);
        // Deleting a value that is not there still counts as success, so repeated removes all
        // succeed.
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }

    void names(void (*visit)(const char *, void *), void *user) const override {
        // 16384 characters hold the longest registry value name, which is 16383 characters plus
        // the NUL.
        char name[16384];
        for (DWORD index = 0; key_; ++index) {
            // The length is reset on each pass because RegEnumValueA overwrites it with the length
            // of the name it returned.
            DWORD length = sizeof name;
            if (RegEnumValueA(key_, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            visit(name, user);
        }
    }

    const std::string &location() const override { return path_; }

  private:
    std::string path_;
    HKEY key_ = nullptr;
};

} // namespace

SettingsStore *SettingsStore::open(const std::string &location) {
    // An empty location selects defaultSettingsLocation(). The caller owns the returned object and
    // deleting it closes the key.
    return new RegistryStore(location.empty() ? defaultSettingsLocation() : location);
}

} // namespace platform
