// The ANSI code page (GBK on the target systems) on Windows: the codec of the configuration
// file and the small conversions the windows need.
#include "platform/codepage.h"

#include "model/text_codec.h"

#include <windows.h>

namespace {
// No byte sequence of an ANSI code page gives more UTF-16 units than it has bytes, so one
// conversion into a buffer of the byte count does: saving a long note converts every page.
template <typename Wide> Wide Widen(std::string_view ansi) {
    if (ansi.empty()) return {};
    const int count = static_cast<int>(ansi.size());
    Wide out(ansi.size(), 0);
    int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), count, reinterpret_cast<wchar_t*>(out.data()), count);
    if (length <= 0) {
        length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), count, nullptr, 0);
        if (length <= 0) return {};
        out.assign(static_cast<size_t>(length), 0);
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), count, reinterpret_cast<wchar_t*>(out.data()), length);
    }
    out.resize(static_cast<size_t>(length));
    return out;
}
} // namespace

std::wstring WidenAnsi(std::string_view ansi) {
    return Widen<std::wstring>(ansi);
}

std::string NarrowToAnsi(std::wstring_view wide) {
    if (wide.empty()) return {};
    int length =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), length, nullptr, nullptr);
    return out;
}

namespace {
class AnsiCodec final : public TextCodec {
public:
    std::optional<std::string> ToAnsiExact(std::u16string_view text) const override {
        if (text.empty()) return std::string();
        auto wide = reinterpret_cast<const wchar_t*>(text.data());
        int count = static_cast<int>(text.size());
        BOOL usedDefault = FALSE;
        // Two bytes a unit hold any text of a double-byte code page: one conversion, as a rule.
        std::string out(text.size() * 2, '\0');
        int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, count, out.data(),
                                         static_cast<int>(out.size()), nullptr, &usedDefault);
        if (length <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            usedDefault = FALSE;
            length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, count, nullptr, 0, nullptr, &usedDefault);
            if (length <= 0 || usedDefault) return std::nullopt;
            out.assign(static_cast<size_t>(length), '\0');
            length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, count, out.data(), length, nullptr,
                                         &usedDefault);
        }
        if (length <= 0) return std::nullopt;
        out.resize(static_cast<size_t>(length));
        // Only a conversion that comes back unchanged counts as exact.
        if (usedDefault || FromAnsi(out) != text) return std::nullopt;
        return out;
    }

    std::string ToAnsi(std::u16string_view text) const override {
        return NarrowToAnsi({reinterpret_cast<const wchar_t*>(text.data()), text.size()});
    }

    std::u16string FromAnsi(std::string_view bytes) const override { return Widen<std::u16string>(bytes); }

    bool IsLeadByte(unsigned char byte) const override { return IsDBCSLeadByte(byte); }
};
} // namespace

const TextCodec& SystemCodec() {
    static AnsiCodec codec;
    return codec;
}
