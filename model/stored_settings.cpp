/*
 * Fills the ten start-up settings, either from the file through ReadKeys or from what the store
 * remembers, using one key table and a matching table of field pointers.
 */
#include "model/stored_settings.h"

#include "model/config_keys.h"

#include <array>
#include <vector>

namespace {
// Entry i here pairs with entry i of Fields, so the two tables must keep the same order and count.
constexpr std::string_view kKeys[] = {
    keys::kBackground, keys::kBar,  keys::kMute,      keys::kKeepOnTop, keys::kFontSize,
    keys::kFontName,   keys::kBold, keys::kUnderline, keys::kStrikeout, keys::kItalic,
};

std::array<std::string*, 10> Fields(StoredSettings& s) {
    return {&s.background,    &s.bar,       &s.mute,           &s.keepOnTop,      &s.font.size,
            &s.font.faceName, &s.font.bold, &s.font.underline, &s.font.strikeout, &s.font.italic};
}
} // namespace

StoredSettings RememberedSettings(const ConfigStore& store) {
    StoredSettings settings;
    auto fields = Fields(settings);
    for (size_t i = 0; i < fields.size(); ++i)
        *fields[i] = store.Remembered(keys::kSettingsSection, kKeys[i]).value_or(std::string());
    return settings;
}

bool ReadStoredSettings(ConfigStore& store, StoredSettings& settings) {
    std::vector<std::optional<std::string>> values;
    FileError error = store.ReadKeys(keys::kSettingsSection, kKeys, values, true);
    // Reset before the error check, so a failed read leaves every field empty.
    settings = {};
    // NotFound counts as success and gives empty settings.
    if (error != FileError::None && error != FileError::NotFound) return false;
    auto fields = Fields(settings);
    for (size_t i = 0; i < values.size(); ++i)
        *fields[i] = values[i].value_or(std::string());
    return true;
}
