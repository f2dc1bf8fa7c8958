// kestova through its exports in the stand-in host, with the recording stand-in dwmapi.dll
// in the system directory.
#include "tests/host/plugin_checks.h"
#include "host/standin_host.h"
#include "kestova/dwm_attributes.h"
#include "kestova_support.h"

#include <gtest/gtest.h>
#include <ole2.h>

#include <climits>
#include <optional>
#include <string>
#include <thread>

namespace {

using kestova_test::FakeDwmLibrary;
using kestova_test::HandleText;
using standin::Host;
using standin::ParamBlock;
using standin::VariableWrite;
using Log = std::vector<VariableWrite>;

const auto* const desktop =
    ::testing::AddGlobalTestEnvironment(new kestova_test::PrivateDesktopEnvironment);

constexpr HRESULT kFailed = E_FAIL; // written as -2147467259
using kestova::kDefaultColour;
constexpr DWORD kCaption = kestova::kCaptionColour;
constexpr DWORD kText = kestova::kTextColour;
constexpr DWORD kBorder = kestova::kBorderColour;
constexpr DWORD kBackdrop = kestova::kSystemBackdrop;
constexpr DWORD kCorners = kestova::kCornerPreference;
constexpr DWORD kDark = kestova::kDarkMode;

struct Sent {
    HWND window;
    DWORD attribute;
    DWORD value;
    bool operator==(const Sent&) const = default;
};

void PrintTo(const Sent& sent, std::ostream* out) {
    const auto name = kestova::DwmAttributeName(sent.attribute);
    *out << "{" << sent.window << ", " << sent.attribute << " "
         << (name ? std::string(name->begin(), name->end()) : "?") << ", 0x" << std::hex
         << sent.value << std::dec << "}";
}

class KestovaTest : public ::testing::Test {
protected:
    FakeDwmLibrary dwm; // outlives the host, so its records survive an unload
    Host host;

    void SetUp() override {
        ASSERT_TRUE(dwm.IsStandIn()) << "the system dwmapi.dll is not the recording stand-in";
        ASSERT_TRUE(host.Load(L"kestova.dll"));
    }
    void Start() {
        host.Init();
        host.Register();
    }
    HWND Main() const { return host.MainWindow(); }
    std::optional<std::wstring> Status() const { return host.Variable(L"[Kestova.LastError]"); }
    // Every attribute the plug-in sent since the last check, each with a 4-byte value.
    std::vector<Sent> TakeSent() {
        std::vector<Sent> sent;
        for (const fake_dwm::Call& call : dwm.Calls()) {
            EXPECT_EQ(call.size, 4u);
            sent.push_back({call.window, call.attribute, call.value});
        }
        dwm.Reset();
        return sent;
    }
    // A further top-level window of the host.
    HWND NewWindow(const wchar_t* title = L"object") {
        HWND window = CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                      200, 100, nullptr, nullptr, nullptr, nullptr);
        windows_.emplace_back(window);
        host.PumpMessages();
        return window;
    }

private:
    struct Destroyer {
        explicit Destroyer(HWND w) : window(w) {}
        Destroyer(Destroyer&& other) noexcept : window(std::exchange(other.window, nullptr)) {}
        ~Destroyer() {
            if (window != nullptr) {
                DestroyWindow(window);
            }
        }
        HWND window;
    };
    std::vector<Destroyer> windows_;
};

TEST_F(KestovaTest, TheDllExportsExactlyTheFiveEntryPointsAndCarriesTheManifest) {
    standin::ExpectPluginImage(host.Module());
}

