// The editor dialog: its window and controls, loading and writing the parameters, the
// background colour picker and the dialog's own message loop.
#include "rivelle/editor/common_dialogs.h"
#include "rivelle/editor/control_table.h"
#include "rivelle/editor/editor.h"
#include "rivelle/editor/editor_layout.h"
#include "rivelle/editor/editor_ops.h"
#include "rivelle/editor/link_prompt.h"
#include "rivelle/editor/preview.h"
#include "rivelle/editor/tag_ops.h"

#include "frame/host_calls.h"
#include "frame/numbers.h"
#include "frame/ole.h"
#include "frame/system.h"
#include "frame/window.h"
#include "rivelle/display/actions.h"
#include "rivelle/display/background.h"
#include "rivelle/markup/markup.h"

#include <richedit.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <utility>

namespace rivelle {
namespace {

using namespace editor_layout;

constexpr wchar_t kDialogTitle[] = L"Rivelle Editor";

// The RichEdit libraries, newest first, from the system directory only.
struct RichEditKind {
    const wchar_t* library;
    const wchar_t* windowClass;
    bool lineBreakIsOnePosition;
};
constexpr RichEditKind kRichEditKinds[] = {
    {L"MSFTEDIT.DLL", L"RICHEDIT50W", true},
    {L"RICHED20.DLL", L"RichEdit20W", true},
    {L"RICHED32.DLL", L"RichEdit", false},
};

// Loaded once and kept: the library must outlive every window of its class, and unloading
// it at detach would run under the loader lock.
const RichEditKind* LoadRichEdit() noexcept {
    static const RichEditKind* loaded = nullptr;
    if (loaded == nullptr) {
        for (const RichEditKind& kind : kRichEditKinds) {
            if (frame::LoadSystemLibrary(kind.library) != nullptr) {
                loaded = &kind;
                break;
            }
        }
    }
    return loaded;
}

// The font CreateFontW would make of these (it fills a LOGFONTW the same way), without a
// second import for it.
frame::unique_hfont CreatePointFont(int points, int weight, bool italic, bool underline) {
    LOGFONTW font{};
    font.lfHeight = -MulDiv(points, EditorDpi().y, 72);
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    constexpr wchar_t kFace[] = L"Arial";
    std::copy(std::begin(kFace), std::end(kFace), font.lfFaceName);
    return frame::unique_hfont(CreateFontIndirectW(&font));
}

// Everything one request owns. Each request has its own, so a request that a later one
// ended never writes into the later one's parameters.
struct EditorRequest {
    frame::ParamArray parameters = nullptr;
    std::array<frame::Text, 9> values;
    bool transparent = false;
    int32_t result = 0;
    bool done = false;      // the quit flag
    bool destroyed = false; // the window went without us (a later request destroyed it)
    const RichEditKind* richEdit = nullptr;
    HWND window = nullptr;
    EditorControl editor;
    // The fonts outlive the window: RunEditor declares their owners before the window's.
    std::array<HFONT, 5> fonts{}; // by FontKind
    frame::unique_subclass editorProcedure;
    // The Font and Size boxes wrap the selection once the author confirms a choice (picks it
    // from the list, presses Enter, or leaves the box with another choice in it), never at
    // each key that steps through the list or types a name: the list entry each wrapped in
    // last (or showed first), in the order of kChoiceBoxes.
    std::array<LRESULT, 2> confirmedChoices{CB_ERR, CB_ERR};
    EditorPreview preview;
    bool previewDue = false;          // its timer runs
    LinkPrompt* linkPrompt = nullptr; // while "Link..." asks for a name: a window of this class
};

// The request whose dialog is open, if any: a new request ends it.
EditorRequest* openRequest = nullptr;

HWND Control(const EditorRequest& request, int id) {
    return GetDlgItem(request.window, id);
}

using frame::WindowText;

bool IsChecked(const EditorRequest& request, int id) {
    return frame::SendMessageW(Control(request, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

HFONT FontFor(const EditorRequest& request, FontKind font) {
    return request.fonts[static_cast<size_t>(font)];
}

// The fields that show a parameter, and its element.
struct FieldElement {
    int16_t id;
    uint8_t element;
};

constexpr FieldElement kFieldElements[] = {
    {kXField, 0},
    {kYField, 1},
    {kWidthField, 2},
    {kHeightField, 3},
    {kBackgroundField, kBackgroundElement},
};

// The text a control starts with: its parameter's for a field, else none.
const wchar_t* InitialText(const EditorRequest& request, int id) {
    for (const FieldElement& field : kFieldElements) {
        if (field.id == id) {
            return request.values[field.element].c_str();
        }
    }
    return L"";
}

// The editor takes its font after its text mode (SetUpEditor): a font set before it can count
// as an edit, and the mode only changes while the control has no history.
HWND CreateControl(const EditorRequest& request, const ControlRow& item) {
    return CreateTableControl(request.window, item, InitialText(request, item.id),
                              FontFor(request, item.font), request.richEdit->windowClass);
}

void AddComboEntry(HWND box, const wchar_t* entry) {
    frame::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
}

void AddComboEntries(HWND box, const wchar_t* list) {
    for (const wchar_t* entry = list; *entry != L'\0'; entry = EntryAt(entry, 1)) {
        AddComboEntry(box, entry);
    }
}

void FillLineHeightBox(const EditorRequest& request) {
    HWND box = Control(request, kLineHeightBox);
    AddComboEntries(box, kLineHeightPresets);
    SetWindowTextW(box, request.values[kLineHeightElement].c_str());
}

void FillFontBox(const EditorRequest& request) {
    HWND box = Control(request, kFontBox);
    AddComboEntries(box, kFontNames);
    frame::SendMessageW(box, CB_SETCURSEL, 0, 0); // "Arial"
}

void FillSizeBox(const EditorRequest& request) {
    HWND box = Control(request, kSizeBox);
    for (int size = kSmallestSize; size <= kLargestSize; size += kSizeStep) {
        AddComboEntry(box, frame::FormatInt(size).c_str());
    }
    frame::SendMessageW(box, CB_SETCURSEL, (kInitialSize - kSmallestSize) / kSizeStep, 0);
}

void FillRemoveTagBox(const EditorRequest& request) {
    HWND box = Control(request, kRemoveTagBox);
    for (const RemoveChoice& choice : RemoveChoices()) {
        AddComboEntry(box, frame::Text(choice.name).c_str());
    }
}

void SetBackgroundEditable(const EditorRequest& request, bool editable) {
    frame::EnableWindow(Control(request, kBackgroundField), editable);
    frame::EnableWindow(Control(request, kPickButton), editable);
}

void SetUpEditor(EditorRequest& request) {
    HWND editor = Control(request, kEditor);
    request.editor = {editor, request.richEdit->lineBreakIsOnePosition};
    // Plain text only while the control is still empty.
    frame::SendMessageW(editor, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
    frame::SendMessageW(editor, WM_SETFONT,
                        reinterpret_cast<WPARAM>(FontFor(request, FontKind::Editor)), FALSE);
    frame::SendMessageW(editor, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    frame::SendMessageW(editor, EM_SETTARGETDEVICE, 0, 0);
    SetWindowTextW(editor, request.values[kTextElement].c_str());
    frame::SendMessageW(editor, EM_EMPTYUNDOBUFFER, 0, 0); // the opening text is not a step to undo
    frame::SendMessageW(editor, EM_SETEVENTMASK, 0, ENM_CHANGE); // every edit, for the preview
}

bool CreateControls(EditorRequest& request) {
    for (const ControlRow& item : kControls) {
        if (CreateControl(request, item) == nullptr) {
            return false;
        }
        switch (item.id) {
        case kLineHeightBox:
            FillLineHeightBox(request);
            break;
        case kFontBox:
            FillFontBox(request);
            break;
        case kSizeBox:
            FillSizeBox(request);
            break;
        case kRemoveTagBox:
            FillRemoveTagBox(request);
            break;
        case kTransparentBox:
            if (request.transparent) {
                frame::SendMessageW(Control(request, kTransparentBox), BM_SETCHECK, BST_CHECKED, 0);
                SetBackgroundEditable(request, false);
            }
            break;
        case kWordWrapBox:
        case kCenterTextBox: {
            const int element = item.id == kWordWrapBox ? kWordWrapElement : kCenterElement;
            if (FlagIsOn(frame::ParseInt(request.values[element]))) {
                frame::SendMessageW(Control(request, item.id), BM_SETCHECK, BST_CHECKED, 0);
            }
            break;
        }
        case kEditor:
            SetUpEditor(request);
            CreateEditorContextMenu();
            request.editorProcedure = InstallEditorWindowProc(Control(request, kEditor));
            break;
        default:
            break;
        }
    }
    return true;
}

// ---- the preview ------------------------------------------------------------------------

// The nine parameters as "OK" writes them, in element order.
std::array<frame::Text, 9> WrittenParameters(const EditorRequest& request) {
    std::array<frame::Text, 9> written;
    for (const FieldElement& field : kFieldElements) {
        written[field.element] = WindowText(Control(request, field.id));
    }
    if (IsChecked(request, kTransparentBox)) {
        written[kBackgroundElement] = L"transparent";
    }
    written[kTextElement] = WindowText(request.editor.window);
    written[kWordWrapElement] = IsChecked(request, kWordWrapBox) ? L"1" : L"0";
    written[kCenterElement] = IsChecked(request, kCenterTextBox) ? L"1" : L"0";
    written[kLineHeightElement] = LineHeightToStore(WindowText(Control(request, kLineHeightBox)));
    return written;
}

// At most one preview a timer period: edits in between are drawn together, and the timer's
// message waits for the keys already typed.
constexpr UINT_PTR kPreviewTimer = 1;
constexpr UINT kPreviewMilliseconds = 50;

void SchedulePreview(EditorRequest& request) {
    if (!request.previewDue &&
        SetTimer(request.window, kPreviewTimer, kPreviewMilliseconds, nullptr) != 0) {
        request.previewDue = true;
    }
}

// A Width or Height field as the window takes it.
int32_t SideOf(const frame::Text& field, int32_t fallback) {
    const int32_t side = frame::Low32(frame::ParseInt(field));
    return side > 0 ? side : fallback;
}

void ShowText(HWND control, const wchar_t* text) {
    if (WindowText(control) != text) {
        SetWindowTextW(control, text);
    }
}

// Draws the fields as "OK" would store them, as the window will show them, and what of them
// will not show or store as written.
void RenderPreview(EditorRequest& request) {
    const std::array<frame::Text, 9> written = WrittenParameters(request);
    const BackgroundReading background = ReadBackground(written[kBackgroundElement]);
    PreviewInput input{
        written[kTextElement], SideOf(written[2], kDefaultWidth),
        SideOf(written[3], kDefaultHeight),
        DisplayLook{background.colour, background.transparent, written[kWordWrapElement] == L"1",
                    written[kCenterElement] == L"1", ReadLineHeight(written[kLineHeightElement])}};
    HWND box = Control(request, kPreview);
    RECT client{};
    GetClientRect(box, &client);
    const PreviewFit fit = request.preview.Render(input, SIZE{client.right, client.bottom});
    if (request.destroyed) {
        return; // host code, run for a picture's path, closed the dialog
    }
    WarningLine warnings;
    warnings.AddColours(input.text, written[kBackgroundElement]);
    if (request.preview.kept().placement() != nullptr) {
        AddMissingPictures(warnings, request.preview.kept());
    }
    for (const frame::Text& text : written) {
        AddLostCharacters(warnings, text);
    }
    wchar_t label[80];
    wsprintfW(label, PreviewLabelFormat(fit), input.width, input.height, fit.percent);
    ShowText(Control(request, kPreviewLabel), label);
    ShowText(Control(request, kWarnings), warnings.Text().c_str());
    InvalidateRect(box, nullptr, FALSE);
}

void OnPreviewDue(EditorRequest& request) {
    KillTimer(request.window, kPreviewTimer);
    request.previewDue = false;
    RenderPreview(request);
}

// ---- events -----------------------------------------------------------------------------

bool WriteBack(const EditorRequest& request) {
    const std::array<frame::Text, 9> written = WrittenParameters(request);
    bool complete = true;
    for (int element = 0; element < 9; ++element) {
        complete = frame::WriteParam(request.parameters, element, written[element]) && complete;
    }
    return complete;
}

void OnOk(EditorRequest& request) {
    request.result = WriteBack(request) ? 1 : 0;
    request.done = true;
}

void OnCancel(EditorRequest& request) {
    request.done = true;
}

// The field read as the action reads it: a colour word opens on its colour, text that is no
// colour on white.
COLORREF InitialBackgroundColor(const frame::Text& field) {
    return ReadBackground(field).colour;
}

void OnPick(EditorRequest& request) {
    HWND field = Control(request, kBackgroundField);
    if (const auto color = ChooseEditorColor(InitialBackgroundColor(WindowText(field)))) {
        SetWindowTextW(field, ColorToHex(*color).c_str());
    }
}

void OnTransparent(EditorRequest& request) {
    SetBackgroundEditable(request, !IsChecked(request, kTransparentBox));
}

void OnColor(EditorRequest& request) {
    if (const auto color = ChooseEditorColor(RGB(0, 0, 0))) {
        WrapEditorSelection(request.editor, L"<color=" + ColorToHex(*color) + L">", L"</color>");
    }
}

frame::Text ComboEntry(HWND box, LRESULT index) {
    const LRESULT length = frame::SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) {
        return frame::Text();
    }
    frame::Text entry(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = frame::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                               reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(copied == CB_ERR ? 0 : static_cast<size_t>(copied));
    return entry;
}

// A choice from the list: what the box is about to show is the chosen entry (its edit text
// still holds the old one while the notification runs).
std::optional<frame::Text> ChosenEntry(HWND box) {
    const LRESULT index = frame::SendMessageW(box, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) {
        return std::nullopt;
    }
    return ComboEntry(box, index);
}

// The Font and Size boxes, in the order of EditorRequest::confirmedChoices, and the tags each
// wraps a confirmed choice in.
struct ChoiceBox {
    int id;
    const wchar_t* opening;
    const wchar_t* closing;
};

constexpr ChoiceBox kChoiceBoxes[] = {
    {kFontBox, L"<font=", L"</font>"},
    {kSizeBox, L"<size=", L"</size>"},
};

// Wraps the selection in the box's tags around `name`, list entry `choice`.
void WrapInChoice(EditorRequest& request, size_t which, LRESULT choice, const frame::Text& name) {
    if (choice == CB_ERR) {
        return;
    }
    frame::Text opening = kChoiceBoxes[which].opening;
    opening += name;
    opening += L'>';
    WrapEditorSelection(request.editor, opening, kChoiceBoxes[which].closing);
    request.confirmedChoices[which] = choice;
}

// The choice the box shows (for the Font box, its text once it names an entry, in any case;
// the tag takes it as typed). Enter confirms it whatever it is; leaving the box, only a
// choice other than the last one.
void ConfirmChoice(EditorRequest& request, size_t which, bool evenIfUnchanged) {
    HWND box = Control(request, kChoiceBoxes[which].id);
    const frame::Text shown = WindowText(box);
    const LRESULT choice = frame::SendMessageW(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(shown.c_str()));
    if (evenIfUnchanged || choice != request.confirmedChoices[which]) {
        WrapInChoice(request, which, choice, shown);
    }
}

void OnChoiceBox(EditorRequest& request, size_t which, WORD notification) {
    HWND box = Control(request, kChoiceBoxes[which].id);
    // The box ends a selection also at each step through its closed list; only one that ends
    // while the list is open is a pick, which the box does not show yet.
    if (notification == CBN_SELENDOK &&
        frame::SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0) != FALSE) {
        if (const auto picked = ChosenEntry(box)) {
            WrapInChoice(request, which, frame::SendMessageW(box, CB_GETCURSEL, 0, 0), *picked);
        }
    } else if (notification == CBN_KILLFOCUS) {
        ConfirmChoice(request, which, false);
    }
}

// Enter in a closed box confirms its choice; an open list takes Enter as its pick itself.
LRESULT ConfirmOnEnter(const frame::SubclassMessage& message) {
    const size_t which = message.id;
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && openRequest != nullptr &&
        frame::SendMessageW(Control(*openRequest, kChoiceBoxes[which].id), CB_GETDROPPEDSTATE, 0,
                            0) == FALSE) {
        ConfirmChoice(*openRequest, which, true);
    }
    return message.Forward();
}

void SetUpChoiceBoxes(EditorRequest& request) {
    for (size_t which = 0; which < std::size(kChoiceBoxes); ++which) {
        HWND box = Control(request, kChoiceBoxes[which].id);
        request.confirmedChoices[which] = frame::SendMessageW(box, CB_GETCURSEL, 0, 0);
        // On the part that has the focus while the author types: the Font box's edit. The
        // subclass goes with that window, which goes with the dialog.
        HWND keys = GetWindow(box, GW_CHILD);
        InstallEditorControlProc(keys != nullptr ? keys : box, which, &ConfirmOnEnter).release();
    }
}

void OnRemoveTagChosen(EditorRequest& request) {
    HWND box = Control(request, kRemoveTagBox);
    if (const auto entry = ChosenEntry(box)) {
        if (const RemoveChoice* choice = FindRemoveChoice(*entry)) {
            RemoveEditorTags(request.editor, *choice);
        }
    }
    frame::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// The four emphasis buttons and the tag pair each wraps the selection in.
struct WrapButton {
    int id;
    const wchar_t* opening;
    const wchar_t* closing;
};

constexpr WrapButton kWrapButtons[] = {
    {kBoldButton, L"<b>", L"</b>"},
    {kItalicButton, L"<i>", L"</i>"},
    {kUnderButton, L"<u>", L"</u>"},
    {kStrikeButton, L"<s>", L"</s>"},
};

void OnLineBreak(EditorRequest& request) {
    InsertLineBreak(request.editor);
}

void OnInsertImage(EditorRequest& request) {
    InsertImageTag(request.editor);
}

void OnCharMap(EditorRequest&) {
    StartCharacterMap();
}

void OnLink(EditorRequest& request) {
    if (request.linkPrompt != nullptr) {
        return; // one prompt at a time: a click sent to the disabled dialog's button
    }
    LinkPrompt prompt;
    request.linkPrompt = &prompt;
    const frame::Text name =
        AskLinkName(request.window, FontFor(request, FontKind::Message), prompt, &request);
    request.linkPrompt = nullptr;
    if (request.destroyed) {
        return; // a later request ended the dialog while the prompt was open
    }
    if (!name.empty()) {
        WrapEditorSelection(request.editor, LinkOpening(name), kLinkClosing);
    }
    frame::SetFocus(request.editor.window);
}

struct EventRow {
    int id;
    WORD notification;
    void (*run)(EditorRequest& request);
};

constexpr EventRow kEvents[] = {
    {kOkButton, BN_CLICKED, &OnOk},
    {kCancelButton, BN_CLICKED, &OnCancel},
    {kPickButton, BN_CLICKED, &OnPick},
    {kTransparentBox, BN_CLICKED, &OnTransparent},
    {kColorButton, BN_CLICKED, &OnColor},
    {kRemoveTagBox, CBN_SELCHANGE, &OnRemoveTagChosen},
    {kLineBreakButton, BN_CLICKED, &OnLineBreak},
    {kInsertImageButton, BN_CLICKED, &OnInsertImage},
    {kCharMapButton, BN_CLICKED, &OnCharMap},
    {kLinkButton, BN_CLICKED, &OnLink},
};

LRESULT OnCommand(EditorRequest& request, const frame::WindowMessage& message) {
    const int id = LOWORD(message.wParam);
    const WORD notification = HIWORD(message.wParam);
    // Only the controls' own notifications: a stray command with a control's id (for
    // example IDOK from a keyboard handler) is not a click.
    if (message.lParam == 0) {
        return 0;
    }
    // Whatever changed a text, a check box or a choice may change the preview.
    if (notification == EN_CHANGE || notification == BN_CLICKED || notification == CBN_EDITCHANGE ||
        notification == CBN_SELCHANGE) {
        SchedulePreview(request);
    }
    if (notification == BN_CLICKED) {
        for (const WrapButton& button : kWrapButtons) {
            if (button.id == id) {
                WrapEditorSelection(request.editor, button.opening, button.closing);
                return 0;
            }
        }
    }
    for (size_t which = 0; which < std::size(kChoiceBoxes); ++which) {
        if (kChoiceBoxes[which].id == id) {
            OnChoiceBox(request, which, notification);
            return 0;
        }
    }
    for (const EventRow& row : kEvents) {
        if (row.id == id && row.notification == notification) {
            row.run(request);
            break;
        }
    }
    return 0;
}

LRESULT HandleEditorDialog(EditorRequest& request, const frame::WindowMessage& message) {
    if (request.linkPrompt != nullptr && message.window != request.window) {
        return HandleLinkPrompt(*request.linkPrompt, message);
    }
    switch (message.message) {
    case WM_COMMAND:
        return OnCommand(request, message);
    case WM_TIMER:
        if (message.wParam == kPreviewTimer) {
            OnPreviewDue(request);
        }
        return 0;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
        if (item.CtlID != kPreview) {
            return message.Default();
        }
        request.preview.Draw(item.hDC);
        return TRUE;
    }
    case WM_CLOSE: // the close box and Alt+F4: like "Cancel"
        request.done = true;
        return 0;
    case WM_NCDESTROY:
        request.done = true;
        request.destroyed = true;
        request.editorProcedure.release(); // the frame removes it with the window

        return message.Default();
    default:
        return message.Default();
    }
}

// ---- opening and closing ----------------------------------------------------------------

void ReadParameters(EditorRequest& request) {
    for (size_t element = 0; element < request.values.size(); ++element) {
        request.values[element] = frame::ReadParam(request.parameters, static_cast<int>(element));
    }
    // Defaults in the order the dialog fills its controls.
    for (const int element : {0, 1, 2, 3, 4, 6, 7, 8, 5}) {
        if (request.values[element].empty()) {
            request.values[element] = kParameterDefaults[element];
        }
    }
    if (ReadBackground(request.values[kBackgroundElement]).transparent) {
        request.transparent = true;
        request.values[kBackgroundElement] = L"#FFFFFF";
    }
}

int32_t RunEditor(frame::ParamArray parameters) {
    frame::StartOle(); // when an edit request comes before the first nbInitPlugIn
    EditorRequest request;
    request.parameters = parameters;
    ReadParameters(request);
    request.richEdit = LoadRichEdit();
    if (request.richEdit == nullptr) {
        return 0;
    }

    // An earlier request's dialog still open: it ends as a cancel.
    if (openRequest != nullptr) {
        EditorRequest& earlier = *openRequest;
        openRequest = nullptr;
        earlier.done = true;
        if (!earlier.destroyed) {
            frame::DestroyWindow(earlier.window);
        }
    }

    // Declared before the window, so that they are deleted after it on every path.
    const frame::MessageFont messageFont;
    const frame::unique_hfont bold = CreatePointFont(9, FW_BOLD, false, false);
    const frame::unique_hfont italic = CreatePointFont(9, FW_NORMAL, true, false);
    const frame::unique_hfont underline = CreatePointFont(9, FW_NORMAL, false, true);
    const frame::unique_hfont editorFont = CreatePointFont(12, FW_NORMAL, false, false);
    // In FontKind order; a font that could not be made is the message font.
    const HFONT made[] = {messageFont.get(), bold.get(), italic.get(), underline.get(),
                          editorFont.get()};
    for (size_t kind = 0; kind < request.fonts.size(); ++kind) {
        request.fonts[kind] = made[kind] != nullptr ? made[kind] : messageFont.get();
    }

    const frame::WindowClass windowClass(
        kEditorClass, &frame::BoundProcedure<EditorRequest, &HandleEditorDialog>);
    if (!windowClass.Available()) {
        return 0;
    }
    frame::unique_hwnd window(
        CreateEditorWindow(kDialogTitle, kClientWidth, kClientHeight, nullptr, &request));
    if (!window) {
        return 0;
    }
    request.window = window.get();
    const frame::scope_exit closing([&request] {
        if (openRequest == &request) {
            openRequest = nullptr;
            DestroyEditorContextMenu();
        }
    });
    openRequest = &request;
    frame::SetWindowPos(window.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (!CreateControls(request)) {
        return 0;
    }
    SetUpChoiceBoxes(request);
    RenderPreview(request); // (host code run for a picture may end the request: see below)
    frame::ShowWindow(window.get(), SW_SHOW);
    frame::UpdateWindow(window.get());
    frame::SetFocus(request.editor.window);

    const frame::ModalEnd end = frame::RunModalLoop(nullptr, request.done);
    if (request.destroyed) {
        window.release(); // destroyed by a later request; the handle may name another window
    }
    return end == frame::ModalEnd::Done ? request.result : 0;
}

} // namespace

int32_t EditShowAction(frame::ParamArray parameters) {
    return RunEditor(parameters); // already guarded by the entry point
}

void UnloadEditor() noexcept {
    DestroyEditorContextMenu();
    ForgetLastImageFolder();
}

} // namespace rivelle
