// The frame's window helpers on real windows of the test program (the program stands in for
// the plug-in's module).
#include "frame/system.h"
#include "frame/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace frame {
HINSTANCE ModuleHandle() noexcept {
    return GetModuleHandleW(nullptr);
}
} // namespace frame

namespace {

constexpr wchar_t kClass[] = L"FrameWindowTestClass";

struct Recorder {
    std::vector<UINT> seen;
    bool throwOnCommand = false;
};

LRESULT Record(Recorder& state, const frame::WindowMessage& message) {
    state.seen.push_back(message.message);
    if (message.message == WM_COMMAND && state.throwOnCommand) {
        throw std::runtime_error("handler failed");
    }
    if (message.message == WM_APP) {
        return 42;
    }
    return message.Default();
}

LRESULT CALLBACK OtherProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr WNDPROC kBound = &frame::BoundProcedure<Recorder, &Record>;

HWND CreateOf(const wchar_t* className, Recorder* state) {
    return CreateWindowExW(0, className, L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                           GetModuleHandleW(nullptr), state);
}

bool Contains(const std::vector<UINT>& seen, UINT message) {
    return std::find(seen.begin(), seen.end(), message) != seen.end();
}

TEST(WindowClass, ANestedRegistrationUsesTheOuterClassAndLeavesItToItsOwner) {
    Recorder state;
    {
        const frame::WindowClass outer(kClass, kBound);
        ASSERT_TRUE(outer.Available());
        {
            const frame::WindowClass inner(kClass, kBound);
            EXPECT_TRUE(inner.Available());
        }
        HWND window = CreateOf(kClass, &state);
        EXPECT_NE(window, nullptr) << "the inner owner took the class away";
        DestroyWindow(window);

        // The same name with another procedure would send our windows to foreign code.
        const frame::WindowClass foreign(kClass, &OtherProcedure);
        EXPECT_FALSE(foreign.Available());
    }
    EXPECT_EQ(CreateOf(kClass, &state), nullptr) << "the class outlived its owner";
}

int parkedProcedureCalls = 0;

LRESULT CALLBACK ParkedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    ++parkedProcedureCalls;
    return DefWindowProcW(window, message, wParam, lParam);
}

WNDPROC ProcedureOfClass(const wchar_t* className) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), className, &info) ? info.lpfnWndProc
                                                                        : nullptr;
}

