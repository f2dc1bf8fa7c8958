#pragma once
// The editor dialog's controls as data: creation order, class, style, place and text. Shared
// with the tests, which compare every control's rectangle with this table.
#include <windows.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace rivelle::editor_layout {

// The dialog's client size, in 1/96 inch: the preview's column right of the rest.
inline constexpr int kClientWidth = 1050;
inline constexpr int kClientHeight = 580;

// Extra height given to a drop-down combo box for its open list; the closed box's height
// is the system's.
inline constexpr int kDropListHeight = 200;

enum class Kind : uint8_t {
    Label,
    Field,
    PushButton,
    DefaultButton, // the push button Enter presses
    CheckBox,
    GroupBox,
    EditableCombo,
    ListCombo,
    Editor,
    Preview, // drawn by the dialog (WM_DRAWITEM)
    Note     // a line of text, cut with an ellipsis when too long
};

enum class FontKind : uint8_t { Message, Bold, Italic, Underline, Editor };

// Narrow fields, the pointer first, keep the table at 16 bytes a row instead of 32. The rows
// are written in the constructor's order: id, kind, text, place, font.
struct ControlRow {
    const wchar_t* text;
    int16_t id;
    int16_t x, y, width, height; // 1/96 inch
    Kind kind;
    FontKind font;

    constexpr ControlRow(int16_t rowId, Kind rowKind, const wchar_t* rowText, int16_t left,
                         int16_t top, int16_t rowWidth, int16_t rowHeight, FontKind rowFont)
        : text(rowText), id(rowId), x(left), y(top), width(rowWidth), height(rowHeight),
          kind(rowKind), font(rowFont) {}
};
static_assert(sizeof(ControlRow) == 16);

enum ControlId : int {
    kXLabel = 100,
    kXField,
    kYLabel,
    kYField,
    kWidthLabel,
    kWidthField,
    kHeightLabel,
    kHeightField,
    kBackgroundLabel,
    kBackgroundField,
    kPickButton,
    kTransparentBox,
    kLineHeightLabel,
    kLineHeightBox,
    kEmphasisGroup,
    kBoldButton,
    kItalicButton,
    kUnderButton,
    kStrikeButton,
    kColorGroup,
    kColorButton,
    kFontGroup,
    kFontBox,
    kSizeGroup,
    kSizeBox,
    kLineBreakButton,
    kInsertImageButton,
    kRemoveTagLabel,
    kRemoveTagBox,
    kCharMapButton,
    kStyledTextLabel,
    kWordWrapBox,
    kCenterTextBox,
    kEditor,
    kOkButton,
    kCancelButton,
    kPreviewLabel,
    kPreview,
    kWarnings,
    kLinkButton,
};