TEST_F(KestovaTest, AnnouncesItselfAndRegistersTheFifteenActions) {
    const standin::Identity identity = host.Init();
    EXPECT_EQ(identity.title, L"Kestova Plugin");
    EXPECT_EQ(identity.developer, L"Plugin Developer");
    EXPECT_EQ(identity.hint, L"Customize Windows title bar colors with 20 alphabetical themes");
    host.Register();
    const standin::ExpectedAction expected[] = {
        {L"Kestova_SetColor", L"Set title bar background color using color picker", 2, 4},
        {L"Kestova_SetTextColor", L"Set title bar text color using color picker", 2, 4},
        {L"Kestova_ApplyTheme", L"Apply a predefined theme to title bar", 2, 2},
        {L"Kestova_GetActiveWindow", L"Get active window title and handle", 0, 0},
        {L"Kestova_RemoveStyle", L"Reset title bar to Windows default appearance", 0, 1},
        {L"Kestova_SetBlur", L"Enable/disable titlebar blur effect (1=on, 0=off)", 0, 2},
        {L"Kestova_AnimConfig", L"Configure no-thread title bar color animation", 2, 4},
        {L"Kestova_AnimTick", L"Advance no-thread title bar animation one step", 0, 0},
        {L"Kestova_StopAnimation", L"Stop title bar animation (for no-thread mode)", 0, 0},
        {L"Kestova_AnimApplyStyle",
         L"Apply current animated title bar style to another window (mirrored)", 1, 4},
        {L"Kestova_SetBorderColor", L"Set window border color using color picker (Windows 11)", 2,
         4},
        {L"Kestova_SetDarkMode", L"Enable/disable dark title bar and frame (1=on, 0=off)", 0, 2},
        {L"Kestova_SetBackdrop",
         L"Set window backdrop: none, auto, mica, acrylic or tabbed (Windows 11 22H2+)", 0, 2},
        {L"Kestova_SetCorners", L"Set window corners: default, square, round or small (Windows 11)",
         0, 2},
        {L"Kestova_GetAccentColor", L"Get the system accent color", 0, 0},
    };
    standin::ExpectRegisteredActions(host.Actions(), expected);
    EXPECT_EQ(host.MalformedBlocks(), 0);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(KestovaTest, ColourActionsClampTheChannelsAndPublishTheColourText) {
    Start();
    HWND other = NewWindow();
    struct Case {
        int32_t id;
        DWORD attribute;
        const wchar_t* variable;
    };
    for (const Case c : {Case{1, kCaption, L"[SelectedTitlebarColor]"},
                         Case{2, kText, L"[SelectedTitlebarTextColor]"}}) {
        ParamBlock clamped{L"300", L"-5", L"128", L""};
        EXPECT_EQ(host.Exec(c.id, clamped), 1);
        EXPECT_EQ(host.Variable(c.variable), L"255,0,128");
        EXPECT_EQ(Status(), L"OK");

        ParamBlock office{L"0", L"120", L"215", HandleText(other)};
        EXPECT_EQ(host.Exec(c.id, office), 1);
        EXPECT_EQ(host.Variable(c.variable), L"0,120,215");

        ParamBlock wrapped{L"4294967297", L"$10", L" 7x",
                           L"4294967296"}; // low 32 bits: 1, window 0
        EXPECT_EQ(host.Exec(c.id, wrapped), 1);
        EXPECT_EQ(host.Variable(c.variable), L"1,16,7");

        EXPECT_EQ(host.ExecNull(c.id), 1); // every parameter absent: black on the host window
        EXPECT_EQ(host.Variable(c.variable), L"0,0,0");

        EXPECT_EQ(TakeSent(), (std::vector<Sent>{{Main(), c.attribute, 0x8000FF},
                                                 {other, c.attribute, 0xD77800},
                                                 {Main(), c.attribute, 0x071001},
                                                 {Main(), c.attribute, 0}}));
    }
    EXPECT_EQ(host.MalformedBlocks(), 0);
}

TEST_F(KestovaTest, WithoutAHostWindowEveryOperationReportsIt) {
    host.Register(); // nbInitPlugIn has not supplied a main window
    for (int32_t id : {1, 2, 5, 6, 11, 12}) {
        host.ClearLog();
        EXPECT_EQ(host.ExecNull(id), 0) << id;
        EXPECT_EQ(host.VariableLog(),
                  (Log{{L"[Kestova.LastError]", L"No window handle available"}}));
    }
    host.ClearLog();
    EXPECT_EQ(host.ExecNull(3), 0);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[Kestova.LastError]", L"No window handle available"},
                                       {L"[Kestova.LastError]", L"Failed to apply theme"}}));
    for (int32_t id : {13, 14}) {
        ParamBlock kind{id == 13 ? L"none" : L"default", L"0"};
        host.ClearLog();
        EXPECT_EQ(host.Exec(id, kind), 0) << id;
        EXPECT_EQ(host.VariableLog(),
                  (Log{{L"[Kestova.LastError]", L"No window handle available"}}));
    }
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(host.ExecNull(15), 1); // the accent colour belongs to no window

    host.Init(nullptr); // a null main window changes nothing
    EXPECT_EQ(host.ExecNull(1), 0);
    EXPECT_EQ(Status(), L"No window handle available");
}

TEST_F(KestovaTest, FailedCallsReportTheResultAsASignedNumberAndKeepTheVariables) {
    Start();
    ParamBlock colour{L"1", L"2", L"3", L""};
    ASSERT_EQ(host.Exec(1, colour), 1);
    ASSERT_EQ(host.Exec(2, colour), 1);

    dwm.Answer(nullptr, kCaption, kFailed);
    dwm.Answer(nullptr, kText, S_FALSE); // a success code other than S_OK fails too
    ParamBlock next{L"9", L"9", L"9", L""};
    EXPECT_EQ(host.Exec(1, next), 0);
    EXPECT_EQ(Status(), L"DwmSetWindowAttribute failed: -2147467259");
    EXPECT_EQ(host.Exec(2, next), 0);
    EXPECT_EQ(Status(), L"DwmSetWindowAttribute failed: 1");
    EXPECT_EQ(host.Variable(L"[SelectedTitlebarColor]"), L"1,2,3");
    EXPECT_EQ(host.Variable(L"[SelectedTitlebarTextColor]"), L"1,2,3");
}