TEST(WindowClass, TheParkingPolicyHandsWindowsLeftOpenToTheDefaultProcedure) {
    constexpr wchar_t kParked[] = L"FrameParkedWindowTestClass";
    const frame::WindowClassOptions kOptions{.windowBytes = 0, .policy = &frame::kParkOpenWindows};
    HWND top = nullptr;
    HWND child = nullptr;
    {
        const frame::WindowClass owner(kParked, &ParkedProcedure, kOptions);
        ASSERT_TRUE(owner.Available());
        top = CreateWindowExW(0, kParked, L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
        child = CreateWindowExW(0, kParked, L"", WS_CHILD, 0, 0, 10, 10, top, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(child, nullptr);
    }
    // The class could not go while its windows are open; they and the windows made of it later
    // no longer reach the procedure.
    const auto defaultProcedure = reinterpret_cast<LONG_PTR>(&DefWindowProcW);
    EXPECT_EQ(GetWindowLongPtrW(top, GWLP_WNDPROC), defaultProcedure);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_WNDPROC), defaultProcedure);
    EXPECT_EQ(ProcedureOfClass(kParked), &DefWindowProcW);
    parkedProcedureCalls = 0;
    SendMessageW(child, WM_APP, 0, 0);
    DestroyWindow(CreateWindowExW(0, kParked, L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    EXPECT_EQ(parkedProcedureCalls, 0);
    {
        // Taken again only once the parked windows are gone.
        const frame::WindowClass early(kParked, &ParkedProcedure, kOptions);
        EXPECT_FALSE(early.Available());
    }
    DestroyWindow(top);
    {
        const frame::WindowClass later(kParked, &ParkedProcedure, kOptions);
        EXPECT_TRUE(later.Available());
        EXPECT_EQ(ProcedureOfClass(kParked), &ParkedProcedure);
    }
    EXPECT_EQ(ProcedureOfClass(kParked), nullptr);
}

TEST(BoundProcedure, HandsEveryMessageToTheStateOfItsWindow) {
    const frame::WindowClass windowClass(kClass, kBound);
    Recorder first;
    Recorder second;
    HWND one = CreateOf(kClass, &first);
    HWND two = CreateOf(kClass, &second);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(Contains(first.seen, WM_NCCREATE));
    EXPECT_TRUE(Contains(first.seen, WM_CREATE));
    EXPECT_EQ(frame::StateOf<Recorder>(one), &first);
    EXPECT_EQ(frame::StateOf<Recorder>(two), &second);

    // GWLP_USERDATA stays free for other components.
    SetWindowLongPtrW(one, GWLP_USERDATA, 1234);
    EXPECT_EQ(SendMessageW(one, WM_APP, 0, 0), 42);
    EXPECT_EQ(frame::StateOf<Recorder>(one), &first);
    EXPECT_EQ(first.seen.back(), UINT{WM_APP});
    EXPECT_FALSE(Contains(second.seen, WM_APP));

    // A throwing handler gives 0 and the window lives on.
    first.throwOnCommand = true;
    EXPECT_EQ(SendMessageW(one, WM_COMMAND, 0, 0), 0);
    EXPECT_EQ(SendMessageW(one, WM_APP, 0, 0), 42);

    DestroyWindow(one);
    EXPECT_EQ(first.seen.back(), UINT{WM_NCDESTROY});
    DestroyWindow(two);
}

// ---- subclassing

struct Trace {
    std::wstring calls;
};

Trace* activeTrace = nullptr;

LRESULT Outer(const frame::SubclassMessage& message) {
    if (message.message == WM_APP) {
        activeTrace->calls += L"frame;";
        if (message.wParam == 1) {
            throw std::runtime_error("subclass failed");
        }
    }
    return message.Forward();
}

LRESULT CALLBACK OtherComponent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) {
    if (message == WM_APP) {
        activeTrace->calls += L"other;";
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

TEST(Subclass, RemovingItLeavesTheOtherSubclassesInPlace) {
    Trace trace;
    activeTrace = &trace;
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    const LONG_PTR original = GetWindowLongPtrW(window, GWLP_WNDPROC);
    {
        frame::unique_subclass ours = frame::unique_subclass::Install<&Outer>(window, 3);
        ASSERT_TRUE(ours);
        ASSERT_TRUE(SetWindowSubclass(window, &OtherComponent, 9, 0));
        SendMessageW(window, WM_APP, 0, 0);
        EXPECT_EQ(trace.calls, L"other;frame;");

        trace.calls.clear();
        EXPECT_EQ(SendMessageW(window, WM_APP, 1, 0), 0); // thrown: 0, the window lives on
        EXPECT_EQ(trace.calls, L"other;frame;");
        frame::unique_subclass moved = std::move(ours);
        EXPECT_FALSE(ours);
        EXPECT_TRUE(moved);
    }
    trace.calls.clear();
    SendMessageW(window, WM_APP, 0, 0);
    EXPECT_EQ(trace.calls, L"other;");
    ASSERT_TRUE(RemoveWindowSubclass(window, &OtherComponent, 9));
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), original);
    DestroyWindow(window);
    activeTrace = nullptr;
}

// ---- the modal loop

void CALLBACK FinishLater(HWND, UINT, UINT_PTR id, DWORD);
bool* finishFlag = nullptr;

void CALLBACK FinishLater(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    *finishFlag = true;
}

TEST(ModalLoop, EndsWhenDoneAndHandsAQuitOnToTheOuterLoop) {
    bool done = false;
    finishFlag = &done;
    SetTimer(nullptr, 0, 1, &FinishLater);
    EXPECT_EQ(frame::RunModalLoop(nullptr, done), frame::ModalEnd::Done);

    bool never = false;
    PostQuitMessage(7);
    EXPECT_EQ(frame::RunModalLoop(nullptr, never), frame::ModalEnd::Quit);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT{WM_QUIT});
    EXPECT_EQ(message.wParam, WPARAM{7});
    finishFlag = nullptr;
}