inline constexpr std::array kControls{
    ControlRow{kXLabel, Kind::Label, L"X:", 10, 10, 50, 20, FontKind::Message},
    ControlRow{kXField, Kind::Field, L"", 60, 10, 80, 25, FontKind::Message},
    ControlRow{kYLabel, Kind::Label, L"Y:", 160, 10, 50, 20, FontKind::Message},
    ControlRow{kYField, Kind::Field, L"", 210, 10, 80, 25, FontKind::Message},
    ControlRow{kWidthLabel, Kind::Label, L"Width:", 310, 10, 50, 20, FontKind::Message},
    ControlRow{kWidthField, Kind::Field, L"", 360, 10, 80, 25, FontKind::Message},
    ControlRow{kHeightLabel, Kind::Label, L"Height:", 460, 10, 50, 20, FontKind::Message},
    ControlRow{kHeightField, Kind::Field, L"", 510, 10, 80, 25, FontKind::Message},
    ControlRow{kBackgroundLabel, Kind::Label, L"BG Color:", 10, 45, 100, 20, FontKind::Message},
    ControlRow{kBackgroundField, Kind::Field, L"", 110, 45, 100, 25, FontKind::Message},
    ControlRow{kPickButton, Kind::PushButton, L"Pick...", 220, 45, 80, 25, FontKind::Message},
    ControlRow{kTransparentBox, Kind::CheckBox, L"Transparent", 310, 48, 100, 20,
               FontKind::Message},
    ControlRow{kLineHeightLabel, Kind::Label, L"Line Height:", 420, 50, 90, 20, FontKind::Message},
    ControlRow{kLineHeightBox, Kind::EditableCombo, L"", 510, 45, 80, 25, FontKind::Message},
    ControlRow{kEmphasisGroup, Kind::GroupBox, L"Text Emphasis", 10, 80, 280, 50,
               FontKind::Message},
    ControlRow{kBoldButton, Kind::PushButton, L"Bold", 20, 100, 60, 25, FontKind::Bold},
    ControlRow{kItalicButton, Kind::PushButton, L"Italic", 85, 100, 60, 25, FontKind::Italic},
    ControlRow{kUnderButton, Kind::PushButton, L"Under", 150, 100, 60, 25, FontKind::Underline},
    ControlRow{kStrikeButton, Kind::PushButton, L"Strike", 215, 100, 60, 25, FontKind::Message},
    ControlRow{kColorGroup, Kind::GroupBox, L"Color", 300, 80, 100, 50, FontKind::Message},
    ControlRow{kColorButton, Kind::PushButton, L"Color...", 310, 100, 80, 25, FontKind::Message},
    ControlRow{kFontGroup, Kind::GroupBox, L"Font", 410, 80, 130, 50, FontKind::Message},
    ControlRow{kFontBox, Kind::EditableCombo, L"", 420, 100, 110, 25, FontKind::Message},
    ControlRow{kSizeGroup, Kind::GroupBox, L"Size", 550, 80, 80, 50, FontKind::Message},
    ControlRow{kSizeBox, Kind::ListCombo, L"", 560, 100, 60, 25, FontKind::Message},
    ControlRow{kLineBreakButton, Kind::PushButton, L"Line <br>", 20, 140, 80, 25,
               FontKind::Message},
    ControlRow{kInsertImageButton, Kind::PushButton, L"Insert Image", 110, 140, 90, 25,
               FontKind::Message},
    ControlRow{kRemoveTagLabel, Kind::Label, L"Remove Tag:", 210, 143, 80, 20, FontKind::Message},
    ControlRow{kRemoveTagBox, Kind::ListCombo, L"", 295, 140, 120, 25, FontKind::Message},
    ControlRow{kCharMapButton, Kind::PushButton, L"Char Map", 425, 140, 80, 25, FontKind::Message},
    ControlRow{kStyledTextLabel, Kind::Label, L"Styled Text:", 10, 175, 100, 20, FontKind::Message},
    ControlRow{kWordWrapBox, Kind::CheckBox, L"Word Wrap", 430, 175, 100, 20, FontKind::Message},
    ControlRow{kCenterTextBox, Kind::CheckBox, L"Center Text", 535, 175, 95, 20, FontKind::Message},
    ControlRow{kEditor, Kind::Editor, L"", 10, 195, 620, 300, FontKind::Editor},
    ControlRow{kOkButton, Kind::PushButton, L"OK", 430, 510, 90, 30, FontKind::Message},
    ControlRow{kCancelButton, Kind::PushButton, L"Cancel", 530, 510, 90, 30, FontKind::Message},
    // The live preview, after every control of the form, so that none of them moves or
    // changes its place in the tab order.
    ControlRow{kPreviewLabel, Kind::Label, L"Preview:", 640, 10, 400, 20, FontKind::Message},
    ControlRow{kPreview, Kind::Preview, L"", 640, 35, 400, 460, FontKind::Message},
    ControlRow{kWarnings, Kind::Note, L"", 640, 500, 400, 20, FontKind::Message},
    // Beside "Char Map", last in the tab order, so that no earlier control moves in it.
    ControlRow{kLinkButton, Kind::PushButton, L"Link...", 515, 140, 80, 25, FontKind::Message},
};

// The prompt of "Link...": the name of the subroutine the link runs. Its client size and
// controls, in 1/96 inch; Enter presses "OK" and Escape "Cancel", as in the system's dialogs.
inline constexpr int kLinkPromptWidth = 340;
inline constexpr int kLinkPromptHeight = 130;