TEST_F(KestovaTest, BlurSwitchesTheBackdropAndNamesTheSystemItNeeds) {
    Start();
    struct Case {
        std::optional<std::wstring> blurSwitch;
        DWORD value;
        const wchar_t* status;
    };
    const Case cases[] = {
        {L"1", 3, L"OK - Blur effect enabled on titlebar"},
        {L"-7", 3, L"OK - Blur effect enabled on titlebar"},
        {L"0", 1, L"OK - Blur effect disabled"},
        {L"on", 1, L"OK - Blur effect disabled"}, // not a number: 0
        {std::nullopt, 1, L"OK - Blur effect disabled"},
    };
    for (const Case& c : cases) {
        ParamBlock parameters{c.blurSwitch, L"0"};
        host.ClearLog();
        EXPECT_EQ(host.Exec(6, parameters), 1);
        EXPECT_EQ(host.VariableLog(), (Log{{L"[Kestova.LastError]", c.status}}));
        EXPECT_EQ(TakeSent(), (std::vector<Sent>{{Main(), kBackdrop, c.value}}));
    }
    dwm.Answer(nullptr, kBackdrop, kFailed);
    ParamBlock on{L"1", std::nullopt};
    EXPECT_EQ(host.Exec(6, on), 0);
    EXPECT_EQ(Status(), L"DwmSetWindowAttribute failed: -2147467259 (Windows 11 22H2+ required)");
}

TEST_F(KestovaTest, ResetGivesEveryLookBackAndFailsOnlyOnAColourFailure) {
    Start();
    HWND other = NewWindow();
    ParamBlock colour{L"10", L"20", L"30", std::nullopt};
    host.Exec(1, colour);
    host.Exec(2, colour);
    host.Exec(11, colour);
    TakeSent();

    // A system without the backdrop and Windows 11's attributes still resets.
    for (DWORD attribute : {kBackdrop, kBorder, kCorners}) {
        dwm.Answer(nullptr, attribute, E_INVALIDARG);
    }
    ParamBlock reset{L""};
    host.ClearLog();
    EXPECT_EQ(host.Exec(5, reset), 1);
    const auto resetCalls = [](HWND window) {
        return std::vector<Sent>{{window, kCaption, kDefaultColour},
                                 {window, kText, kDefaultColour},
                                 {window, kBackdrop, 1},
                                 {window, kBorder, kDefaultColour},
                                 {window, kDark, 0},
                                 {window, kCorners, 0}};
    };
    EXPECT_EQ(TakeSent(), resetCalls(Main()));
    EXPECT_EQ(host.VariableLog(),
              (Log{{L"[SelectedTitlebarColor]", L""},
                   {L"[SelectedTitlebarTextColor]", L""},
                   {L"[SelectedTitlebarBorderColor]", L""},
                   {L"[Kestova.LastError]", L"OK - Title bar reset to system defaults"}}));

    ParamBlock another{HandleText(other)};
    EXPECT_EQ(host.Exec(5, another), 1);
    EXPECT_EQ(TakeSent(), resetCalls(other));

    host.Exec(1, colour);
    host.Exec(11, colour);
    TakeSent();
    dwm.Reset();
    dwm.Answer(nullptr, kText, kFailed);
    host.ClearLog();
    EXPECT_EQ(host.ExecNull(5), 0);
    EXPECT_EQ(TakeSent(), resetCalls(Main())); // all are written whatever fails
    EXPECT_EQ(host.VariableLog(),
              (Log{{L"[Kestova.LastError]", L"Failed to reset title bar: 0, -2147467259"}}));
    EXPECT_EQ(host.Variable(L"[SelectedTitlebarColor]"), L"10,20,30");
    EXPECT_EQ(host.Variable(L"[SelectedTitlebarBorderColor]"), L"10,20,30");

    // Windows 10 before 20H1 knows dark mode under its earlier number only.
    dwm.Reset();
    dwm.Answer(nullptr, kDark, E_INVALIDARG);
    EXPECT_EQ(host.ExecNull(5), 1);
    std::vector<Sent> withEarlierDarkMode = resetCalls(Main());
    withEarlierDarkMode.insert(withEarlierDarkMode.begin() + 5,
                               {Main(), kestova::kDarkModeBefore20H1, 0});
    EXPECT_EQ(TakeSent(), withEarlierDarkMode);
}

TEST_F(KestovaTest, TheBorderColourIsClampedPublishedAndNeedsWindows11) {
    Start();
    HWND other = NewWindow();
    ParamBlock clamped{L"300", L"-5", L"128", L""};
    host.ClearLog();
    EXPECT_EQ(host.Exec(11, clamped), 1);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[SelectedTitlebarBorderColor]", L"255,0,128"},
                                       {L"[Kestova.LastError]", L"OK"}}));
    ParamBlock orange{L"255", L"140", L"0", HandleText(other)};
    EXPECT_EQ(host.Exec(11, orange), 1);
    EXPECT_EQ(host.ExecNull(11), 1);
    EXPECT_EQ(host.Variable(L"[SelectedTitlebarBorderColor]"), L"0,0,0");
    EXPECT_EQ(TakeSent(),
              (std::vector<Sent>{
                  {Main(), kBorder, 0x8000FF}, {other, kBorder, 0x008CFF}, {Main(), kBorder, 0}}));

    dwm.Answer(nullptr, kBorder, E_INVALIDARG); // Windows 10
    host.ClearLog();
    EXPECT_EQ(host.Exec(11, orange), 0);
    EXPECT_EQ(host.VariableLog(),
              (Log{{L"[Kestova.LastError]",
                    L"DwmSetWindowAttribute failed: -2147024809 (Windows 11 required)"}}));
    EXPECT_EQ(host.Variable(L"[SelectedTitlebarBorderColor]"), L"0,0,0");
    EXPECT_EQ(host.Variable(L"[SelectedTitlebarColor]"), std::nullopt);
}

