// 阿禾青枫贴.exe: one note per folder.  A second copy started from the same folder brings the
// running note to the front and leaves without touching the file.
#include "app/single_instance.h"
#include "assets/click_sound.h"
#include "model/file_system.h"
#include "platform/paths.h"
#include "platform/unique.h"
#include "ui/controls/png_control.h"
#include "ui/note/note_window.h"
#include "ui/settings/settings_window.h"

#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    std::filesystem::path configPath = ConfigFilePath();
    uint32_t hash = ConfigPathHash(configPath);
    UniqueHandle instanceMutex(CreateMutexW(nullptr, FALSE, (L"Local\\QingFengTie-" + std::to_wstring(hash)).c_str()));
    if (!BecomeTheNote(instanceMutex.get(), hash)) return 0;

    InitTransparency();
    auto program = StartNote(instance, configPath, RealFileSystem(), MakeSettingsWindowLink());
    if (!program) return 1;
    MarkNoteWindow(program->note.controls.window, hash);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    StopClickSounds();
    return 0;
}
