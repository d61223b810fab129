// 开机自启: the shortcut in the Startup folder, its target, and when nothing is registered.
#include "platform/codepage.h"
#include "ui/settings/startup_shortcut.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

// Returns the current user's Startup folder; FALSE means it is not created, and an empty path on
// failure is caught by the assertion in SetUp.
fs::path StartupFolder() {
    wchar_t folder[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, folder, CSIDL_STARTUP, FALSE);
    return folder;
}

// The target a shortcut file points at, as the shell reads it back.
std::wstring ShortcutTarget(const fs::path& shortcut) {
    std::wstring target;
    // COM is started and stopped within each call, so the helper works from any test without
    // setup.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            // Loading the .lnk file through IPersistFile fills the shell link object that GetPath
            // then reads.
            if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ))) {
                wchar_t path[MAX_PATH] = {};
                // target stays empty if any step fails, which the caller's
                // ASSERT_FALSE(target.empty()) turns into a failure.
                if (SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0))) target = path;
            }
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return target;
}

// Only regular files are counted, so subfolders in the folder never raise the count.
int FileCount(const fs::path& folder) {
    int count = 0;
    for (auto& entry : fs::directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

class StartupShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id in the name keeps concurrent test runs from sharing a folder.
        root = fs::path(temp) / (L"qf-startup-" + std::to_wstring(GetCurrentProcessId()));
        program = root / L"program";
        fs::create_directories(program);
        startup = StartupFolder();
        ASSERT_FALSE(startup.empty());
        fs::create_directories(startup);
        // Any shortcut already in the real Startup folder is removed, so the checks see only what
        // the test creates.
        fs::remove(Shortcut(startup));
    }
    void TearDown() override {
        // The error_code overloads do not throw, so cleanup still runs when a path is already
        // gone.
        std::error_code ignored;
        fs::remove(Shortcut(startup), ignored);
        fs::remove_all(root, ignored);
    }

    static fs::path Shortcut(const fs::path& folder) { return folder / L"阿禾青枫贴.exe.lnk"; }
    // Writes a two-byte file of the given name into the program folder.
    void PlaceProgram(const wchar_t* name) { std::ofstream(program / name, std::ios::binary) << "MZ"; }

    fs::path root;
    fs::path program;
    fs::path startup;
};

TEST_F(StartupShortcutTest, ShortcutInTheStartupFolderTargetsTheProgramBesideTheExecutable) {
    PlaceProgram(L"阿禾青枫贴.exe");
    // The first argument is the folder searched for the program, the second is where the shortcut
    // goes.
    RegisterStartup(program.wstring(), startup.wstring());
    ASSERT_TRUE(fs::exists(Shortcut(startup)));
    std::wstring target = ShortcutTarget(Shortcut(startup));
    ASSERT_FALSE(target.empty());
    // equivalent compares the files themselves, so differences in case or in path form do not
    // matter; on failure the target is printed in the ANSI code page.
    EXPECT_TRUE(fs::equivalent(fs::path(target), program / L"阿禾青枫贴.exe")) << NarrowToAnsi(target);
}

TEST_F(StartupShortcutTest, PressingTwiceLeavesOneShortcut) {
    PlaceProgram(L"阿禾青枫贴.exe");
    fs::path folder = root / L"startup";
    fs::create_directories(folder);
    RegisterStartup(program.wstring(), folder.wstring());
    RegisterStartup(program.wstring(), folder.wstring());
    EXPECT_TRUE(fs::exists(Shortcut(folder)));
    // Exactly one file after two calls: the second call leaves or replaces the shortcut rather
    // than adding another.
    EXPECT_EQ(FileCount(folder), 1);
}

// The program's real file name is not consulted: only a file named 阿禾青枫贴.exe counts.
TEST_F(StartupShortcutTest, NothingWhenTheFolderHoldsNoFileOfThatName) {
    PlaceProgram(L"青枫贴.exe");
    // A non-empty directory carrying the program's exact name must not be taken for the program.
    fs::create_directories(program / L"阿禾青枫贴.exe" / L"sub"); // a folder of that name is no program
    RegisterStartup(program.wstring(), startup.wstring());
    EXPECT_FALSE(fs::exists(Shortcut(startup)));
}

TEST_F(StartupShortcutTest, NothingFromAnExecutableWithAnotherName) {
    RegisterStartup(); // the test program's folder holds no 阿禾青枫贴.exe
    EXPECT_FALSE(fs::exists(Shortcut(startup)));
}

TEST_F(StartupShortcutTest, NothingWhenTheStartupFolderIsMissing) {
    PlaceProgram(L"阿禾青枫贴.exe");
    fs::path missing = root / L"no such folder";
    RegisterStartup(program.wstring(), missing.wstring());
    // The missing folder must not be created to hold the shortcut.
    EXPECT_FALSE(fs::exists(missing));
}

// "\/阿禾青枫贴.exe.lnk" adds 20 bytes in GBK; with the terminating zero the whole path must
// fit in 260 bytes, so a 239-byte folder is the longest that still gets a shortcut.
TEST_F(StartupShortcutTest, ShortcutPathMustFitInMaxPathBytes) {
    PlaceProgram(L"阿禾青枫贴.exe");
    for (size_t folderBytes : {239u, 240u}) {
        SCOPED_TRACE(folderBytes);
        size_t rootBytes = NarrowToAnsi(root.wstring()).size();
        ASSERT_LT(rootBytes + 1, folderBytes);
        // The path is root, a separator, then single-byte letters: a 40-byte root gives 239 - 40 -
        // 1 = 198 'a's, making 239 bytes, and the different letter keeps the two folders apart.
        fs::path folder = root / std::wstring(folderBytes - rootBytes - 1, folderBytes == 239 ? L'a' : L'b');
        ASSERT_EQ(NarrowToAnsi(folder.wstring()).size(), folderBytes);
        fs::create_directories(folder);
        ASSERT_TRUE(fs::exists(folder));

        RegisterStartup(program.wstring(), folder.wstring());

        // 239 + 20 + 1 = 260 fits, while 240 bytes gives 261, and no shortcut is made.
        EXPECT_EQ(fs::exists(Shortcut(folder)), folderBytes == 239);
    }
}

} // namespace