TEST_F(KestovaTest, DarkModeSwitchesAsTheBlurDoesAndFallsBackOnWindows10) {
    Start();
    HWND other = NewWindow();
    struct Case {
        std::optional<std::wstring> on;
        DWORD value;
        const wchar_t* status;
    };
    const Case cases[] = {
        {L"1", 1, L"OK - Dark mode enabled"},          {L"-3", 1, L"OK - Dark mode enabled"},
        {L"0", 0, L"OK - Dark mode disabled"},         {L"", 0, L"OK - Dark mode disabled"},
        {std::nullopt, 0, L"OK - Dark mode disabled"},
    };
    for (const Case& c : cases) {
        ParamBlock parameters{c.on, HandleText(other)};
        host.ClearLog();
        EXPECT_EQ(host.Exec(12, parameters), 1);
        EXPECT_EQ(host.VariableLog(), (Log{{L"[Kestova.LastError]", c.status}}));
        EXPECT_EQ(TakeSent(), (std::vector<Sent>{{other, kDark, c.value}}));
    }
    dwm.Answer(nullptr, kDark, E_INVALIDARG);
    ParamBlock on{L"1", L"0"};
    EXPECT_EQ(host.Exec(12, on), 1);
    EXPECT_EQ(TakeSent(),
              (std::vector<Sent>{{Main(), kDark, 1}, {Main(), kestova::kDarkModeBefore20H1, 1}}));
    dwm.Answer(nullptr, kDark, E_INVALIDARG);
    dwm.Answer(nullptr, kestova::kDarkModeBefore20H1, E_INVALIDARG);
    host.ClearLog();
    EXPECT_EQ(host.Exec(12, on), 0);
    EXPECT_EQ(host.VariableLog(),
              (Log{{L"[Kestova.LastError]",
                    L"DwmSetWindowAttribute failed: -2147024809 (Windows 10 1809+ required)"}}));
}

TEST_F(KestovaTest, BackdropAndCornersTakeTheirWordsAndNameTheKindsOtherwise) {
    Start();
    HWND other = NewWindow();
    struct Case {
        int32_t id;
        const wchar_t* word;
        DWORD attribute;
        DWORD value;
        const wchar_t* status;
    };
    const Case cases[] = {
        {13, L"none", kBackdrop, 1, L"OK - Backdrop set to none"},
        {13, L"AUTO", kBackdrop, 0, L"OK - Backdrop set to auto"},
        {13, L" Mica ", kBackdrop, 2, L"OK - Backdrop set to mica"},
        {13, L"acrylic", kBackdrop, 3, L"OK - Backdrop set to acrylic"},
        {13, L"Tabbed", kBackdrop, 4, L"OK - Backdrop set to tabbed"},
        {14, L"default", kCorners, 0, L"OK - Corners set to default"},
        {14, L"SQUARE", kCorners, 1, L"OK - Corners set to square"},
        {14, L"round", kCorners, 2, L"OK - Corners set to round"},
        {14, L" small", kCorners, 3, L"OK - Corners set to small"},
    };
    for (const Case& c : cases) {
        ParamBlock parameters{c.word, HandleText(other)};
        host.ClearLog();
        EXPECT_EQ(host.Exec(c.id, parameters), 1) << c.word;
        EXPECT_EQ(host.VariableLog(), (Log{{L"[Kestova.LastError]", c.status}})) << c.word;
        EXPECT_EQ(TakeSent(), (std::vector<Sent>{{other, c.attribute, c.value}})) << c.word;
    }

    for (const std::optional<std::wstring>& word :
         {std::optional<std::wstring>(L"blur"), std::optional<std::wstring>(L"2"),
          std::optional<std::wstring>(L""), std::optional<std::wstring>()}) {
        ParamBlock parameters{word, L"0"};
        host.ClearLog();
        EXPECT_EQ(host.Exec(13, parameters), 0);
        EXPECT_EQ(host.Exec(14, parameters), 0);
        EXPECT_EQ(host.VariableLog(),
                  (Log{{L"[Kestova.LastError]",
                        L"Invalid backdrop kind: use none, auto, mica, acrylic or tabbed"},
                       {L"[Kestova.LastError]",
                        L"Invalid corner kind: use default, square, round or small"}}));
    }
    EXPECT_EQ(host.ExecNull(13), 0);
    EXPECT_TRUE(TakeSent().empty());

    dwm.Answer(nullptr, kBackdrop, E_INVALIDARG);
    dwm.Answer(nullptr, kCorners, kFailed);
    ParamBlock mica{L"mica", L""};
    EXPECT_EQ(host.Exec(13, mica), 0);
    EXPECT_EQ(Status(), L"DwmSetWindowAttribute failed: -2147024809 (Windows 11 22H2+ required)");
    ParamBlock round{L"round", L""};
    EXPECT_EQ(host.Exec(14, round), 0);
    EXPECT_EQ(Status(), L"DwmSetWindowAttribute failed: -2147467259 (Windows 11 required)");
}

