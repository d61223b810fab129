// A configuration file that is a Unix symbolic link, as Wine shows one to the program: every
// write goes to the file the link ends at, so the link survives and the file behind it gets the
// new text.  (Wine 8 cannot make links itself, so /bin/ln makes them: Wine starts Unix
// programs too.)
#include "../../model/fake_book.h"

#include "model/config_keys.h"
#include "model/config_store.h"
#include "model/page_escaping.h"
#include "model/page_writer.h"
#include "model/text_codec.h"
#include "platform/unique.h"

#include "tests/support/file_bytes.h"
#include "tests/win/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The Unix path of a Windows one, from Wine's own export.
std::string UnixPath(const std::filesystem::path& path) {
    using Convert = char*(CDECL*)(LPCWSTR);
    // Through a function type without parameters: FARPROC's own does not match any other.
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return {};
    char* unix = convert(path.c_str());
    if (!unix) return {};
    std::string out = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

// Runs a Unix program with its arguments; true when it started.
bool RunUnix(const wchar_t* program, std::wstring arguments) {
    std::wstring command = std::filesystem::path(program).filename().wstring() + L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::wstring Quoted(const std::string& unixPath) {
    return L"\"" + std::wstring(unixPath.begin(), unixPath.end()) + L"\"";
}

// Waits, with a limit, until Wine sees the path (or no longer does): the handle of a Unix child
// tells nothing about when it ends.
bool WaitUntil(const std::filesystem::path& path, bool exists) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10); std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(20)))
        if ((GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) == exists) return true;
    return false;
}

// ln -s: the link points to `to`, relative to the link's folder.
bool MakeLink(const std::string& to, const std::filesystem::path& link) {
    const std::string unixLink = UnixPath(link.parent_path()) + "/" + link.filename().string();
    return RunUnix(L"Z:\\bin\\ln", L"-s " + Quoted(to) + L" " + Quoted(unixLink)) && WaitUntil(link, true);
}

// Wine cannot open a link whose file is gone, and so cannot delete it either: rm -rf can.
void RemoveFolder(const std::filesystem::path& dir) {
    EXPECT_TRUE(RunUnix(L"Z:\\bin\\rm", L"-rf " + Quoted(UnixPath(dir))) && WaitUntil(dir, false));
}

void Save(const std::filesystem::path& path, const std::u16string& page) {
    ConfigStore store(path, RealFileSystem(), SystemCodec());
    StoredPages before;
    ASSERT_EQ(ReadStoredPages(store, before), FileError::None);
    RecordingBook note;
    note.Fill({page}, 1);
    ASSERT_EQ(WriteStored(store, EncodePages(note.book, SystemCodec()), DigestOf(before)), FileError::None);
    ASSERT_TRUE(store.Write(keys::kSettingsSection, keys::kBar, "green2"));
}

std::u16string Page(const std::filesystem::path& path) {
    ConfigStore store(path, RealFileSystem(), SystemCodec());
    StoredPages stored;
    EXPECT_EQ(ReadStoredPages(store, stored), FileError::None);
    return StoredPageTexts(stored, SystemCodec()).at(0);
}

TEST(WinLinkedFile, AUnixLinkSurvivesASaveAndItsFileGetsTheText) {
    const std::filesystem::path dir = NewTempFolder(L"link");
    std::filesystem::create_directories(dir / L"synced");
    const std::filesystem::path target = dir / L"synced" / L"note.ini";
    WriteBytes(target, "[\xc4\xda\xc8\xdd]\r\n\xc4\xda\xc8\xdd=old||\r\n\xd7\xdc\xd2\xb3\xca\xfd=1\r\n");
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::wstring>> links; // link -> where it points
    } cases[] = {
        {"one link", {{"synced/note.ini", L"one.ini"}}},
        {"a chain of two", {{"one.ini", L"two.ini"}}},
    };
    ASSERT_FALSE(UnixPath(dir).empty()) << "runs under Wine";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path link = dir / c.links.back().second;
        for (const auto& [to, name] : c.links)
            ASSERT_TRUE(MakeLink(to, dir / name));

        EXPECT_TRUE(std::filesystem::equivalent(RealFileSystem().FinalPath(link), target));
        const std::u16string text = u"\u4E2D\u6587 through " + std::u16string(c.name, c.name + strlen(c.name));

        Save(link, text);
        EXPECT_EQ(Page(target), text) << "the file behind the link has the new text";
        EXPECT_NE(ReadBytes(target).find("\xb2\xbc\xcc\xf5=green2"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(dir / L"synced" / L"note.ini.tmp"));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(link) += L".tmp"));
        // Still a link: what is written to the file directly shows through it.
        Save(target, u"written beside");
        EXPECT_EQ(Page(link), u"written beside");
    }
    RemoveFolder(dir);
}

} // namespace