// ---- paint, window timers, menus

struct Painter {
    int paints = 0;
    int timerTicks = 0;
    bool painted = false;
};

LRESULT Paint(Painter& state, const frame::WindowMessage& message) {
    switch (message.message) {
    case WM_PAINT: {
        const frame::PaintScope paint(message.window);
        ++state.paints;
        state.painted = static_cast<bool>(paint);
        return 0;
    }
    case WM_TIMER:
        ++state.timerTicks;
        return 0;
    default:
        return message.Default();
    }
}

constexpr wchar_t kPainterClass[] = L"FrameWindowTestPainter";

TEST(PaintScope, ValidatesWhatItPainted) {
    const frame::WindowClass windowClass(kPainterClass, &frame::BoundProcedure<Painter, &Paint>);
    Painter state;
    HWND window = CreateWindowExW(0, kPainterClass, L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), &state);
    ASSERT_NE(window, nullptr);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_GE(state.paints, 1);
    EXPECT_TRUE(state.painted);
    // EndPaint ran: nothing is left to paint, so no further WM_PAINT comes.
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    const int paints = state.paints;
    MSG message;
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
    EXPECT_EQ(state.paints, paints);
    DestroyWindow(window);
}

TEST(WindowTimer, ReachesItsWindowUntilItsOwnerGoes) {
    const frame::WindowClass windowClass(kPainterClass, &frame::BoundProcedure<Painter, &Paint>);
    Painter state;
    HWND window = CreateWindowExW(0, kPainterClass, L"", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), &state);
    ASSERT_NE(window, nullptr);
    MSG message;
    {
        const frame::unique_window_timer timer(window, 5, 1);
        ASSERT_TRUE(timer);
        const DWORD start = GetTickCount();
        while (state.timerTicks < 2 && GetTickCount() - start < 5000) {
            if (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&message);
            }
        }
    }
    EXPECT_GE(state.timerTicks, 2);
    const int ticksBefore = state.timerTicks;
    Sleep(20);
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
    EXPECT_EQ(state.timerTicks, ticksBefore);
    DestroyWindow(window);
}

TEST(Menu, IsDestroyedWithItsOwner) {
    HMENU raw = nullptr;
    {
        const frame::unique_hmenu menu(CreatePopupMenu());
        raw = menu.get();
        ASSERT_TRUE(IsMenu(raw));
    }
    EXPECT_FALSE(IsMenu(raw));
}

// ---- DPI, fonts, canvases, libraries

TEST(Scaling, EachAxisByItsOwnDpi) {
    const frame::Dpi dpi{144, 120};
    EXPECT_EQ(frame::ScaleX(20, dpi), 30);
    EXPECT_EQ(frame::ScaleY(20, dpi), 25);
    EXPECT_EQ(frame::ScaleX(1, dpi), 2); // 1.5: halves away from zero
    EXPECT_EQ(frame::ScaleY(-2, dpi), -3);
    const frame::Dpi screen = frame::ScreenDpi();
    EXPECT_GT(screen.x, 0);
    EXPECT_GT(screen.y, 0);
}

TEST(MessageFont, IsAFontThatControlsAccept) {
    const frame::MessageFont font;
    ASSERT_NE(font.get(), nullptr);
    LOGFONTW description{};
    EXPECT_GT(GetObjectW(font.get(), sizeof(description), &description), 0);
}

TEST(LoadSystemLibrary, TakesTheCopyInTheSystemDirectory) {
    HMODULE module = frame::LoadSystemLibrary(L"gdiplus.dll");
    ASSERT_NE(module, nullptr);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    wchar_t directory[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    EXPECT_EQ(_wcsnicmp(path, directory, length), 0) << path;
    EXPECT_NE(frame::FindFunction<void (*)()>(module, "GdiplusStartup"), nullptr);
    FreeLibrary(module);
    EXPECT_EQ(frame::LoadSystemLibrary(L"no-such-library.dll"), nullptr);
}

} // namespace