TEST_F(KestovaTest, TheAccentColourComesFromTheColorizationColour) {
    ASSERT_TRUE(dwm.HideExport(true, "DwmGetColorizationColor"));
    Start();
    host.ClearLog();
    EXPECT_EQ(host.ExecNull(15), 0);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[Kestova.LastError]", L"DWM API not available"}}));
    ASSERT_TRUE(dwm.HideExport(false, "DwmGetColorizationColor"));
    host.ClearLog();
    EXPECT_EQ(host.ExecNull(15), 1); // looked up again
    EXPECT_EQ(host.VariableLog(),
              (Log{{L"[SystemAccentColor]", L"0,120,215"}, {L"[Kestova.LastError]", L"OK"}}));
    dwm.Colorization(0x6BFF8C00, S_OK); // the alpha is no part of the colour
    ParamBlock none(standin::Slots{});
    EXPECT_EQ(host.Exec(15, none), 1);
    EXPECT_EQ(host.Variable(L"[SystemAccentColor]"), L"255,140,0");

    constexpr HRESULT kCompositionOff = static_cast<HRESULT>(0x80263001);
    dwm.Colorization(0, kCompositionOff);
    host.ClearLog();
    EXPECT_EQ(host.ExecNull(15), 0);
    EXPECT_EQ(host.VariableLog(),
              (Log{{L"[Kestova.LastError]",
                    L"DwmGetColorizationColor failed: -2144980991 (Windows Vista+ with desktop "
                    L"composition required)"}}));
    EXPECT_EQ(host.Variable(L"[SystemAccentColor]"), L"255,140,0");
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(KestovaTest, ThemesColourCaptionAndTextAndNameTheTheme) {
    Start();
    HWND other = NewWindow();
    ParamBlock electric{L"8", L""};
    host.ClearLog();
    EXPECT_EQ(host.Exec(3, electric), 1);
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{Main(), kCaption, 0xFFBF00}, {Main(), kText, 0}}));
    EXPECT_EQ(host.VariableLog(),
              (Log{{L"[SelectedTitlebarColor]", L"0,191,255"},
                   {L"[Kestova.LastError]", L"OK"},
                   {L"[SelectedTitlebarTextColor]", L"0,0,0"},
                   {L"[Kestova.LastError]", L"OK"},
                   {L"[SelectedColorTheme]", L"Electric Blue"},
                   {L"[Kestova.LastError]", L"Theme 'Electric Blue' applied successfully"}}));

    ParamBlock light{L"12", HandleText(other)};
    EXPECT_EQ(host.Exec(3, light), 1);
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{other, kCaption, 0xF0F0F0}, {other, kText, 0}}));
    EXPECT_EQ(host.Variable(L"[SelectedColorTheme]"), L"Light Mode");

    ParamBlock absentTheme{std::nullopt, HandleText(other)}; // an absent number is theme 1
    EXPECT_EQ(host.Exec(3, absentTheme), 1);
    EXPECT_EQ(TakeSent(),
              (std::vector<Sent>{{other, kCaption, 0x4F4536}, {other, kText, 0xFFFFFF}}));

    EXPECT_EQ(host.ExecNull(3), 1); // no parameters at all: theme 1 on the host window
    EXPECT_EQ(TakeSent(),
              (std::vector<Sent>{{Main(), kCaption, 0x4F4536}, {Main(), kText, 0xFFFFFF}}));
    EXPECT_EQ(Status(), L"Theme 'Charcoal' applied successfully");

    for (const wchar_t* invalid : {L"", L"0", L"21", L"-1"}) {
        ParamBlock parameters{invalid, std::nullopt};
        host.ClearLog();
        EXPECT_EQ(host.Exec(3, parameters), 0) << invalid;
        EXPECT_EQ(host.VariableLog(), (Log{{L"[Kestova.LastError]", L"Invalid theme index"}}));
    }
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(host.Variable(L"[SelectedColorTheme]"), L"Charcoal");
}

TEST_F(KestovaTest, ACaptionFailureStopsTheTheme) {
    Start();
    ParamBlock first{L"1", std::nullopt};
    ASSERT_EQ(host.Exec(3, first), 1);
    TakeSent();
    dwm.Answer(nullptr, kCaption, kFailed);
    ParamBlock gold{L"10", std::nullopt};
    host.ClearLog();
    EXPECT_EQ(host.Exec(3, gold), 0);
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{Main(), kCaption, 0x00D7FF}})); // no text colour
    EXPECT_EQ(host.VariableLog(),
              (Log{{L"[Kestova.LastError]", L"DwmSetWindowAttribute failed: -2147467259"},
                   {L"[Kestova.LastError]", L"Failed to apply theme"}}));
    EXPECT_EQ(host.Variable(L"[SelectedColorTheme]"), L"Charcoal");
}

