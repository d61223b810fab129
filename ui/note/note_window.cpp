// The note window: its controls, the creation handler that carries out the start-up, the
// got-focus handler and the autosave tick.
#include "ui/note/note_window.h"

#include "assets/click_sound.h"
#include "assets/resource.h"
#include "assets/skin_table.h"
#include "model/config_keys.h"
#include "model/text_codec.h"
#include "platform/local_data.h"
#include "platform/window_toolkit.h"
#include "ui/note/drawer.h"
#include "ui/controls/label.h"
#include "ui/controls/picture_control.h"
#include "ui/note/toolbar.h"

namespace {
enum ControlId : int {
    kSheetId = 100,
    kTemplateEditorId,
    kNoticeId,
    kBottomStripId,
    kSaveNoticeId,
    kNextLabelId = 201,
    kPreviousLabelId,
    kNewLabelId,
    kDeleteLabelId,
    kCounterLabelId,
    kSettingsLabelId,
    kBarButtonId = 301,
};
enum TimerId : UINT_PTR { kSlideOutTimer = 1, kSlideBackTimer, kAutosaveTimer, kWatchTimer };

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kAutosaveBeforeFocus = 30000;
constexpr int kAutosaveAfterFocus = 100;
// The file is looked at this often even before the note has had the focus, so that a change
// another program (a sync client) makes shows within a second; and more often while the file
// cannot be read or settings wait to be written.
constexpr int kWatchPeriod = 1000;
constexpr int kRetryPeriod = 500;

// The save notice's two places on the sheet, across the page editors: over the foot of the
// page, or over its head while the caret is down there, so it never hides the line being typed.
constexpr POINT kSaveNoticeFoot{18, 190};
constexpr POINT kSaveNoticeHead{18, 14};

RunningNote* ProgramOf(HWND hwnd) {
    return StateOf<RunningNote>(hwnd);
}

// Run after every change of a page's text, when the caret has its new place; a hidden notice
// is placed too, so that it comes up where it should.
void MoveSaveNoticeFromTheTypedLine(RunningNote& program) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    HWND sheet = program.note.controls.sheet;
    if (!GetGUIThreadInfo(GetCurrentThreadId(), &thread) || !thread.hwndCaret || GetParent(thread.hwndCaret) != sheet)
        return;
    RECT caret = thread.rcCaret;
    MapWindowPoints(thread.hwndCaret, sheet, reinterpret_cast<POINT*>(&caret), 2);
    RECT notice{};
    GetWindowRect(program.note.controls.saveNotice, &notice);
    MapWindowPoints(HWND_DESKTOP, sheet, reinterpret_cast<POINT*>(&notice), 2);
    RECT overlap{};
    if (!IntersectRect(&overlap, &caret, &notice)) return;
    const POINT other = notice.top == kSaveNoticeFoot.y ? kSaveNoticeHead : kSaveNoticeFoot;
    MoveLabel(program.note.controls.saveNotice, other.x, other.y);
}