enum LinkPromptId : int {
    kLinkOkButton = IDOK,
    kLinkCancelButton = IDCANCEL,
    kLinkNameLabel = 200,
    kLinkNameField,
    kLinkNameRefusal, // why the name was refused, empty until then
};

inline constexpr std::array kLinkPromptControls{
    ControlRow{kLinkNameLabel, Kind::Label, L"Name of the subroutine the link runs:", 10, 10, 320,
               20, FontKind::Message},
    ControlRow{kLinkNameField, Kind::Field, L"", 10, 32, 320, 25, FontKind::Message},
    ControlRow{kLinkNameRefusal, Kind::Label, L"", 10, 64, 320, 30, FontKind::Message},
    ControlRow{kLinkOkButton, Kind::DefaultButton, L"OK", 150, 96, 85, 26, FontKind::Message},
    ControlRow{kLinkCancelButton, Kind::PushButton, L"Cancel", 245, 96, 85, 26, FontKind::Message},
};

// The boxes' lists: one string each, every entry ended by a zero and the list by an empty
// entry (the literal's own zero), so that a list needs no pointer per entry.
inline constexpr wchar_t kLineHeightPresets[] = L"0.8 - Tight\0"
                                                L"0.9 - Compact\0"
                                                L"1.0 - Single\0"
                                                L"1.2 - Default\0"
                                                L"1.5 - Comfortable\0"
                                                L"1.8 - Spacious\0"
                                                L"2.0 - Double\0"
                                                L"2.5 - Very Loose\0";

inline constexpr wchar_t kFontNames[] = L"Arial\0"
                                        L"Arial Black\0"
                                        L"Brush Script MT\0"
                                        L"Calibri\0"
                                        L"Cambria\0"
                                        L"Cascadia Code\0"
                                        L"Century Gothic\0"
                                        L"Comic Sans MS\0"
                                        L"Consolas\0"
                                        L"Constantia\0"
                                        L"Courier New\0"
                                        L"Franklin Gothic Medium\0"
                                        L"Garamond\0"
                                        L"Georgia\0"
                                        L"Gill Sans MT\0"
                                        L"Impact\0"
                                        L"Lucida Console\0"
                                        L"Lucida Sans Unicode\0"
                                        L"Microsoft Sans Serif\0"
                                        L"Palatino Linotype\0"
                                        L"Segoe Print\0"
                                        L"Segoe Script\0"
                                        L"Segoe UI\0"
                                        L"Segoe UI Black\0"
                                        L"Segoe UI Semibold\0"
                                        L"Tahoma\0"
                                        L"Times New Roman\0"
                                        L"Trebuchet MS\0"
                                        L"Verdana\0";

// The entry `index` entries after `list`'s first; the empty one past the last, or beyond.
constexpr const wchar_t* EntryAt(const wchar_t* list, size_t index) {
    for (; index > 0 && *list != L'\0'; --index) {
        list += std::char_traits<wchar_t>::length(list) + 1;
    }
    return list;
}
static_assert(*EntryAt(kLineHeightPresets, 7) != L'\0' && *EntryAt(kLineHeightPresets, 8) == L'\0');
static_assert(*EntryAt(kFontNames, 28) != L'\0' && *EntryAt(kFontNames, 29) == L'\0');
static_assert(std::wstring_view(EntryAt(kFontNames, 26)) == L"Times New Roman");

// "8" to "72" in steps of 2; "16" is selected at opening.
inline constexpr int kSmallestSize = 8;
inline constexpr int kLargestSize = 72;
inline constexpr int kSizeStep = 2;
inline constexpr int kInitialSize = 16;

// The nine parameters of the show action, with what an empty one becomes.
inline constexpr std::array kParameterDefaults{
    L"50", L"50", L"400", L"60", L"#FFFFFF", L"Hello <b>World</b>!", L"0", L"0", L"1.2",
};
inline constexpr int kBackgroundElement = 4;
inline constexpr int kTextElement = 5;
inline constexpr int kWordWrapElement = 6;
inline constexpr int kCenterElement = 7;
inline constexpr int kLineHeightElement = 8;

} // namespace rivelle::editor_layout
