#pragma once
// The editor dialog's controls as data: creation order, class, style, place and text. Shared
// with the tests, which compare every control's rectangle with this table.
#include <windows.h>

#include <array>
#include <cstdint>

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

inline constexpr std::array kLineHeightPresets{
    L"0.8 - Tight",       L"0.9 - Compact",  L"1.0 - Single", L"1.2 - Default",
    L"1.5 - Comfortable", L"1.8 - Spacious", L"2.0 - Double", L"2.5 - Very Loose",
};

inline constexpr std::array kFontNames{
    L"Arial",
    L"Arial Black",
    L"Brush Script MT",
    L"Calibri",
    L"Cambria",
    L"Cascadia Code",
    L"Century Gothic",
    L"Comic Sans MS",
    L"Consolas",
    L"Constantia",
    L"Courier New",
    L"Franklin Gothic Medium",
    L"Garamond",
    L"Georgia",
    L"Gill Sans MT",
    L"Impact",
    L"Lucida Console",
    L"Lucida Sans Unicode",
    L"Microsoft Sans Serif",
    L"Palatino Linotype",
    L"Segoe Print",
    L"Segoe Script",
    L"Segoe UI",
    L"Segoe UI Black",
    L"Segoe UI Semibold",
    L"Tahoma",
    L"Times New Roman",
    L"Trebuchet MS",
    L"Verdana",
};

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
