// What es-control knows about each setting: its canonical name and kind, taken from
// the ES library's own setting tables, and how a value typed on the command line or
// found in the store reads.
#pragma once

#include "entry.h"
#include "os.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace escontrol {

// One setting of either table of the library.
struct Setting {
    const NumericSetting *numeric = nullptr; // exactly one of the two is set
    const TextSetting *text = nullptr;
    const char *name() const { return numeric ? numeric->name : text->name; }
};

// Every setting: the numeric ones, then the text ones, each in table order.
const std::vector<Setting> &allSettings();
// The setting whose name matches `name` without regard to case (as the store
// compares names), or null.
const Setting *findSetting(std::string_view name);
bool sameName(std::string_view a, std::string_view b);

// A numeric value as typed: decimal, or hexadecimal after "0x", anywhere from
// INT32_MIN to UINT32_MAX. The store holds 32 bits, which the emulator reads as a
// signed number, so values above INT32_MAX come back negative.
std::optional<int32_t> parseNumber(std::string_view text);
// Why a text value cannot be stored, or empty when it can.
std::string textValueProblem(std::string_view text);

// Where the value the emulator uses comes from.
enum class Source { stored, missing, unreadable };

struct SettingState {
    const Setting *setting = nullptr;
    Source source = Source::missing;
    std::string value;        // what the emulator uses, printed
    std::string defaultValue; // printed
    std::string problem;      // for an unreadable value: a sentence saying why
};

// The state of every setting in `store`, in allSettings() order. The values are the
// ones the library itself reads from that store.
std::vector<SettingState> readSettingStates(const platform::SettingsStore &store);

} // namespace escontrol