// ---- the system's answers

namespace {

HWND TopLevel(const wchar_t* title, DWORD exStyle = 0, DWORD style = WS_POPUP | WS_VISIBLE) {
    return CreateWindowExW(exStyle, L"STATIC", title, style, 0, 0, 40, 40, nullptr, nullptr,
                           nullptr, nullptr);
}

} // namespace

TEST(SystemTexts, WindowTextCurrentDirectoryAndSystemPath) {
    const frame::unique_hwnd window(TopLevel(L"a title"));
    EXPECT_EQ(frame::WindowText(window.get()), L"a title");
    SetWindowTextW(window.get(), L"");
    EXPECT_EQ(frame::WindowText(window.get()), L"");
    EXPECT_EQ(frame::WindowText(nullptr), L"");

    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\windows"));
    EXPECT_EQ(_wcsicmp(frame::CurrentDirectory().c_str(), L"C:\\windows"), 0);
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    EXPECT_EQ(frame::CurrentDirectory(), L"C:\\"); // a root keeps its backslash
    SetCurrentDirectoryW(before);

    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring kernel = frame::SystemPath(L"kernel32.dll");
    EXPECT_EQ(kernel, std::wstring(system, length) + L"\\kernel32.dll");
    EXPECT_NE(GetFileAttributesW(kernel.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ForEachThreadWindow, VisitsEveryWindowAndStopsOnFalse) {
    const frame::unique_hwnd first(TopLevel(L"first"));
    const frame::unique_hwnd second(TopLevel(L"second", 0, WS_POPUP)); // hidden ones too
    std::vector<HWND> seen;
    frame::ForEachThreadWindow([&](HWND window) noexcept { seen.push_back(window); });
    EXPECT_NE(std::find(seen.begin(), seen.end(), first.get()), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), second.get()), seen.end());

    int visits = 0;
    frame::ForEachThreadWindow([&](HWND) noexcept { return ++visits < 1; });
    EXPECT_EQ(visits, 1);

    std::vector<HWND> children;
    const frame::unique_hwnd parent(TopLevel(L"parent"));
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, parent.get(), nullptr,
                                 nullptr, nullptr);
    frame::ForEachChildWindow(parent.get(),
                              [&](HWND window) noexcept { children.push_back(window); });
    EXPECT_EQ(children, std::vector<HWND>{child});
}

TEST(ThreadWindowsSetAside, DisablesAndLowersOnlyWhileItLivesAndOnlyWhatItChanged) {
    struct Case {
        frame::Topmost topmost;
        bool pinnedTopmostMeanwhile;
    };
    for (const Case c : {Case{frame::Topmost::Lifted, false}, Case{frame::Topmost::Kept, true}}) {
        SCOPED_TRACE(static_cast<int>(c.topmost));
        const frame::unique_hwnd owner(TopLevel(L"owner"));
        const frame::unique_hwnd plain(TopLevel(L"plain"));
        const frame::unique_hwnd pinned(TopLevel(L"pinned", WS_EX_TOPMOST));
        const frame::unique_hwnd hidden(TopLevel(L"hidden", 0, WS_POPUP));
        const frame::unique_hwnd off(TopLevel(L"off"));
        EnableWindow(off.get(), FALSE);
        auto topmost = [](HWND window) {
            return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        };
        {
            const frame::ThreadWindowsSetAside setAside(owner.get(), c.topmost);
            EXPECT_TRUE(IsWindowEnabled(owner.get()));
            EXPECT_FALSE(IsWindowEnabled(plain.get()));
            EXPECT_FALSE(IsWindowEnabled(pinned.get()));
            EXPECT_TRUE(IsWindowEnabled(hidden.get()));
            EXPECT_EQ(topmost(pinned.get()), c.pinnedTopmostMeanwhile);
        }
        EXPECT_TRUE(IsWindowEnabled(plain.get()));
        EXPECT_TRUE(IsWindowEnabled(pinned.get()));
        EXPECT_TRUE(topmost(pinned.get()));
        EXPECT_FALSE(IsWindowEnabled(off.get())); // not ours to enable
    }
}
