#include "rivelle/display/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace rivelle {
namespace {

// The windows the environment knows, what it did to them, and host code that runs while it
// destroys a window or runs a line.
class FakeEnvironment final : public DisplayEnvironment {
public:
    explicit FakeEnvironment(DisplayRegistry& registry) : registry_(registry) {}

    std::set<WindowId> displayed;
    std::vector<WindowId> destroyed;
    std::vector<std::wstring> lines;
    std::set<WindowId> undying; // windows another component keeps alive
    std::function<void(WindowId)> duringDestroy;
    std::function<void()> duringLine;

    bool IsDisplayed(WindowId window) override { return displayed.count(window) != 0; }
    void Destroy(WindowId window) override {
        destroyed.push_back(window);
        if (duringDestroy) {
            duringDestroy(window);
        }
        if (undying.count(window) == 0) {
            displayed.erase(window);
            registry_.Forget(window); // its WM_NCDESTROY
        }
    }
    // A code page with best fit: curly quotes become straight ones, U+FFFF cannot be converted.
    frame::Text HostBytes(frame::TextView text) override {
        frame::Text bytes;
        for (const wchar_t c : text) {
            if (c == 0xFFFF) {
                return {};
            }
            bytes.push_back(c == L'\u201C' || c == L'\u201D' ? L'"' : c < 0x80 ? c : L'?');
        }
        return bytes;
    }
    void RunScriptLine(frame::TextView line) override {
        lines.emplace_back(line);
        if (duringLine) {
            duringLine();
        }
    }

private:
    DisplayRegistry& registry_;
};

// Notes what happens to the window's parts.
struct Attachment final : DisplayAttachment {
    Attachment(std::vector<std::string>& notes, WindowId id) : log(notes), window(id) {}
    ~Attachment() override { log.push_back("released " + std::to_string(window)); }
    void Detach() noexcept override { log.push_back("detached " + std::to_string(window)); }
    std::vector<std::string>& log;
    WindowId window;
};

constexpr DisplayPlace kPlace{10, 20, 200, 100};
constexpr DisplayPlace kOtherPlace{50, 20, 200, 100};

class RegistryTest : public ::testing::Test {
protected:
    std::vector<std::string> log; // outlives the records, whose attachments write to it
    DisplayRegistry registry;
    FakeEnvironment env{registry};