// The designed controls of the note window, created before the creation handler's steps.
void CreateControls(RunningNote& program, HWND window) {
    NoteControls& c = program.note.controls;
    c.window = window;
    const LabelStyle toolbar{RGB(128, 128, 128), 12, true, L"", false};
    LabelStyle counter = toolbar;
    counter.centred = true;
    const LabelStyle notice{RGB(255, 0, 0), 16, true, L"微软雅黑", false};

    // Created top of the stack first: each later child goes below the ones before it.
    c.settingsLabel = CreateLabel(window, kSettingsLabelId, 310, 225, 28, 16, L"设置", toolbar);
    c.nextLabel = CreateLabel(window, kNextLabelId, 266, 225, 40, 16, L"下一页", toolbar);
    c.deleteLabel = CreateLabel(window, kDeleteLabelId, 234, 225, 26, 16, L"删除", toolbar);
    c.counterLabel = CreateLabel(window, kCounterLabelId, 182, 225, 35, 16, L"0/0", counter);
    c.newLabel = CreateLabel(window, kNewLabelId, 145, 225, 26, 16, L"新建", toolbar);
    c.previousLabel = CreateLabel(window, kPreviousLabelId, 99, 225, 40, 16, L"上一页", toolbar);
    c.barButton = CreateBarButton(window, kBarButtonId, 8, 25, 53, 32);
    c.sheet = CreateSheetPicture(window, kSheetId, 54, -1, 300, 245);
    for (HWND child : {c.settingsLabel, c.nextLabel, c.deleteLabel, c.counterLabel, c.newLabel, c.previousLabel,
                       c.barButton, c.sheet})
        SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    c.notice = CreateLabel(c.sheet, kNoticeId, 50, 97, 184, 32, L"只剩一页了，不能删除！", notice, false);
    c.saveNotice = CreateLabel(c.sheet, kSaveNoticeId, kSaveNoticeFoot.x, kSaveNoticeFoot.y, 272, 28, L"",
                               LabelStyle{RGB(255, 0, 0), 16, true, L"微软雅黑", true}, false);
    c.bottomStrip = CreateLabel(c.sheet, kBottomStripId, 42, 219, 216, 24, L"", toolbar);
    c.templateEditor = CreateChild(c.sheet, L"EDIT", L"", kEditorStyle & ~WS_CHILD, 0, kTemplateEditorId, kEditorLeft,
                                   kEditorTop, kEditorWidth, kEditorHeight);
    for (HWND child : {c.notice, c.saveNotice, c.bottomStrip, c.templateEditor})
        SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    program.slideOut.Bind(window);
    program.slideBack.Bind(window);
    program.autosave.Bind(window);
    program.watch.Bind(window);
}

const wchar_t* SaveProblemText(FileError error) {
    switch (error) {
    case FileError::AccessDenied: return L"无法保存：配置文件只读";
    case FileError::Locked: return L"无法保存：配置文件被占用";
    case FileError::DiskFull: return L"无法保存：磁盘空间不足";
    default: return L"无法保存：写入配置文件失败";
    }
}

// What the sheet must say about the file, if anything: that the note waits for a file it
// cannot read, or why the last save did not reach it.
std::wstring FileNoticeText(const NoteFile& file) {
    switch (file.Notice()) {
    case FileNotice::Waiting: return L"正在等待配置文件…";
    case FileNotice::CannotSave: return SaveProblemText(file.Problem());
    default: return {};
    }
}

// Shows the red notice while the file cannot be read or written; the text stays in the
// editors and the retries go on until the file takes it.
void ShowFileNotice(RunningNote& program) {
    std::wstring text = FileNoticeText(program.file);
    program.watch.SetPeriod(text.empty() ? kWatchPeriod : kRetryPeriod);
    if (text == program.fileNotice) return;
    program.fileNotice = text;
    if (!text.empty()) SetLabelText(program.note.controls.saveNotice, text);
    ShowLabel(program.note.controls.saveNotice, !text.empty());
}

// Skins, switches and mute as start-up applies them.
void ApplyStoredSettings(RunningNote& program, const StoredSettings& settings) {
    NoteState& note = program.note;
    note.muteSetting = settings.mute;
    bool keepOnTop = keys::IsTrue(settings.keepOnTop);
    if (note.settingsWindow.tickBoxes) note.settingsWindow.tickBoxes(note, keepOnTop, keys::IsTrue(note.muteSetting));
    SetSheetSkin(note, ResolveBackgroundSkin(settings.background));
    SetBarSkin(note, ResolveBarSkin(settings.bar));
    SetKeepOnTop(note, keepOnTop);
}

// The stored font reaches the pages only when the file holds one: a first run keeps the
// template's.
void ApplyFontIfStored(RunningNote& program, const StoredFont& font) {
    if (font.Any()) ApplyStoredFont(font, program.book, program.note.keptFont);
}

// Settings another program changed in the file (another computer's copy of the note) are
// applied as start-up applies them; those this program wrote itself are already in place.
void ApplyChangedSettings(RunningNote& program, const StoredSettings& before, const StoredSettings& now) {
    NoteState& note = program.note;
    if (now.background != before.background) SetSheetSkin(note, ResolveBackgroundSkin(now.background));
    if (now.bar != before.bar) SetBarSkin(note, ResolveBarSkin(now.bar));
    if (now.mute != before.mute) note.muteSetting = now.mute;
    if (now.keepOnTop != before.keepOnTop) SetKeepOnTop(note, keys::IsTrue(now.keepOnTop));
    if (now.mute != before.mute || now.keepOnTop != before.keepOnTop)
        if (note.settingsWindow.tickBoxes)
            note.settingsWindow.tickBoxes(note, keys::IsTrue(now.keepOnTop), keys::IsTrue(now.mute));
    if (now.font != before.font) ApplyFontIfStored(program, now.font);
}

