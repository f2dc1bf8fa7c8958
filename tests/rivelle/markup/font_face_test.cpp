// The parser keeps at most kLongestFontFace units of a "<font=...>" face. That is invisible
// only because the system keeps no more of a face name either: the cut face and the full
// one make the same font.
#include "rivelle/markup/markup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

std::wstring FaceOfFontMadeWith(const std::wstring& face) {
    HFONT font = CreateFontW(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                             0, face.c_str());
    LOGFONTW described{};
    const int copied = GetObjectW(font, sizeof described, &described);
    DeleteObject(font);
    return copied == sizeof described ? std::wstring(described.lfFaceName) : L"(no font)";
}

TEST(FontFace, CutFaceMakesTheSameFontAsTheFullOne) {
    const std::wstring written = L"Liberation Sans Narrow Bold Italic Extra Wide";
    const auto parsed = rivelle::markup::ParseMarkup(L"<font=" + written + L">x");
    ASSERT_EQ(parsed.items.size(), 1u);
    const std::wstring kept = std::get<rivelle::markup::TextRun>(parsed.items[0]).style.font;
    EXPECT_EQ(kept, written.substr(0, rivelle::markup::kLongestFontFace));
    EXPECT_EQ(FaceOfFontMadeWith(kept), FaceOfFontMadeWith(written));
}

} // namespace
