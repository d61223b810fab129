#pragma once
// PngControl, the transparency class: makes an edit control see-through over its parent by
// subclassing both and painting the control's background from a snapshot of the parent.
// Per-window state lives in window properties named "PngControl_...".
#include <windows.h>

#include <cstdint>

class PngControl {
public:
    PngControl() = default;
    virtual ~PngControl() = default;
    PngControl(const PngControl&) = delete;
    PngControl& operator=(const PngControl&) = delete;

    // Attaches any child control: subclasses its parent once, drops WS_CLIPSIBLINGS from the
    // control and WS_CLIPCHILDREN from the parent, adds WS_EX_TRANSPARENT.  Not a window: ignored.
    virtual void Attach(HWND control);
    virtual HWND CurrentControl() const { return current_; }
    // name is one of the ASCII "PngControl_..." names.
    virtual void SetProperty(const char* name, intptr_t value);
    virtual intptr_t ReadProperty(const char* name) const;
    virtual void SendToControl(UINT message, WPARAM wParam, LPARAM lParam);

    virtual void AttachEdit(HWND edit);
    // colour is 0x00BBGGRR or -1 for none; opacity is limited to 0..255 when setOpacity.
    virtual void SetBackColor(int32_t colour, int32_t opacity, bool setOpacity);
    virtual void SetBorderColor(int32_t colour, int32_t opacity, bool setOpacity);

private:
    void SetColour(const wchar_t* colourName, const wchar_t* alphaName, int32_t colour, int32_t opacity,
                   bool setOpacity);

    HWND current_ = nullptr;
};

// Registers the "ZarvoLoadDialog" window class; run once before any window exists.
void InitTransparency();

// The two replacement procedures; each forwards what it does not consume to the procedure kept
// in the window's "PngControl_WndProc" property.
LRESULT CALLBACK ParentWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
LRESULT CALLBACK EditWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// An attached editor draws the visible see-through windows above it on its parent (the notices
// on the sheet) into its own paint, over its text.  Such a window calls this from its own
// paint to leave its part over the editors to them, so that its smoothed text is never blended
// twice.  It asks for no repaint of the editors: whatever shows, hides, moves or changes such a
// window repaints what lies beneath it, the editors included.
void LeaveToEditorsBeneath(HWND overlay, HDC dc);