void SetIcons(HWND hwnd) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
    auto big = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_SHARED));
    auto small = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

// The creation handler: the program's whole start-up.
void OnCreate(RunningNote& program, HWND hwnd) {
    CreateControls(program, hwnd);
    SetIcons(hwnd);

    LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
    SetWindowLongW(hwnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    SetLayeredWindowAttributes(hwnd, kMagenta, 244, LWA_COLORKEY);

    int left = GetSystemMetrics(SM_CXSCREEN) - 355;
    int top = 100;
    SetWindowPos(hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    if (program.note.settingsWindow.create) program.note.settingsWindow.create(program.note, left - 90, top + 30);
    // A file that cannot be read gives what a first run has, until it can.
    const StoredSettings settings = program.file.Open(program.book);
    ApplyStoredSettings(program, settings);
    ApplyFontIfStored(program, settings.font);
    ShowFileNotice(program);
}

void OnGotFocus(RunningNote& program) {
    program.hadFocus = true;
    program.autosave.SetPeriod(kAutosaveAfterFocus);
}

void OnActivate(RunningNote& program, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) return;
    OnGotFocus(program);
    // Typing goes on where it was: the page, not the bare window, gets the keyboard.
    if (program.book.CurrentPage() >= 1) program.book.Editor(program.book.CurrentPage()).Focus();
}

// Also the watch tick: while the file could not be read it is read again, what another
// program changed in it is taken in, and settings the file could not take are written.
void OnAutosaveTick(RunningNote& program) {
    NoteFile::TickReport report = program.file.Tick(program.book);
    if (report.settings && report.allSettings) {
        ApplyStoredSettings(program, *report.settings);
        ApplyFontIfStored(program, report.settings->font);
    } else if (report.settings) {
        ApplyChangedSettings(program, report.before, *report.settings);
    }
    ShowFileNotice(program);
}

void OnTimer(RunningNote& program, UINT_PTR id) {
    switch (id) {
    case kSlideOutTimer: OnSlideOutTick(program); break;
    case kSlideBackTimer: OnSlideBackTick(program); break;
    case kAutosaveTimer:
    case kWatchTimer: OnAutosaveTick(program); break;
    }
}

void OnCommand(RunningNote& program, WORD id, WORD code, HWND child) {
    NoteState& note = program.note;
    if (code == kLabelPressed) {
        switch (id) {
        case kPreviousLabelId: OnPreviousLabelPress(note); break;
        case kNewLabelId: OnNewLabelPress(note); break;
        case kDeleteLabelId: OnDeleteLabelPress(note); break;
        case kNextLabelId: OnNextLabelPress(note); break;
        case kSettingsLabelId: OnSettingsLabelPress(note); break;
        }
        return;
    }
    if (id == kBarButtonId && code == BN_CLICKED) return OnBarButtonClick(program);
    if (code == EN_SETFOCUS) return OnGotFocus(program);
    if (code == EN_CHANGE) {
        OnPageEditorChange(child);
        MoveSaveNoticeFromTheTypedLine(program);
    }
}

// The question at exit when the text cannot be written: wait for the file, or exit anyway.
bool AskToWait(HWND owner, FileError reason, bool recovered) {
    std::wstring text = SaveProblemText(reason);
    if (reason == FileError::Changed) text = L"无法保存：配置文件正被其他程序写入";
    text += recovered ? L"\n\n未保存的内容已写入恢复文件，下次启动时会放回便签。"
                      : L"\n\n未保存的内容也无法写入恢复文件，现在退出会丢失这些内容。";
    text += L"\n\n是否等待并重试保存？\n选“否”立即退出。";
    return MessageBoxW(owner, text.c_str(), L"青枫贴", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON1 | MB_SETFOREGROUND) ==
           IDYES;
}

void BringToFront(HWND hwnd) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd);
}

