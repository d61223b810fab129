// The settings window's layout, swatches, closing, saving and hiding, against a real note().
#include "note_fixture.h"

#include "assets/skin_bitmap.h"
#include "assets/skin_table.h"

#include "tests/win/screen_pixels.h"

#include <cstdio>

namespace settings_test {
namespace {

// Converts a child's screen rectangle into its parent's client coordinates, the frame in which the
// layout tables below give their expected edges.
RECT ClientRectOf(HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    // A count of 2 treats the RECT as two POINTs, top-left and bottom-right, so both corners are
    // mapped in one call.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Only 63 characters fit in the buffer, so longer texts come back cut short; every text compared
// here is much shorter.
std::wstring TextOf(HWND hwnd) {
    wchar_t text[64] = {};
    GetWindowTextW(hwnd, text, 64);
    return text;
}

// Swatch ids follow the skin table's order from kFirstSwatchId, so the table's third entry gets
// kFirstSwatchId + 2; a name not in the table gives -1.
int SwatchId(std::string_view colourName) {
    auto table = SkinTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].colourName == colourName) return kFirstSwatchId + static_cast<int>(i);
    return -1;
}

TEST_F(SettingsTest, WindowIsAHiddenFixedTopmostToolWindowOfTheDesignedSize) {
    EXPECT_FALSE(IsWindowVisible(settings));
    RECT outer;
    GetWindowRect(settings, &outer);
    // 90 pixels left of and 30 below the note, which starts 355 pixels from the screen's right edge.
    EXPECT_EQ(outer.left, GetSystemMetrics(SM_CXSCREEN) - 355 - 90);
    // Going by the comment above, 30 below the note puts the note's top at 100.
    EXPECT_EQ(outer.top, 130);
    // The outer size includes the frame and caption, not just the client area.
    EXPECT_EQ(outer.right - outer.left, 306);
    EXPECT_EQ(outer.bottom - outer.top, 182);
    LONG_PTR style = GetWindowLongPtrW(settings, GWL_STYLE);
    LONG_PTR exStyle = GetWindowLongPtrW(settings, GWL_EXSTYLE);
    // Masking and comparing against all three bits requires each of them to be set, not just one.
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    EXPECT_EQ(exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    EXPECT_EQ(TextOf(settings), L"");
    // A class brush given as a system colour index is stored as the index plus one, so this is the
    // plain button-face background.
    EXPECT_EQ(GetClassLongPtrW(settings, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    EXPECT_NE(SendMessageW(settings, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(settings, WM_GETICON, ICON_SMALL, 0), 0);
    // The note's control record must hold this same handle, since the other tests reach the window
    // through either one.
    EXPECT_EQ(note().controls.settingsWindow, settings);
}

TEST_F(SettingsTest, ButtonsAndBoxesSitAtTheirPlacesWithTheirTexts) {
    struct Case {
        int id;
        const wchar_t* text;
        LONG_PTR kind;
        RECT rect;
    };
    // Each rect is in the settings window's client coordinates, with right and bottom exclusive;
    // the 支持作者 text must end in a CR LF, because TextOf is compared exactly.
    const Case cases[] = {
        {kKeepOnTopBoxId, L"便签保持最前", BS_AUTOCHECKBOX, {16, 8, 112, 32}},
        {kMuteBoxId, L"静音", BS_AUTOCHECKBOX, {16, 40, 96, 56}},
        {kFontButtonId, L"字体设置", BS_PUSHBUTTON, {87, 34, 143, 58}},
        {kStartupButtonId, L"开机自启", BS_PUSHBUTTON, {158, 33, 216, 57}},
        {kInstructionsButtonId, L"说明", BS_PUSHBUTTON, {239, 8, 295, 32}},
        {kSupportButtonId, L"支持作者\r\n", BS_PUSHBUTTON, {239, 41, 295, 65}},
        {kExitButtonId, L"退出程序", BS_PUSHBUTTON, {239, 74, 295, 98}},
        {kSaveButtonId, L"保存", BS_PUSHBUTTON, {239, 106, 295, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND control = Control(c.id);
        ASSERT_NE(control, nullptr);
        RECT rect = ClientRectOf(control);
        EXPECT_EQ(rect.left, c.rect.left);
        EXPECT_EQ(rect.top, c.rect.top);
        EXPECT_EQ(rect.right, c.rect.right);
        EXPECT_EQ(rect.bottom, c.rect.bottom);
        EXPECT_EQ(TextOf(control), c.text);
        LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
        // BS_TYPEMASK isolates the button type, telling the auto check boxes from the push
        // buttons.
        EXPECT_EQ(style & BS_TYPEMASK, c.kind);
        // WS_TABSTOP on every control is what lets the Tab test further down move focus from box
        // to box.
        EXPECT_TRUE(style & WS_TABSTOP);
        EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)), GetStockObject(DEFAULT_GUI_FONT));
    }
    // Both boxes start unticked, matching the 假 values in the starting file.
    EXPECT_FALSE(Ticked(kKeepOnTopBoxId));
    EXPECT_FALSE(Ticked(kMuteBoxId));
}

TEST_F(SettingsTest, CaptionsAndSwatchesSitAtTheirPlaces) {
    struct Place {
        int id;
        int left, top, width, height;
    };
    // The row of background swatches sits at top 79 and the row of bar swatches at 112; the bar
    // row has no white entry, so its first swatch starts at 104.
    const Place places[] = {
        {kBackgroundCaptionId, 16, 80, 64, 16}, {kBarCaptionId, 16, 112, 64, 16},
        {SwatchId("white1"), 80, 79, 16, 16},   {SwatchId("blue1"), 104, 79, 16, 16},
        {SwatchId("green1"), 129, 79, 16, 16},  {SwatchId("red1"), 153, 79, 16, 16},
        {SwatchId("yellow1"), 176, 79, 16, 16}, {SwatchId("x1"), 200, 79, 16, 16},
        {SwatchId("blue2"), 104, 112, 16, 16},  {SwatchId("green2"), 128, 112, 16, 16},
        {SwatchId("red2"), 152, 112, 16, 16},   {SwatchId("yellow2"), 176, 112, 16, 16},
        {SwatchId("x2"), 200, 112, 16, 16},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.id);
        HWND control = Control(p.id);
        ASSERT_NE(control, nullptr);
        RECT rect = ClientRectOf(control);
        EXPECT_EQ(rect.left, p.left);
        EXPECT_EQ(rect.top, p.top);
        EXPECT_EQ(rect.right - rect.left, p.width);
        EXPECT_EQ(rect.bottom - rect.top, p.height);
        // This reads the style bit rather than calling IsWindowVisible, because the settings
        // window is still hidden and IsWindowVisible would report false for every child.
        EXPECT_TRUE(GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE);
    }
    // This walks the whole skin table, so any entry missing from the places list above still has
    // to exist and have a border.
    for (const SkinEntry& skin : SkinTable())
        EXPECT_TRUE(GetWindowLongPtrW(Control(SwatchId(skin.colourName)), GWL_STYLE) & WS_BORDER) << skin.colourName;
    EXPECT_EQ(TextOf(Control(kBackgroundCaptionId)), L"背景颜色：");
    EXPECT_EQ(TextOf(Control(kBarCaptionId)), L"布条颜色：");
}

// How many pixels of a label, as the screen shows it, are the sheet's skin beneath it.
int SkinPixelsUnder(HWND label, HWND sheet) {
    // shown is the label's area as captured from the screen; its width and height bound the loop
    // below.
    const ScreenArea shown = ReadScreen(label);
    RECT inSheet{};
    GetClientRect(label, &inSheet);
    // The label's client rectangle, mapped into the sheet, becomes the offset into the skin
    // bitmap; the lookup treats the bitmap as drawn at the sheet's origin at its own size.
    MapWindowPoints(label, sheet, reinterpret_cast<POINT*>(&inSheet), 2);
    // The skin the sheet shows, as the program has it built in.
    UniqueBitmap picture = LoadSkinBitmap(ResolveBackgroundSkin(std::string(ControlPictureName(sheet))));
    BITMAP size{};
    GetObjectW(picture.get(), sizeof size, &size);
    BITMAPINFO info{};
    // A negative height asks for top-down rows, so row 0 is the top line; 32 bits with BI_RGB
    // gives one unsigned per pixel, with blue in the low byte.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.bmWidth, -size.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<unsigned> skin(static_cast<size_t>(size.bmWidth) * size.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, picture.get(), 0, size.bmHeight, skin.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    int same = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            // The index is the row times the bitmap width plus the column, both shifted by the
            // label's place on the sheet.
            const unsigned p = skin[static_cast<size_t>(inSheet.top + y) * size.bmWidth + inSheet.left + x];
            // Each pixel is reordered from 0x00RRGGBB to a COLORREF: p = 0x00112233 gives
            // RGB(0x11, 0x22, 0x33), which is 0x00332211, the form the capture uses.
            same += shown.At(x, y) == RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    return same;
}

// Each swatch acts on the press alone: its skin goes on its own control, its one key is
// written, the labels are up again and the window stays open.
TEST_F(SettingsTest, SwatchPressSetsItsSkinAndWritesOnlyItsKey) {
    // The window is shown so the press happens as a user would make it, with the settings window
    // up.
    ShowSettingsWindow(note());
    for (const SkinEntry& skin : SkinTable()) {
        SCOPED_TRACE(std::string(skin.colourName));
        bool background = skin.kind == SkinKind::Background;
        std::string before = FileBytes();
        std::string sheetBefore(ControlPictureName(note().controls.sheet));
        std::string barBefore(ControlPictureName(note().controls.barButton));
        // The counter label is hidden first, so that seeing the labels visible afterwards proves
        // the press brought them back.
        ShowLabel(note().controls.counterLabel, false);

        // (8, 8) is the middle of a 16 by 16 swatch; no button-up is sent, because the press alone
        // must act.
        SendMessageW(Control(SwatchId(skin.colourName)), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));

        std::string_view key = background ? keys::kBackground : keys::kBar;
        // The file must equal its earlier bytes with only this one key's value replaced.
        EXPECT_EQ(FileBytes(), WithValue(before, key, skin.colourName));
        EXPECT_EQ(ControlPictureName(background ? note().controls.sheet : note().controls.barButton), skin.colourName);
        // The control of the other kind must keep the picture it had before the press.
        EXPECT_EQ(ControlPictureName(background ? note().controls.barButton : note().controls.sheet),
                  background ? barBefore : sheetBefore);
        // The six labels are drawn again, over the new skin.
        Pump();
        for (HWND label : ToolbarLabels(note().controls)) {
            EXPECT_TRUE(IsWindowVisible(label));
            const ScreenArea shown = ReadScreen(label);
            EXPECT_GT(ToolbarGreyPixels(shown), 5) << "grey text on the screen";
            // Bold text fills much of the small labels; around it the skin shows pixel for pixel.
            EXPECT_GT(SkinPixelsUnder(label, note().controls.sheet), shown.width * shown.height / 4)
                << "the skin beneath it is the new one";
        }
        EXPECT_TRUE(IsWindowVisible(settings));
    }
}

TEST_F(SettingsTest, PressingTheShownSkinAgainWritesItAgain) {
    // The first press writes x2 and shows it; the file is then changed by hand, so that only a
    // second write can restore x2.
    SendMessageW(Control(SwatchId("x2")), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    WriteBytes(file, WithValue(FileBytes(), keys::kBar, "tampered"));
    SendMessageW(Control(SwatchId("x2")), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    // The second press rewrites the key even though x2 is already the shown skin.
    EXPECT_EQ(FileBytes(), WithValue(startFile, keys::kBar, "x2"));
}

// Every way of asking the window to close runs the close routine, and the window survives.
TEST_F(SettingsTest, CloseRequestsStoreBothBoxesApplyKeepOnTopAndHide) {
    struct Way {
        const char* name;
        std::function<void(HWND settings)> close;
    };
    // Showing a window costs Wine a round trip to the X server, so the Esc cases on the
    // controls run on the hidden window, each with one box state.
    const Way ways[] = {
        {"close message", [](HWND w) { SendMessageW(w, WM_CLOSE, 0, 0); }},
        {"close box", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Esc on the window", [](HWND w) { SendMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Esc on the keep-on-top box",
         [](HWND w) { SendMessageW(GetDlgItem(w, kKeepOnTopBoxId), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Esc on the mute box", [](HWND w) { SendMessageW(GetDlgItem(w, kMuteBoxId), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Esc on 字体设置", [](HWND w) { SendMessageW(GetDlgItem(w, kFontButtonId), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Esc on 开机自启", [](HWND w) { SendMessageW(GetDlgItem(w, kStartupButtonId), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Esc on 说明", [](HWND w) { SendMessageW(GetDlgItem(w, kInstructionsButtonId), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Esc on 支持作者", [](HWND w) { SendMessageW(GetDlgItem(w, kSupportButtonId), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Esc on 退出程序", [](HWND w) { SendMessageW(GetDlgItem(w, kExitButtonId), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Esc on 保存", [](HWND w) { SendMessageW(GetDlgItem(w, kSaveButtonId), WM_KEYDOWN, VK_ESCAPE, 0); }},
    };
    // The mute text is captured once; no close path may change it.
    const std::string muteBefore = note().muteSetting;
    for (size_t i = 0; i < std::size(ways); ++i) {
        const Way& way = ways[i];
        SCOPED_TRACE(way.name);
        // The first three ways act on the window itself and run with both box states.
        bool windowLevel = i < 3;
        for (bool on : {true, false}) {
            // The control-level ways run only one state each: even indexes ticked, odd unticked.
            // So i = 3, the keep-on-top box, runs unticked only, and i = 4, the mute box, runs
            // ticked only.
            if (!windowLevel && on != (i % 2 == 0)) continue;
            // The file is reset on each pass so that the expected bytes can always be built from
            // startFile.
            WriteBytes(file, InitialFile());
            if (windowLevel) ShowSettingsWindow(note());
            // Both boxes get the same state, so one BoolText value covers both keys in the
            // expected bytes.
            Tick(kKeepOnTopBoxId, on);
            Tick(kMuteBoxId, on);

            way.close(settings);

            std::string expected = WithValue(startFile, keys::kKeepOnTop, keys::BoolText(on));
            expected = WithValue(expected, keys::kMute, keys::BoolText(on));
            EXPECT_EQ(FileBytes(), expected);
            // Closing applies the keep-on-top box to the note window, not only to the file.
            EXPECT_EQ(IsTopmost(note().controls.window), on);
            // IsWindow confirms the handle still exists: closing hides the window and never
            // destroys it.
            EXPECT_TRUE(IsWindow(settings));
            EXPECT_FALSE(IsWindowVisible(settings));
            EXPECT_EQ(note().muteSetting, muteBefore); // only 保存 changes the mute text
            EXPECT_EQ(exitCalls, 0);
        }
    }
}

TEST_F(SettingsTest, TabMovesBetweenTheControlsAndEscFromTheFocusedOneCloses) {
    ShowSettingsWindow(note());
    // The window is brought to the foreground and the box focused, so that GetFocus on this thread
    // reports the control that Tab moves to.
    SetForegroundWindow(settings);
    SetFocus(Control(kKeepOnTopBoxId));
    // The Tab key goes to the focused box itself; focus must land on the mute box, next in tab
    // order.
    SendMessageW(Control(kKeepOnTopBoxId), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), Control(kMuteBoxId));
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(IsWindowVisible(settings));
    EXPECT_EQ(FileBytes(), startFile); // both boxes unticked: 假 over 假
}

TEST_F(SettingsTest, SaveStoresBothBoxesAndOnlyThenChangesTheMuteText) {
    MakePages(2, 2);
    ShowSettingsWindow(note());
    Tick(kKeepOnTopBoxId, true);
    Tick(kMuteBoxId, true);

    // 保存 stores both boxes, applies keep-on-top, copies the mute value into muteSetting and hides
    // the window.
    Click(kSaveButtonId);

    std::string expected = WithValue(startFile, keys::kKeepOnTop, keys::kTrue);
    EXPECT_EQ(FileBytes(), WithValue(expected, keys::kMute, keys::kTrue));
    EXPECT_EQ(note().muteSetting, keys::kTrue);
    EXPECT_TRUE(IsTopmost(note().controls.window));
    EXPECT_FALSE(IsWindowVisible(settings));

    ShowSettingsWindow(note());
    Tick(kKeepOnTopBoxId, false);
    Tick(kMuteBoxId, false);
    // The second save with both boxes unticked must bring the file back byte for byte to its
    // starting contents.
    Click(kSaveButtonId);
    EXPECT_EQ(FileBytes(), startFile);
    EXPECT_EQ(note().muteSetting, keys::kFalse);
    EXPECT_FALSE(IsTopmost(note().controls.window));
}

// 保存 first gives every page the stored font: 宋体 12 from the file, styles stored as 假 kept.
TEST_F(SettingsTest, SaveAppliesTheStoredFontToEveryPage) {
    MakePages(2, 2);
    // Points are turned into a negative pixel height: at 96 dpi, MulDiv(12, 96, 72) = 16, so the
    // height is -16.
    int height = -MulDiv(12, ScreenDpiY(), 72);
    Click(kSaveButtonId);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        LOGFONTW font = FontOf(book->Editor(page));
        EXPECT_STREQ(font.lfFaceName, L"宋体");
        EXPECT_EQ(font.lfHeight, height);
        EXPECT_EQ(font.lfWeight, FW_BOLD); // the template's bold stays: 加粗 is stored as 假
    }
}

TEST_F(SettingsTest, BarButtonHidingStoresNothingAndTheBoxesKeepTheirStates) {
    ShowSettingsWindow(note());
    Tick(kKeepOnTopBoxId, true);
    Tick(kMuteBoxId, true);

    // Hiding through the bar button skips the close routine, so neither the file, topmost state
    // nor mute text changes.
    HideSettingsWindow(note());

    EXPECT_FALSE(IsWindowVisible(settings));
    EXPECT_EQ(FileBytes(), startFile);
    EXPECT_FALSE(IsTopmost(note().controls.window));
    EXPECT_EQ(note().muteSetting, keys::kFalse);
    ShowSettingsWindow(note());
    EXPECT_TRUE(IsWindowVisible(settings));
    // The ticks made before hiding survive a hide and a show, because the boxes themselves were
    // never reset.
    EXPECT_TRUE(Ticked(kKeepOnTopBoxId));
    EXPECT_TRUE(Ticked(kMuteBoxId));
}

TEST_F(SettingsTest, StartUpTicksTheBoxesFromTheStoredValues) {
    // The first flag ticks the keep-on-top box and the second the mute box; neither call writes
    // the file.
    SetSettingsBoxes(note(), true, false);
    EXPECT_TRUE(Ticked(kKeepOnTopBoxId));
    EXPECT_FALSE(Ticked(kMuteBoxId));
    SetSettingsBoxes(note(), false, true);
    EXPECT_FALSE(Ticked(kKeepOnTopBoxId));
    EXPECT_TRUE(Ticked(kMuteBoxId));
    EXPECT_EQ(FileBytes(), startFile);
}

TEST_F(SettingsTest, ExitCallsTheProgramsExitAndWritesNothing) {
    ShowSettingsWindow(note());
    Tick(kKeepOnTopBoxId, true);
    Tick(kMuteBoxId, true);
    // 退出程序 calls the exit routine once and stores nothing, even with both boxes ticked.
    Click(kExitButtonId);
    EXPECT_EQ(exitCalls, 1);
    EXPECT_EQ(FileBytes(), startFile);
}

TEST_F(SettingsTest, InstructionsButtonShowsTheSevenLinesTitled说明) {
    Click(kInstructionsButtonId);
    // With the fixture's dialogs, each message box is recorded as a (text, title) pair instead of
    // being shown.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, L"说明");
    const std::wstring& text = messages[0].first;
    // Seven lines are joined by six line breaks; counting bare '\n' makes each CR LF count once.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 6);
    EXPECT_TRUE(text.starts_with(L"0、不要选择文字"));
    EXPECT_TRUE(text.ends_with(L"九阳豆浆机了。 "));
    EXPECT_EQ(FileBytes(), startFile);
}

// The shown window as it is on screen: swatches framed and filled with their table colours.
// The capture is kept beside the tests (settings_window.bmp) for a look.
TEST_F(SettingsTest, ShownWindowDrawsTheSwatchesInTheirColours) {
    ShowSettingsWindow(note());
    // UpdateWindow paints synchronously, and Pump runs the children's remaining paints before the
    // screen is read.
    UpdateWindow(settings);
    Pump();
    RECT outer;
    GetWindowRect(settings, &outer);
    int width = outer.right - outer.left, height = outer.bottom - outer.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // A top-down 32-bit DIB section the size of the whole window gives direct access to the pixels
    // through bits.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The copy is taken from the screen at the window's outer position, so anything covering the
    // window would show up in the pixels.
    BitBlt(memory, 0, 0, width, height, screen, outer.left, outer.top, SRCCOPY);
    // The old bitmap is selected back before anything else, so the DIB section is free to be
    // deleted later.
    SelectObject(memory, old);

    POINT origin{0, 0};
    // The client origin in screen coordinates lets the lambda skip the caption and frame.
    ClientToScreen(settings, &origin);
    auto pixel = [&](int x, int y) {
        // Client row y is bitmap row (origin.y - outer.top) + y: if the client area starts 25
        // pixels below the outer top, client row 0 is bitmap row 25.
        auto* row = static_cast<const uint32_t*>(bits) + (origin.y - outer.top + y) * width;
        uint32_t p = row[origin.x - outer.left + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    for (const SkinEntry& skin : SkinTable()) {
        SCOPED_TRACE(std::string(skin.colourName));
        RECT rect = ClientRectOf(Control(SwatchId(skin.colourName)));
        EXPECT_EQ(pixel(rect.left + 8, rect.top + 8), RGB(skin.swatchRed, skin.swatchGreen, skin.swatchBlue));
        // The centre (8, 8) and the inner corner (1, 1) must both be the fill colour; the edges
        // below must be the frame colour.
        EXPECT_EQ(pixel(rect.left + 1, rect.top + 1), RGB(skin.swatchRed, skin.swatchGreen, skin.swatchBlue));
        EXPECT_EQ(pixel(rect.left, rect.top + 8), GetSysColor(COLOR_WINDOWFRAME));
        // right and bottom are exclusive, so the last pixel of the border is at right - 1 and
        // bottom - 1.
        EXPECT_EQ(pixel(rect.right - 1, rect.top + 8), GetSysColor(COLOR_WINDOWFRAME));
        EXPECT_EQ(pixel(rect.left + 8, rect.top), GetSysColor(COLOR_WINDOWFRAME));
        EXPECT_EQ(pixel(rect.left + 8, rect.bottom - 1), GetSysColor(COLOR_WINDOWFRAME));
    }
    // (150, 140) is below both swatch rows and left of the buttons, so only the window's own
    // background shows there.
    EXPECT_EQ(pixel(150, 140), GetSysColor(COLOR_BTNFACE));

    // bfOffBits is the two headers' sizes, 14 + 40 = 54 bytes, so the pixels follow them directly.
    BITMAPFILEHEADER header{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    // For a window of 306 by 182, that is 54 + 306 * 182 * 4 = 222,822 bytes.
    header.bfSize = header.bfOffBits + static_cast<DWORD>(width * height * 4);
    // The file goes to the current directory; if it cannot be opened, the write is skipped and the
    // test result is unaffected.
    if (FILE* out = _wfopen(L"settings_window.bmp", L"wb")) {
        fwrite(&header, sizeof header, 1, out);
        // The info header keeps the negative height, so viewers read the rows top-down as they
        // were captured.
        fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
        fwrite(bits, 4, static_cast<size_t>(width * height), out);
        fclose(out);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

} // namespace
} // namespace settings_test