TEST_F(KestovaTest, TheAnimationStepsFromTheMidpointTowardTheEnd) {
    Start();
    ParamBlock toRed{L"0,0,0", L"255,0,0", L"fast", L""};
    host.ClearLog();
    EXPECT_EQ(host.Exec(7, toRed), 1);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[Kestova.LastError]", L"OK - AnimConfig set"}}));
    EXPECT_TRUE(TakeSent().empty()); // configuring colours nothing
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(host.ExecNull(8), 1);
    }
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{Main(), kCaption, 127},
                                             {Main(), kCaption, 142},
                                             {Main(), kCaption, 157},
                                             {Main(), kCaption, 172}}));
    EXPECT_EQ(host.Variable(L"[SelectedTitlebarColor]"), L"172,0,0");
    EXPECT_EQ(Status(), L"OK");

    ParamBlock toBlack{L"255,255,255", L"0,0,0", L" PULSE ", L"0"};
    host.Exec(7, toBlack);
    host.ExecNull(8);
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{Main(), kCaption, 0x808080}}));

    ParamBlock partial{L"10,20", L"", L"abc", std::nullopt};
    host.Exec(7, partial);
    host.ExecNull(8); // end 255,255,255: (10+122, 20+117, 0+127)
    host.ExecNull(8);
    EXPECT_EQ(TakeSent()[0], (Sent{Main(), kCaption, 0x7F8984}));

    EXPECT_EQ(host.ExecNull(7), 1); // nothing at all: black to white at 0.08
    host.ExecNull(8);
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{Main(), kCaption, 0x7F7F7F}}));
}

TEST_F(KestovaTest, TicksBeforeAConfigurationAndAfterStopDoNothing) {
    Start();
    host.ClearLog();
    EXPECT_EQ(host.ExecNull(8), 1);
    EXPECT_TRUE(host.VariableLog().empty());

    ParamBlock config{L"0,0,0", L"255,0,0", L"fast", L""};
    host.Exec(7, config);
    host.ExecNull(8);
    host.ClearLog();
    EXPECT_EQ(host.ExecNull(9), 1);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[Kestova.LastError]", L"OK - Animation disabled"}}));
    TakeSent();
    host.ClearLog();
    EXPECT_EQ(host.ExecNull(8), 1);
    EXPECT_TRUE(host.VariableLog().empty());
    EXPECT_TRUE(TakeSent().empty());

    host.Exec(7, config); // a new configuration starts from the midpoint again
    host.ExecNull(8);
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{Main(), kCaption, 127}}));
}

TEST_F(KestovaTest, MirroredWindowsReceiveEveryStepInTheOrderTheyWereAdded) {
    Start();
    HWND target = NewWindow(L"target");
    HWND first = NewWindow(L"first");
    HWND second = NewWindow(L"second");
    const auto mirror = [&](std::optional<std::wstring> handle) {
        ParamBlock parameters{std::move(handle), L"ignored", L"ignored", L"ignored"};
        host.ClearLog();
        EXPECT_EQ(host.Exec(10, parameters), 1);
        return host.VariableLog();
    };
    EXPECT_EQ(mirror(HandleText(first)),
              (Log{{L"[Kestova.LastError]",
                    L"OK - Anim style mirrored to handle " + HandleText(first)}}));
    mirror(HandleText(second));
    EXPECT_EQ(mirror(HandleText(first)),
              (Log{{L"[Kestova.LastError]",
                    L"OK - Anim style mirrored to handle " + HandleText(first)}}));
    for (const auto& invalid :
         {std::optional<std::wstring>(L"0"), std::optional<std::wstring>(L""),
          std::optional<std::wstring>(L"none"), std::optional<std::wstring>()}) {
        EXPECT_EQ(mirror(invalid),
                  (Log{{L"[Kestova.LastError]", L"No valid window handle for AnimApplyStyle"}}));
    }
    EXPECT_EQ(host.ExecNull(10), 1);
    EXPECT_TRUE(TakeSent().empty()); // mirroring colours nothing at once

    ParamBlock config{L"0,0,0", L"0,0,200", L"slow", HandleText(target)};
    host.Exec(7, config);
    dwm.Answer(first, kCaption, kFailed); // one failing window does not stop the others
    host.ExecNull(8);
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{target, kCaption, 0x640000},
                                             {first, kCaption, 0x640000},
                                             {second, kCaption, 0x640000}}));
    EXPECT_EQ(Status(), L"OK"); // the outcome for the last window of the step

    dwm.Answer(second, kCaption, kFailed);
    host.ExecNull(8);
    EXPECT_EQ(Status(), L"DwmSetWindowAttribute failed: -2147467259");
    EXPECT_EQ(TakeSent().size(), 3u);

    host.ExecNull(9); // the list outlives a stop
    host.Exec(7, config);
    host.ExecNull(8);
    EXPECT_EQ(TakeSent().size(), 3u);
}