LRESULT NoteWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetStateOf(hwnd, static_cast<RunningNote*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    RunningNote* program = ProgramOf(hwnd);
    if (!program) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == ShowNoteMessage() && ShowNoteMessage() != 0) {
        BringToFront(hwnd);
        return 0;
    }
    switch (message) {
    case WM_CREATE: OnCreate(*program, hwnd); return 0;
    case WM_ACTIVATE: OnActivate(*program, wParam); return 0;
    case WM_SETFOCUS: OnGotFocus(*program); return 0;
    case WM_TIMER: OnTimer(*program, wParam); return 0;
    case WM_COMMAND: OnCommand(*program, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
    case WM_QUERYENDSESSION: LeaveNote(*program, false); return TRUE;
    case WM_ENDSESSION:
        if (wParam) LeaveNote(*program, false);
        return 0;
    case WM_CLOSE:
        // Alt+F4 on the note ends the program as the settings window's exit button does.
        if (program->note.exitProgram) program->note.exitProgram();
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

RunningNote::RunningNote(const std::filesystem::path& configPath, FileSystem& files)
    : file(configPath, files, SystemCodec()), store(file.Store()), pages(file.Pages()),
      book(PageBookServices{
          [this] {
              auto editor =
                  MakePageEditor({note.controls.sheet, note.controls.templateEditor, &transparency, &editorWindows});
              // A new page takes the font the other pages show, not the template's.
              if (book.EditorCount() > 0) CopyEditorFont(book.Editor(1), *editor);
              return editor;
          },
          [this](const std::string& text) { SetCounterText(note, text); },
          [this](PageSound sound) { PlayPageSound(note, sound); },
          [this] { ShowOnePageNotice(note); },
      }),
      slideOut(kSlideOutTimer, 0), slideBack(kSlideBackTimer, 0), autosave(kAutosaveTimer, kAutosaveBeforeFocus),
      watch(kWatchTimer, kWatchPeriod) {
    note.store = &store;
    note.pages = &pages;
    note.book = &book;
    note.transparency = &transparency;
    file.SetComputer(ThisComputer(configPath));
    file.SetRecoveryPlaces({configPath.parent_path() / L"青枫贴恢复.ini", LocalRecoveryPlace(configPath)});
    file.StartWriter();
    note.askToWait = [this](FileError reason, bool recovered) {
        return AskToWait(note.controls.window, reason, recovered);
    };
    note.savePages = [this] {
        file.SaveNow(book);
        ShowFileNotice(*this);
    };
    note.exitProgram = [this] {
        LeaveNote(*this, true);
        StopClickSounds();
        ExitProcess(0);
    };
}

UINT ShowNoteMessage() {
    static UINT message = RegisterWindowMessageW(L"QingFengTie.ShowNote");
    return message;
}

void LeaveNote(RunningNote& program, bool mayAsk) {
    // At the end of the Windows session there is little time and no one to ask.
    const auto patience = std::chrono::milliseconds(mayAsk ? 3000 : 1500);
    NoteFile::ExitReport report = program.file.Exit(program.book, patience);
    bool recovered = false;
    while (!report.safe) {
        recovered = program.file.WriteRecovery(program.book) || recovered;
        if (!mayAsk || !program.note.askToWait || !program.note.askToWait(report.reason, recovered)) return;
        report = program.file.Exit(program.book, patience);
    }
    // Saved after all: the recovery file would only bring the same pages back.
    if (recovered) program.file.DropRecovery();
}

std::unique_ptr<RunningNote> StartNote(HINSTANCE instance, const std::filesystem::path& configPath, FileSystem& files,
                                       SettingsWindowLink settingsWindow) {
    // The class and its brush are made once and kept for the life of the program.
    static const UniqueBrush magenta(CreateSolidBrush(kMagenta));
    RegisterClassOnce({kNoteWindowClass, GuardedWindowProc<NoteWindowMessage>, magenta.get()});

    auto program = std::make_unique<RunningNote>(configPath, files);
    program->note.settingsWindow = std::move(settingsWindow);
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, kNoteWindowClass, L"", WS_POPUP | WS_CLIPCHILDREN, 50, 50, 400, 250,
                                nullptr, nullptr, instance, program.get());
    if (!hwnd) return nullptr;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    return program;
}
