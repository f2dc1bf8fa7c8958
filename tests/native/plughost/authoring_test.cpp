#include "tools/plughost/authoring.h"

#include <gtest/gtest.h>

#include <string>

namespace plughost {
namespace {

std::string Narrow(const Text& text) {
    return std::string(text.begin(), text.end());
}

TEST(PictureFiles, ListsEachImageOnceInOrderAsWritten) {
    EXPECT_EQ(PictureFiles(L"a {img}[Pics]\\one.png{/img} <b>b</b>{img width=5} two.bmp {/img}"
                           L"{img}[Pics]\\one.png{/img}{img}{/img} <img>three.gif{/img}"),
              (std::vector<Text>{L"[Pics]\\one.png", L"two.bmp", L"three.gif"}));
    EXPECT_TRUE(PictureFiles(L"{img}never closed <b>x</b>").empty());
}

TEST(ColourWarnings, WarnForEveryColourRivelleCannotRead) {
    struct Case {
        const wchar_t* markup;
        const wchar_t* background;
        std::vector<Text> read; // the text each warning starts with
    };
    const Case cases[] = {
        // Colour words in any case and blanks around them, and six-digit colours, are read.
        {L"<color=red>a</color><color= Green >b<color=BLACK>c<color=#00ff7A>d", L"", {}},
        {L"<color=orange>a</color>", L"", {L"<color=orange> cannot be read"}},
        // Six digits without "#" are read as a colour word, which they are not.
        {L"<color=#12345>a<color=#FFGG00>b<color= #00FF00>c<color=00FF00>d",
         L"",
         {L"<color=#12345> cannot be read", L"<color=#FFGG00> cannot be read",
          L"<color= #00FF00> cannot be read", L"<color=00FF00> cannot be read"}},
        // Only the tags the window takes: a tag spelled otherwise and literal text are not...
        {L"<COLOR=orange> color=orange <color=orange", L"", {}},
        // ...an element whose file name holds "<" is no picture, so the tag in it is one.
        {L"{img}<color=orange>.bmp{/img}", L"", {L"<color=orange> cannot be read"}},
        {L"<<color=nope>", L"", {L"<color=nope> cannot be read"}},
        // The background: what "Rivelle_Show" reads as written passes.
        {L"x", L"#FF0000", {}},
        {L"x", L"255", {}},
        {L"x", L"$FF", {}},
        {L"x", L"TRANSPARENT", {}},
        {L"x", L" transparent", {}},
        {L"x", L"red", {}},
        {L"x", L" Blue ", {}},
        {L"x", L"#F00", {}},
        {L"x", L"abc", {L"the background \"abc\" cannot be read"}},
        {L"x", L"#12345", {L"the background \"#12345\" cannot be read"}},
        {L"x", L"#F0G", {L"the background \"#F0G\" cannot be read"}},
        {L"x", L"12px", {L"the background \"12px\" cannot be read"}},
    };
    for (const Case& c : cases) {
        const std::vector<Text> warnings = ColourWarnings(c.markup, c.background);
        ASSERT_EQ(warnings.size(), c.read.size()) << Narrow(c.markup) << Narrow(c.background);
        for (size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_TRUE(warnings[i].starts_with(c.read[i])) << Narrow(warnings[i]);
        }
    }
}

TEST(ColourWarnings, SayWhatIsDrawnInstead) {
    // A text the background reader cannot read at all is drawn white.
    const Text word = ColourWarnings(L"x", L"abc").front();
    EXPECT_TRUE(word.ends_with(L"#FFFFFF")) << Narrow(word);
    const Text hash = ColourWarnings(L"x", L"#12345").front();
    EXPECT_TRUE(hash.ends_with(L"#FFFFFF")) << Narrow(hash);
    const Text partly = ColourWarnings(L"<color=#FFGG00>x", L"").front();
    EXPECT_TRUE(partly.ends_with(L"#FF0000")) << Narrow(partly); // the unreadable pair is 0
    const Text number = ColourWarnings(L"x", L"12px").front();
    EXPECT_TRUE(number.ends_with(L"#0C0000")) << Narrow(number); // the leading digits
}

} // namespace
} // namespace plughost