    void Show(WindowId window, const DisplayPlace& place = kPlace,
              const std::wstring& text = L"<b>hi</b>") {
        DisplayRecord& record = registry.Add(window, place, text, DisplayLook{});
        record.attachment = std::make_unique<Attachment>(log, window);
        env.displayed.insert(window);
    }
    std::vector<WindowId> Windows() const {
        std::vector<WindowId> windows;
        for (const DisplayRecord& record : registry.Records()) {
            windows.push_back(record.window);
        }
        return windows;
    }
};

TEST_F(RegistryTest, RecordsAreFoundByTheLow32BitsOfTheirHandle) {
    Show(0x42);
    Show(0x43);
    EXPECT_EQ(registry.LastWindow(), 0x43u);
    ASSERT_NE(registry.Find(0x42), nullptr);
    EXPECT_EQ(registry.Find(0x42)->window, 0x42u);
    EXPECT_EQ(registry.Find(0x44), nullptr);
    if constexpr (sizeof(WindowId) > 4) {
        // Same key, another handle: found, but it is not that window's to forget.
        const WindowId sameKey = (WindowId{1} << 32) | 0x42;
        ASSERT_NE(registry.Find(sameKey), nullptr);
        EXPECT_EQ(registry.Find(sameKey)->window, 0x42u);
        registry.Forget(sameKey);
        EXPECT_EQ(Windows(), (std::vector<WindowId>{0x42, 0x43}));
        // A new window under a key in use takes the record's place at the end.
        Show(sameKey, kOtherPlace);
        EXPECT_EQ(Windows(), (std::vector<WindowId>{0x43, sameKey}));
        EXPECT_EQ(log, (std::vector<std::string>{"released 66"}));
    }
    registry.Forget(0x43);
    EXPECT_EQ(registry.Find(0x43), nullptr);
}

TEST_F(RegistryTest, DestroyRemovesEachRecordExactlyOnce) {
    Show(1);
    Show(2);
    Show(3);
    EXPECT_TRUE(registry.Destroy(2, env));
    EXPECT_EQ(env.destroyed, (std::vector<WindowId>{2}));
    EXPECT_EQ(Windows(), (std::vector<WindowId>{1, 3}));
    EXPECT_EQ(log, (std::vector<std::string>{"released 2"}));
    // A second request finds nothing.
    EXPECT_FALSE(registry.Destroy(2, env));
    // A window gone already (its parent took it, or the handle is someone else's now): the
    // record goes, the window is not touched.
    env.displayed.erase(3);
    EXPECT_TRUE(registry.Destroy(3, env));
    EXPECT_EQ(env.destroyed, (std::vector<WindowId>{2}));
    EXPECT_EQ(Windows(), (std::vector<WindowId>{1}));
    // The window stays (another component keeps it): its record goes all the same.
    env.undying.insert(1);
    EXPECT_TRUE(registry.Destroy(1, env));
    EXPECT_TRUE(registry.Records().empty());
}

TEST_F(RegistryTest, HostCodeDuringADestructionMayDestroyAndShowWindows) {
    Show(1);
    Show(2);
    Show(3);
    // The parent hears of window 1 going, destroys window 3 and shows window 4.
    env.duringDestroy = [this](WindowId window) {
        if (window == 1) {
            registry.Destroy(3, env);
            Show(4);
        }
    };
    EXPECT_TRUE(registry.Destroy(1, env));
    EXPECT_EQ(Windows(), (std::vector<WindowId>{2, 4}));
    EXPECT_EQ(registry.LastWindow(), 4u);
}

TEST_F(RegistryTest, FindAtGivesTheOldestRecordAtThePlace) {
    Show(7, kOtherPlace);
    Show(5);
    Show(6);
    EXPECT_EQ(registry.FindAt(kPlace), 5u);
    registry.Destroy(5, env);
    EXPECT_EQ(registry.FindAt(kPlace), 6u);
    EXPECT_EQ(registry.FindAt({10, 20, 200, 101}), 0u);
}

TEST_F(RegistryTest, OnePressRunsTheSubroutineOnceUntilReleased) {
    Show(1);
    ASSERT_TRUE(registry.SetOnClick(1, L"Clicked", env));
    registry.Press(1, true, env);
    registry.Press(1, true, env); // held
    EXPECT_EQ(env.lines, (std::vector<std::wstring>{L"GoSub \"Clicked\""}));
    registry.Release(1);
    registry.Press(1, true, env);
    EXPECT_EQ(env.lines.size(), 2u);
    // A press that does not reach the window closes the latch and runs nothing, also when it
    // reaches it later while still held.
    registry.Release(1);
    registry.Press(1, false, env);
    registry.Press(1, true, env);
    EXPECT_EQ(env.lines.size(), 2u);
}

// A press on a link runs the link's subroutine in place of the window's, by the same latch; a
// link whose name the window would refuse is no link.
TEST_F(RegistryTest, APressOnALinkRunsTheLinkInPlaceOfTheWindow) {
    Show(1);
    Show(2);
    ASSERT_TRUE(registry.SetOnClick(1, L"Own", env));
    const struct {
        WindowId window;
        const wchar_t* link;
        const wchar_t* runs; // null: nothing
    } presses[] = {
        {1, L"Start", L"GoSub \"Start\""}, {1, L"", L"GoSub \"Own\""},
        {1, L"a\"b", L"GoSub \"Own\""},    {1, L"x\ny", L"GoSub \"Own\""},
        {2, L"Quit", L"GoSub \"Quit\""},   {2, L"", nullptr},
    };
    for (const auto& press : presses) {
        env.lines.clear();
        registry.Press(press.window, true, env, press.link);
        registry.Press(press.window, true, env, L"Other"); // held: nothing more
        EXPECT_EQ(env.lines, press.runs != nullptr ? std::vector<std::wstring>{press.runs}
                                                   : std::vector<std::wstring>{})
            << testing::PrintToString(std::wstring(press.link));
        registry.Release(press.window);
    }
    // A press that does not reach the window runs no link either.
    env.lines.clear();
    registry.Press(1, false, env, L"Start");
    EXPECT_TRUE(env.lines.empty());
}

// "Next page": the subroutine destroys the clicked window and shows the next one in its place
// while the button is still held. The new window starts latched, so the held press turns one
// page; its release opens the latch for the next press.
TEST_F(RegistryTest, AWindowShownUnderAHeldPressWaitsForTheRelease) {
    Show(1);
    registry.SetOnClick(1, L"Next", env);
    WindowId next = 1;
    env.duringLine = [&] {
        registry.Destroy(next, env);
        ++next;
        registry.Add(next, kPlace, L"page", DisplayLook{}, true);
        env.displayed.insert(next);
        registry.SetOnClick(next, L"Next", env);
    };
    registry.Press(1, true, env);
    for (int tick = 0; tick < 5; ++tick) {
        registry.Press(next, true, env); // held over the new window
    }
    EXPECT_EQ(env.lines.size(), 1u);
    EXPECT_EQ(next, 2u);
    registry.Release(next);
    registry.Press(next, true, env);
    EXPECT_EQ(env.lines.size(), 2u);
    EXPECT_EQ(next, 3u);
}

TEST_F(RegistryTest, SetTextKeepsEverythingElseOfTheRecord) {
    Show(1);
    DisplayLook look;
    look.background = 0x00FF00;
    registry.Find(1)->look = look;
    registry.SetOnClick(1, L"Clicked", env);
    EXPECT_TRUE(registry.SetText(1, L"<i>new</i>"));
    const DisplayRecord* record = registry.Find(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->text, L"<i>new</i>");
    EXPECT_EQ(record->look.background, 0x00FF00u);
    EXPECT_EQ(record->onClick, L"Clicked");
    EXPECT_EQ(record->place, kPlace);
    EXPECT_FALSE(registry.SetText(2, L"none"));
}

TEST_F(RegistryTest, ASubroutineMayDestroyItsOwnWindowAndEveryOther) {
    Show(1);
    Show(2);
    registry.SetOnClick(1, L"Gone", env);
    env.duringLine = [this] { registry.DestroyAll(env); };
    registry.Press(1, true, env);
    EXPECT_TRUE(registry.Records().empty());
    registry.Release(1);
    registry.Press(1, true, env);
    EXPECT_EQ(env.lines.size(), 1u);
}

TEST_F(RegistryTest, OnlyNamesThatKeepTheScriptLineWholeAreSet) {
    Show(1);
    struct Case {
        std::wstring name;
        bool runnable;
    };
    const std::vector<Case> cases{
        {L"Clicked", true},
        {L"Sub Name 2", true},
        {L"", false},
        {L"a\"b", false},
        {L"a\rb", false},
        {L"a\nb", false},
        {L"a\u201Cb", false}, // a quote once the host
                              // reads it
        {L"a\uFFFF", false},  // not to be converted
        {L"caf\u00E9", true},
    };
    for (const Case& c : cases) {
        registry.SetOnClick(1, L"Earlier", env);
        ASSERT_TRUE(registry.SetOnClick(1, c.name, env));
        EXPECT_EQ(registry.Find(1)->onClick, c.runnable ? c.name : L"") << "name " << c.name.size();
        env.lines.clear();
        RunClickSubroutine(c.name, env);
        EXPECT_EQ(env.lines.size(), c.runnable ? 1u : 0u);
    }
    EXPECT_FALSE(registry.SetOnClick(9, L"Clicked", env));
}

TEST_F(RegistryTest, AClassWindowClickNeedsTheRecordOfThatVeryWindow) {
    Show(1);
    registry.SetOnClick(1, L"Clicked", env);
    registry.Click(1, env);
    registry.Click(1, env); // no latch here
    EXPECT_EQ(env.lines.size(), 2u);
    registry.Click(2, env);
    if constexpr (sizeof(WindowId) > 4) {
        registry.Click((WindowId{1} << 32) | 1, env); // same key, other window
    }
    EXPECT_EQ(env.lines.size(), 2u);
}

TEST_F(RegistryTest, UnloadEndsAlsoWhenEveryDestructionShowsANewWindow) {
    Show(1);
    Show(2);
    // Each window of the first column shows the next one as it goes: the walk stops after
    // eight rounds, and the window still recorded then loses our procedure.
    env.duringDestroy = [this](WindowId window) {
        if (window % 10 == 1) {
            Show(window + 10);
        }
    };
    registry.DestroyAll(env);
    EXPECT_TRUE(registry.Records().empty());
    EXPECT_EQ(registry.LastWindow(), 0u);
    EXPECT_EQ(env.destroyed, (std::vector<WindowId>{1, 2, 11, 21, 31, 41, 51, 61, 71}));
    std::vector<std::string> detached;
    std::copy_if(log.begin(), log.end(), std::back_inserter(detached),
                 [](const std::string& line) { return line.starts_with("detached"); });
    EXPECT_EQ(detached, (std::vector<std::string>{"detached 81"}));
    EXPECT_EQ(log.back(), "released 81");
    EXPECT_EQ(log.size(), 11u); // ten released (each record once) and one detached
}

TEST_F(RegistryTest, AWindowWithoutARecordPaintsTheLastTextWithTheDefaults) {
    DisplayLook look;
    look.background = 0x0000FF;
    look.transparent = true;
    look.lineHeight = 2.0f;
    registry.Add(1, kPlace, L"own", look);
    registry.SetLastText(L"last");
    const DisplayContent own = registry.ContentOf(1);
    EXPECT_EQ(own.text, L"own");
    EXPECT_EQ(own.look.background, 0x0000FFu);
    EXPECT_TRUE(own.look.transparent);
    const DisplayContent other = registry.ContentOf(2);
    EXPECT_EQ(other.text, L"last");
    EXPECT_EQ(other.look.background, 0xFFFFFFu);
    EXPECT_FALSE(other.look.transparent);
    EXPECT_FALSE(other.look.wordWrap);
    EXPECT_FALSE(other.look.center);
    EXPECT_EQ(other.look.lineHeight, 1.2f);
}

TEST(PointerInside, TheClientAreaIsHalfOpen) {
    struct Case {
        int32_t x, y;
        bool inside;
    };
    for (const Case& c :
         {Case{0, 0, true}, Case{199, 99, true}, Case{200, 50, false}, Case{50, 100, false},
          Case{200, 100, false}, Case{-1, 50, false}, Case{50, -1, false}}) {
        EXPECT_EQ(PointerInside(c.x, c.y, 200, 100), c.inside) << c.x << "," << c.y;
    }
}

} // namespace
} // namespace rivelle
