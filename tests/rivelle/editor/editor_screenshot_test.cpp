// A picture of the open editor with a styled text, saved as PNG through the command-line
// host's pictures (GDI+). It goes to the path in EDITOR_SCREENSHOT or beside the test program.
#include "editor_support.h"
#include "tools/plughost/capture.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace editor_test;
using standin::ParamBlock;

const auto* const desktop =
    ::testing::AddGlobalTestEnvironment(new standin::PrivateDesktopEnvironment);

bool StartsAsPng(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    unsigned char head[8] = {};
    DWORD read = 0;
    ReadFile(file, head, sizeof head, &read, nullptr);
    CloseHandle(file);
    return read == 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0;
}

TEST_F(EditorTest, ThePictureOfTheOpenEditorIsSavedAsPng) {
    std::wstring path = standin::Host::BesideExecutable(L"rivelle-editor.png");
    if (const char* wanted = std::getenv("EDITOR_SCREENSHOT")) {
        path = std::wstring(wanted, wanted + std::strlen(wanted));
    }
    ParamBlock parameters{L"40",
                          L"30",
                          L"320",
                          L"120",
                          L"#FFF8E0",
                          L"Hello <b>World</b>!\r\n"
                          L"<color=#C00000>Red</color>, <i>italic</i> and <size=18>large</size> "
                          L"text in <font=Georgia>another face</font>.\r\n"
                          L"{img width=48}[PubDir]logo.bmp{/img} <u>underlined</u> <s>struck</s>",
                          L"1",
                          L"1",
                          L"1.5"};
    bool saved = false;
    Edit(parameters, [&](Dialog dialog) {
        dialog.Select(6, 18); // "<b>World</b>" selected, as before a toolbar step
        SetFocus(dialog.Editor());
        std::wstring problem;
        saved = plughost::SaveWindowPicture(dialog.window, path, problem);
        dialog.Press(layout::kCancelButton);
    });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(StartsAsPng(path));
}

// The prompt of "Link..." after a refused name, to look at: beside the test program.
TEST_F(EditorTest, ThePictureOfTheLinkPromptIsSavedAsPng) {
    const std::wstring path = standin::Host::BesideExecutable(L"rivelle-link-prompt.png");
    ParamBlock parameters = NineSlots({});
    bool saved = false;
    Edit(parameters, [&](Dialog dialog) {
        dialog.Select(6, 18);
        AnswerLinkPrompt(dialog, [&](HWND prompt) {
            SetDlgItemTextW(prompt, layout::kLinkNameField, L"Say \"Hi\"");
            standin::Press(GetDlgItem(prompt, layout::kLinkOkButton));
            std::wstring problem;
            saved = plughost::SaveWindowPicture(prompt, path, problem);
            standin::Press(GetDlgItem(prompt, layout::kLinkCancelButton));
        });
        dialog.Press(layout::kCancelButton);
    });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(StartsAsPng(path));
}

} // namespace
