#pragma once
// The settings the note applies at start-up (section 自定义: skins, mute, keep-on-top, font),
// read in one go: the same state of the file for all ten keys, and one read of it.
#include "model/config_store.h"

#include <string>

// The six font keys of the file, as it holds them (ANSI text; empty when missing).
struct StoredFont {
    std::string size, faceName, bold, underline, strikeout, italic;
    // Whether the file holds a font at all: a first run keeps the template's.
    bool Any() const {
        return !size.empty() || !faceName.empty() || !bold.empty() || !underline.empty() || !strikeout.empty() ||
               !italic.empty();
    }
    bool operator==(const StoredFont&) const = default;
};

struct StoredSettings {
    std::string background; // 背景
    std::string bar;        // 布条
    std::string mute;       // 静音
    std::string keepOnTop;  // 保持最前
    StoredFont font;
    bool operator==(const StoredSettings&) const = default;
};

// False when the file exists but could not be read; the settings are then all empty, which is
// what a first run has.
bool ReadStoredSettings(ConfigStore& store, StoredSettings& settings);

// The settings as this program last read or wrote them, without reading the file: what a
// fresh read is compared with to tell what another program changed.
StoredSettings RememberedSettings(const ConfigStore& store);