TEST_F(KestovaTest, AWindowThatIsGoneIsNeitherMirroredNorColouredAgain) {
    Start();
    HWND kept = NewWindow(L"kept");
    HWND closed = NewWindow(L"closed");
    HWND never = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    DestroyWindow(never);
    ParamBlock gone{HandleText(never), std::nullopt, std::nullopt, std::nullopt};
    host.ClearLog();
    EXPECT_EQ(host.Exec(10, gone), 1);
    EXPECT_EQ(host.VariableLog(),
              (Log{{L"[Kestova.LastError]", L"No valid window handle for AnimApplyStyle"}}));
    for (HWND window : {kept, closed}) {
        ParamBlock parameters{HandleText(window), std::nullopt, std::nullopt, std::nullopt};
        host.Exec(10, parameters);
    }
    ParamBlock config{L"0,0,0", L"0,0,200", L"slow", L""};
    host.Exec(7, config);
    DestroyWindow(closed);
    host.ExecNull(8);
    host.ExecNull(8);
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{Main(), kCaption, 0x640000},
                                             {kept, kCaption, 0x640000},
                                             {Main(), kCaption, 0x660000},
                                             {kept, kCaption, 0x660000}}));
    EXPECT_EQ(Status(), L"OK"); // the last window of the step is the live one
}

TEST_F(KestovaTest, TheHostMayCallBackInDuringAStep) {
    Start();
    ParamBlock config{L"0,0,0", L"255,0,0", L"fast", L""};
    host.Exec(7, config);
    std::vector<HWND> windows;
    for (int i = 0; i < 40; ++i) {
        windows.push_back(NewWindow());
    }
    int nested = 0;
    host.onSetVariable = [&](const VariableWrite& write) {
        if (write.name == L"[SelectedTitlebarColor]" && nested++ == 0) {
            for (HWND window : windows) {
                ParamBlock handle{HandleText(window), std::nullopt, std::nullopt, std::nullopt};
                host.Exec(10, handle);
            }
            host.ExecNull(8);
        }
    };
    EXPECT_EQ(host.ExecNull(8), 1);
    host.onSetVariable = nullptr;
    const std::vector<Sent> sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u + 41u); // outer step: host window; nested step: host and the 40
    EXPECT_EQ(sent[0], (Sent{Main(), kCaption, 127}));
    EXPECT_EQ(sent[1], (Sent{Main(), kCaption, 142}));
    host.ExecNull(8);
    EXPECT_EQ(TakeSent().size(), 41u);
    EXPECT_EQ(host.MalformedBlocks(), 0);
}

TEST_F(KestovaTest, TheForegroundWindowsTitleIsCutAt511Characters) {
    Start();
    const std::wstring longTitle = L"Kestova " + std::wstring(600, L'x');
    SetWindowTextW(Main(), longTitle.c_str());
    SetForegroundWindow(Main());
    ASSERT_EQ(GetForegroundWindow(), Main());
    host.ClearLog();
    EXPECT_EQ(host.ExecNull(4), 1);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[ActiveWindowTitle]", longTitle.substr(0, 511)},
                                       {L"[ActiveWindowHandle]", HandleText(Main())},
                                       {L"[Kestova.LastError]", L"OK"}}));

    HWND untitled = NewWindow(L"");
    SetForegroundWindow(untitled);
    ASSERT_EQ(GetForegroundWindow(), untitled);
    ParamBlock none(standin::Slots{});
    EXPECT_EQ(host.Exec(4, none), 1);
    EXPECT_EQ(host.Variable(L"[ActiveWindowTitle]"), L"");
    EXPECT_EQ(host.Variable(L"[ActiveWindowHandle]"), HandleText(untitled));
    EXPECT_EQ(Status(), L"OK");
}

TEST_F(KestovaTest, WithoutAForegroundWindowTheQueryFails) {
    Start();
    host.ClearLog();
    int32_t result = -1;
    bool isolated = false;
    // A thread on an empty desktop of its own sees no foreground window at all.
    std::thread caller([&] {
        isolated =
            kestova_test::UsePrivateDesktop(L"kestova-empty") && GetForegroundWindow() == nullptr;
        if (isolated) {
            result = host.ExecNull(4);
        }
    });
    caller.join();
    ASSERT_TRUE(isolated);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(host.VariableLog(), (Log{{L"[Kestova.LastError]", L"No active window found"}}));
}

