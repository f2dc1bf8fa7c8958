#include "rivelle/editor/control_table.h"

#include "frame/host_calls.h"

namespace rivelle {
namespace {

using namespace editor_layout;

struct KindStyle {
    const wchar_t* windowClass; // null: the RichEdit class that loaded
    DWORD style;
    DWORD exStyle;
};

KindStyle StyleOf(Kind kind) {
    switch (kind) {
    case Kind::Label:
        return {L"Static", SS_LEFT, 0};
    case Kind::Field:
        return {L"Edit", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case Kind::PushButton:
        return {L"Button", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case Kind::DefaultButton:
        return {L"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, 0};
    case Kind::CheckBox:
        return {L"Button", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case Kind::GroupBox:
        return {L"Button", BS_GROUPBOX, 0};
    case Kind::EditableCombo:
        return {L"ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
    case Kind::ListCombo:
        return {L"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
    case Kind::Editor:
        return {nullptr,
                ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL |
                    WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                0};
    case Kind::Preview:
        return {L"Static", SS_OWNERDRAW, 0};
    case Kind::Note:
        return {L"Static", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, 0};
    }
    return {L"Static", 0, 0};
}

} // namespace

frame::Dpi EditorDpi() noexcept {
    static const frame::Dpi dpi = frame::ScreenDpi();
    return dpi;
}

HWND CreateEditorWindow(const wchar_t* title, int width, int height, HWND owner, void* state) {
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    const frame::Dpi dpi = EditorDpi();
    RECT outer{0, 0, frame::ScaleX(width, dpi), frame::ScaleY(height, dpi)};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    const int outerWidth = outer.right - outer.left;
    const int outerHeight = outer.bottom - outer.top;
    return frame::CreateWindowExW(0, kEditorClass, title, style,
                                  (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2,
                                  (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2, outerWidth,
                                  outerHeight, owner, nullptr, frame::ModuleHandle(), state);
}

HWND CreateTableControl(HWND parent, const ControlRow& row, const wchar_t* text, HFONT font,
                        const wchar_t* editorClass) {
    const KindStyle kind = StyleOf(row.kind);
    const frame::Dpi dpi = EditorDpi();
    int height = row.height;
    if (row.kind == Kind::EditableCombo || row.kind == Kind::ListCombo) {
        height += kDropListHeight;
    }
    HWND control = frame::CreateWindowExW(
        kind.exStyle, kind.windowClass != nullptr ? kind.windowClass : editorClass,
        row.text[0] != L'\0' ? row.text : text, WS_CHILD | WS_VISIBLE | kind.style,
        frame::ScaleX(row.x, dpi), frame::ScaleY(row.y, dpi), frame::ScaleX(row.width, dpi),
        frame::ScaleY(height, dpi), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)),
        frame::ModuleHandle(), nullptr);
    if (control != nullptr && row.kind != Kind::Editor) {
        frame::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return control;
}

} // namespace rivelle
