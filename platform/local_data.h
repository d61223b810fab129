#pragma once
// What the note keeps on this computer only, never in its own (perhaps synced) folder: which
// computer this is, and a place for a recovery file when the note's folder cannot take one.
// Both live in the user's local application data, which Windows neither roams nor syncs.
#include <cstdint>
#include <filesystem>

// This computer with this note's folder, as the pages' versions count it: a random number kept
// in local application data (a fresh one each run when it cannot be kept), mixed with the
// folder, so two folders of one note on one computer count apart.
uint32_t ThisComputer(const std::filesystem::path& configPath);

// Where a recovery file goes when the note's folder cannot take one.
std::filesystem::path LocalRecoveryPlace(const std::filesystem::path& configPath);