TEST_F(KestovaTest, EditsWithoutADialogAndMessagesChangeNothing) {
    Start();
    host.ClearLog();
    for (int32_t id : {5, 6, 7, 8, 9, 10, 12, 13, 14, 15}) {
        ParamBlock parameters(
            standin::FitSlots({L"1", L"2", L"3", L"4"}, host.ParameterCount(id).value()));
        EXPECT_EQ(host.Edit(id, parameters), 1) << id;
        EXPECT_EQ(host.EditNull(id), 1) << id;
        for (size_t slot = 0; slot < parameters.size(); ++slot) {
            EXPECT_FALSE(parameters.SlotReplaced(slot));
        }
    }
    for (int32_t id : {4, 0, 16, -1, INT_MAX}) {
        ParamBlock parameters(standin::FitSlots({L"1"}, host.ParameterCount(id).value_or(1)));
        EXPECT_EQ(host.Edit(id, parameters), 0) << id;
        EXPECT_FALSE(parameters.SlotReplaced(0));
    }
    for (int32_t code : {0, 1, 2, 5, 8, -1, INT_MAX}) {
        EXPECT_EQ(host.Message(code, code), 0);
    }
    for (int32_t id : {0, 16, -1, INT_MIN}) {
        EXPECT_EQ(host.ExecNull(id), 0) << id;
    }
    EXPECT_TRUE(host.VariableLog().empty());
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(KestovaTest, WithoutSetVariableTheCaptionStillChanges) {
    host.Init();
    host.Register({.setVariable = false});
    ParamBlock colour{L"1", L"2", L"3", L""};
    EXPECT_EQ(host.Exec(1, colour), 1);
    EXPECT_EQ(host.ExecNull(5), 1);
    EXPECT_EQ(TakeSent().size(), 7u);
    EXPECT_TRUE(host.VariableLog().empty());
}

TEST_F(KestovaTest, ALibraryWithoutTheFunctionIsAskedAgainOnEveryUse) {
    ASSERT_TRUE(dwm.HideExport(true));
    ASSERT_EQ(GetProcAddress(GetModuleHandleW(kestova_test::SystemDwmPath().c_str()),
                             "DwmSetWindowAttribute"),
              nullptr);
    Start();
    ParamBlock colour{L"1", L"2", L"3", L""};
    for (int32_t id : {1, 2, 3, 5, 6, 11, 12, 13, 14}) {
        host.ClearLog();
        const wchar_t* first = id == 13 ? L"mica" : id == 14 ? L"round" : L"1";
        ParamBlock parameters(
            standin::FitSlots({first, L"2", L"3", L""}, host.ParameterCount(id).value()));
        EXPECT_EQ(host.Exec(id, parameters), 0) << id;
        EXPECT_EQ(host.VariableLog().front(),
                  (VariableWrite{L"[Kestova.LastError]", L"DWM API not available"}));
    }
    EXPECT_TRUE(TakeSent().empty());

    EXPECT_EQ(host.ExecNull(15), 1); // a function of its own, found on its own
    ASSERT_TRUE(dwm.HideExport(false));
    EXPECT_EQ(host.Exec(1, colour), 1);
    EXPECT_EQ(Status(), L"OK");
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{Main(), kCaption, 0x030201}}));
}

// Run in a program of its own: once loaded, the library stays for the life of the process.
TEST_F(KestovaTest, TheLibraryIsLoadedOnFirstUseAndKeptForTheProcess) {
    dwm.Release();
    const std::wstring path = kestova_test::SystemDwmPath();
    ASSERT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "run this case in a fresh process";
    Start();
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr); // not before an operation needs it
    ParamBlock colour{L"1", L"2", L"3", L""};
    EXPECT_EQ(host.Exec(1, colour), 1);
    EXPECT_NE(GetModuleHandleW(path.c_str()), nullptr);
    // Freeing it would take place under the loader lock of the plug-in's own unload.
    host.Unload();
    EXPECT_NE(GetModuleHandleW(path.c_str()), nullptr);

    ASSERT_TRUE(host.Load(L"kestova.dll")); // a new instance binds again
    Start();
    EXPECT_EQ(host.Exec(1, colour), 1);
    EXPECT_EQ(Status(), L"OK");
}

// kestova needs no OLE: neither its load nor nbInitPlugIn nor its actions start it, so the
// host's thread stays free for the apartment the host chooses (the dialogs: kestova_dialogs_test).
TEST(KestovaOle, NeitherTheLoadNorTheStartUpNorTheActionsStartOle) {
    HRESULT afterLoad = E_FAIL;
    HRESULT afterUse = E_FAIL;
    std::thread hostThread([&] {
        Host host;
        if (!host.Load(L"kestova.dll")) {
            return;
        }
        afterLoad = CoInitializeEx(nullptr, COINIT_MULTITHREADED); // S_OK: the thread is free
        if (SUCCEEDED(afterLoad)) {
            CoUninitialize();
        }
        host.Init();
        host.Register();
        ParamBlock colour{L"10", L"20", L"30", HandleText(host.MainWindow())};
        host.Exec(1, colour);
        ParamBlock theme{L"2", HandleText(host.MainWindow())};
        host.Exec(3, theme);
        afterUse = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(afterUse)) {
            CoUninitialize();
        }
    });
    hostThread.join();
    EXPECT_EQ(afterLoad, S_OK);
    EXPECT_EQ(afterUse, S_OK);
}

} // namespace
