#pragma once

// The skins as bitmaps, straight from the resources built into the program.
#include "assets/skin_table.h"
#include "platform/unique.h"

#include <windows.h>

// A new 24-bit bitmap holding the skin's pixels exactly as built in.  Empty if the skin's
// resource is missing or damaged.
UniqueBitmap LoadSkinBitmap(const SkinEntry& skin);
