// Display windows: the "STATIC" controls that show a markup text, their subclass and click
// poll, and the registry's window system.
#include "rivelle/display/display.h"

#include "frame/host_calls.h"
#include "frame/plugin.h"
#include "frame/window.h"
#include "rivelle/images/image_cache.h"
#include "rivelle/display/link_access.h"
#include "rivelle/layout/layout.h"
#include "rivelle/layout/render_markup.h"
#include "rivelle/markup/plain_text.h"

#include <windowsx.h>

#include <algorithm>
#include <new>
#include <utility>

namespace rivelle {
namespace {

using frame::Text;
using frame::TextView;

constexpr UINT_PTR kClickTimer = 1;
constexpr UINT kClickPollMilliseconds = 100;
constexpr int kPendingPaintsDispatched = 20;
// Identifies our subclass among those other components install on the same window.
constexpr UINT_PTR kSubclassId = 0x52495645;

HWND WindowOf(WindowId window) {
    return reinterpret_cast<HWND>(window);
}

WindowId IdOf(HWND window) {
    return reinterpret_cast<WindowId>(window);
}

LRESULT DisplayProc(const frame::SubclassMessage& message);

// What a display window carries: our subclass, the click poll's timer, the layout of its last
// paint. Its record goes when the window went, and the system took both with it.
struct WindowParts final : DisplayAttachment {
    explicit WindowParts(HWND window) noexcept
        : subclass(frame::unique_subclass::Install<&DisplayProc>(window, kSubclassId)),
          clickTimer(window, kClickTimer, kClickPollMilliseconds) {}
    ~WindowParts() override {
        subclass.release();
        clickTimer.release();
    }
    void Detach() noexcept override {
        clickTimer.reset();
        subclass.reset();
    }

    // Through the system's subclassing, so that subclassers before and after us keep their
    // places.
    frame::unique_subclass subclass;
    frame::unique_window_timer clickTimer;
    KeptMarkup kept;          // the text as the last paint laid it out
    bool textChanged = false; // the next paint shows a new text (SetDisplayText)
};

// The registry's windows and host.
class WindowEnvironment final : public DisplayEnvironment {
public:
    // True while `window` carries our subclass: a handle the system has since given to some
    // other window never does.
    bool IsDisplayed(WindowId window) override {
        DWORD_PTR data = 0;
        return IsWindow(WindowOf(window)) &&
               GetWindowSubclass(WindowOf(window), &frame::detail::GuardedSubclass<&DisplayProc>,
                                 kSubclassId, &data);
    }
    // The parent (the host's window) hears of it.
    void Destroy(WindowId window) override { frame::DestroyWindow(WindowOf(window)); }
    Text HostBytes(TextView text) override {
        const frame::unique_host_text block(frame::ToHostText(text));
        Text bytes;
        for (const char* byte = block.get(); byte != nullptr && *byte != '\0'; ++byte) {
            bytes.push_back(static_cast<unsigned char>(*byte));
        }
        return bytes;
    }
    void RunScriptLine(TextView line) override { frame::RunScriptLine(line); }
};

constinit WindowEnvironment environment;

// Allocated on first use and freed only by UnloadDisplay. At process exit the unload hook
// does not run and static destructors do, while the host's windows may still send
// messages to ours: a plain pointer to a heap object survives that.
constinit DisplayRegistry* registry = nullptr;

DisplayRegistry& Registry() {
    if (registry == nullptr) {
        registry = new DisplayRegistry;
    }
    return *registry;
}

DisplayRecord* FindRecord(HWND window) {
    return registry != nullptr ? registry->Find(IdOf(window)) : nullptr;
}

// Draws the record's text from the layout it keeps. False when it must be laid out anew with
// images (whose loading may run host code that destroys the record): the caller draws a copy.
bool DrawKept(HDC dc, HWND window, const RECT& client) {
    DisplayRecord* record = FindRecord(window);
    if (record == nullptr || record->attachment == nullptr) {
        return false;
    }
    auto& parts = static_cast<WindowParts&>(*record->attachment);
    return parts.kept.Draw(dc, client, record->text, record->look.wordWrap, record->look.center,
                           record->look.lineHeight);
}

// Keeps what a paint laid out from a copy of the window's text, if the window is still
// there and still shows that text: drawing it may have run host code.
void KeepLayout(HWND window, TextView text, KeptMarkup&& laidOut) {
    DisplayRecord* record = FindRecord(window);
    if (record != nullptr && record->attachment != nullptr && record->text == text) {
        static_cast<WindowParts&>(*record->attachment).kept = std::move(laidOut);
    }
}

void FillBackground(HDC dc, const RECT& client, const DisplayLook& look) {
    if (!look.transparent) {
        const frame::unique_hbrush brush(CreateSolidBrush(look.background));
        if (brush) {
            FillRect(dc, &client, brush.get());
        }
    }
}

// The window's background and text, drawn onto `dc`. Its caller holds a PicturePaint, so that
// a picture the drawing found is still there when it is drawn.
void DrawDisplay(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    // Without a record: the last shown text on white, default settings.
    const DisplayRecord* record = FindRecord(window);
    FillBackground(dc, client, record != nullptr ? record->look : DisplayLook{});
    if (record != nullptr && record->text.empty()) {
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    KeepPictureColours(dc);
    // A window with a record draws from the layout it keeps, without a copy of its text.
    if (record != nullptr && DrawKept(dc, window, client)) {
        return;
    }
    // Laid out anew from a copy: drawing pictures may run host code that changes the record.
    const DisplayContent content =
        registry != nullptr ? registry->ContentOf(IdOf(window)) : DisplayContent{};
    if (!content.text.empty()) {
        KeptMarkup laidOut = RenderMarkup(dc, client, content.text, content.look.wordWrap,
                                          content.look.center, content.look.lineHeight);
        KeepLayout(window, content.text, std::move(laidOut));
    }
}

// What a new text is drawn into before it is shown: a context and bitmap kept from one change
// to the next (under Wine a fresh bitmap costs the first touch of each of its pages, more than
// drawing the text), as large as the largest window it served, until unload.
struct Scratch {
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        if (original != nullptr) {
            SelectObject(dc.get(), original); // so that the bitmap can go
        }
    }

    frame::unique_hdc dc;
    frame::unique_hbitmap bitmap;
    HGDIOBJ original = nullptr; // the context's own bitmap
    LONG width = 0;
    LONG height = 0;
    bool drawing = false; // a change being drawn (host code it runs may change another window)
};

// Freed only by UnloadDisplay, as the registry is.
constinit Scratch* scratch = nullptr;

// The scratch context, at least `width` by `height`; null when it cannot be had or is drawing.
HDC ScratchContext(HDC like, LONG width, LONG height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    if (scratch == nullptr) {
        scratch = new (std::nothrow) Scratch;
        if (scratch == nullptr) {
            return nullptr;
        }
    }
    if (scratch->drawing) {
        return nullptr;
    }
    if (!scratch->dc) {
        scratch->dc.reset(CreateCompatibleDC(like));
    }
    if (scratch->dc && (width > scratch->width || height > scratch->height)) {
        const LONG grownWidth = std::max(width, scratch->width);
        const LONG grownHeight = std::max(height, scratch->height);
        frame::unique_hbitmap grown(CreateCompatibleBitmap(like, grownWidth, grownHeight));
        if (!grown) {
            return nullptr;
        }
        const HGDIOBJ previous = SelectObject(scratch->dc.get(), grown.get());
        if (scratch->original == nullptr) {
            scratch->original = previous;
        }
        scratch->bitmap = std::move(grown); // the smaller one goes, no longer selected
        scratch->width = grownWidth;
        scratch->height = grownHeight;
    }
    return scratch->bitmap ? scratch->dc.get() : nullptr;
}

// A new text is drawn off the screen and shown in one copy: the window goes from the old
// text to the new one without showing its bare background in between. False, with nothing
// drawn, when the scratch context cannot be had.
bool DrawDisplayAtOnce(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const HDC memory = ScratchContext(dc, client.right, client.bottom);
    if (memory == nullptr) {
        return false;
    }
    // Clipped to the window's size, and left as it was found for the next change.
    scratch->drawing = true;
    const int saved = SaveDC(memory);
    IntersectClipRect(memory, 0, 0, client.right, client.bottom);
    DrawDisplay(window, memory);
    RestoreDC(memory, saved);
    scratch->drawing = false;
    return BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY) != 0;
}

// Whether this paint shows a text that SetDisplayText has just given an opaque window (a
// transparent one shows the page beneath it, which its parent has just drawn anew).
bool TakeTextChange(HWND window) {
    DisplayRecord* record = FindRecord(window);
    if (record == nullptr || record->attachment == nullptr) {
        return false;
    }
    const bool changed =
        std::exchange(static_cast<WindowParts&>(*record->attachment).textChanged, false);
    return changed && !record->look.transparent;
}

LRESULT PaintDisplay(HWND window) {
    const frame::PaintScope paint(window);
    if (!paint) {
        return 0;
    }
    // The pictures this paint finds stay until it ends, whatever room another one needs.
    const PicturePaint pictures;
    if (!TakeTextChange(window) || !DrawDisplayAtOnce(window, paint.dc())) {
        DrawDisplay(window, paint.dc());
    }
    return 0;
}

// The same drawing into a DC of the caller's (PrintWindow, AnimateWindow, a picture drawn off
// the screen), which gets its state back; the control's own answer would be its window text.
LRESULT PrintDisplay(HWND window, HDC dc) {
    const PicturePaint pictures;
    const int saved = SaveDC(dc);
    DrawDisplay(window, dc);
    RestoreDC(dc, saved);
    return 0;
}

// The paint fills the whole client area, so an opaque window has nothing to erase first. A
// transparent one fills nothing: its erase goes to the control as it always did.
LRESULT EraseDisplay(const frame::SubclassMessage& message) {
    const DisplayRecord* record = FindRecord(message.window);
    if (record != nullptr && record->look.transparent) {
        return message.Forward();
    }
    return 1;
}

// Whether `window` lies at the point (screen coordinates): it is shown, its rectangle holds
// the point (its right column and bottom row are outside it), and so does its region, when
// it has one (a host object with rounded corners does not lie over what shows at a corner).
bool LiesAt(HWND window, POINT screen) {
    RECT rect{};
    if (!IsWindowVisible(window) || !GetWindowRect(window, &rect) ||
        !PointerInside(screen.x - rect.left, screen.y - rect.top, rect.right - rect.left,
                       rect.bottom - rect.top)) {
        return false;
    }
    const frame::unique_hrgn region(CreateRectRgn(0, 0, 0, 0));
    if (region && GetWindowRgn(window, region.get()) != ERROR) {
        return PtInRegion(region.get(), screen.x - rect.left, screen.y - rect.top) != 0;
    }
    return true;
}

// Whether a window that is not a display window lies at the point among `parent`'s
// children, or among the children of a display window there.
bool ForeignChildAt(HWND parent, POINT screen) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (LiesAt(child, screen) && (!IsDisplayWindow(child) || ForeignChildAt(child, screen))) {
            return true;
        }
    }
    return false;
}

// Whether nothing but display windows lies over `window` at the point: its own children, the
// siblings above it in z-order and above each of its parents up to the top-level window, and
// their children.
bool OnlyDisplaysOver(HWND window, POINT screen) {
    if (ForeignChildAt(window, screen)) {
        return false;
    }
    for (HWND level = window; level != nullptr && (GetWindowLongW(level, GWL_STYLE) & WS_CHILD);
         level = GetParent(level)) {
        for (HWND above = GetWindow(level, GW_HWNDPREV); above != nullptr;
             above = GetWindow(above, GW_HWNDPREV)) {
            if (LiesAt(above, screen) &&
                (!IsDisplayWindow(above) || ForeignChildAt(above, screen))) {
                return false;
            }
        }
    }
    return true;
}

// A press at the point counts for the window when the window under the pointer belongs to
// the same top-level window (the host's page), that top-level window takes input, and nothing
// but display windows lies over the window there. A message box, a dialog or another
// program's window over it, a modal dialog of the host, or a host object over it keeps the
// press; display windows over it do not (each with a subroutine runs its own).
bool PointerReaches(HWND window, POINT screen) {
    const HWND under = WindowFromPoint(screen);
    const HWND root = GetAncestor(window, GA_ROOT);
    return under != nullptr && root != nullptr && GetAncestor(under, GA_ROOT) == root &&
           IsWindowEnabled(root) && OnlyDisplaysOver(window, screen);
}

// The layout of the window's last paint, when it has one of the text it shows now.
const KeptMarkup* KeptOf(HWND window) {
    const DisplayRecord* record = FindRecord(window);
    if (record == nullptr || record->attachment == nullptr) {
        return nullptr;
    }
    const KeptMarkup& kept = static_cast<WindowParts&>(*record->attachment).kept;
    return kept.Holds(record->text) ? &kept : nullptr;
}

// The name written in the tag of the link whose words or picture the last paint placed at the
// point (client coordinates); empty where there is none.
TextView LinkNameAt(HWND window, POINT point) {
    const KeptMarkup* kept = KeptOf(window);
    const layout::Placement* placement = kept != nullptr ? kept->placement() : nullptr;
    if (placement == nullptr) {
        return {};
    }
    const markup::ParsedMarkup& parsed = *kept->markup();
    const markup::LinkNumber link = layout::LinkAt(parsed, *placement, point.x, point.y);
    return link != 0 ? TextView(parsed.links[link - 1]) : TextView();
}

// A press at the point (client coordinates) where the press itself happened: over a link it
// runs the link's subroutine in place of the window's.
void Press(HWND window, bool reaches, POINT point) {
    if (registry != nullptr) {
        registry->Press(IdOf(window), reaches, environment, LinkNameAt(window, point));
    }
}

// The links of `parsed` whose subroutine can run, in text order, where `placement` (if any)
// put them.
std::vector<AccessibleLink> AccessibleLinks(const markup::ParsedMarkup& parsed,
                                            const layout::Placement* placement) {
    std::vector<AccessibleLink> links(parsed.links.size());
    size_t count = 0;
    for (markup::LinkNumber link = 1; link <= parsed.links.size(); ++link) {
        if (IsRunnableName(parsed.links[link - 1], environment)) {
            AccessibleLink& child = links[count++];
            child.name = markup::LinkWords(parsed, link);
            if (placement != nullptr) {
                child.bounds = layout::LinkBounds(parsed, *placement, link);
            }
        }
    }
    links.erase(links.begin() + static_cast<ptrdiff_t>(count), links.end());
    return links;
}

// The window's links, where its last paint placed them; a window not painted yet (on a
// hidden page, say) has them too, nowhere on the screen yet.
std::vector<AccessibleLink> AccessibleLinksOf(HWND window) {
    if (const KeptMarkup* kept = KeptOf(window)) {
        return AccessibleLinks(*kept->markup(), kept->placement());
    }
    const DisplayRecord* record = FindRecord(window);
    return record != nullptr ? AccessibleLinks(markup::ParseMarkup(record->text), nullptr)
                             : std::vector<AccessibleLink>();
}

// A screen reader asking for the client area of a window with links gets an object whose
// children are the links; any other window, or request, gets the system's.
LRESULT GetDisplayObject(const frame::SubclassMessage& message) {
    if (static_cast<LONG>(message.lParam) == OBJID_CLIENT) {
        std::vector<AccessibleLink> links = AccessibleLinksOf(message.window);
        if (!links.empty()) {
            if (const LRESULT object =
                    AnswerLinkObject(message.window, message.wParam, std::move(links))) {
                return object;
            }
        }
    }
    return message.Forward();
}

// Over a link whose subroutine can run, the pointer is the hand; elsewhere the control's own.
LRESULT SetDisplayCursor(const frame::SubclassMessage& message) {
    POINT point{};
    if (reinterpret_cast<HWND>(message.wParam) == message.window &&
        LOWORD(message.lParam) == HTCLIENT && GetCursorPos(&point) &&
        ScreenToClient(message.window, &point) &&
        IsRunnableName(LinkNameAt(message.window, point), environment)) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    return message.Forward();
}

void Release(HWND window) {
    if (registry != nullptr) {
        registry->Release(IdOf(window));
    }
}

bool ButtonDown() {
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

void PollClick(HWND window) {
    POINT screen{};
    POINT local{};
    RECT client{};
    bool inside = false;
    if (GetCursorPos(&screen) && GetClientRect(window, &client)) {
        local = screen;
        inside = ScreenToClient(window, &local) &&
                 PointerInside(local.x, local.y, client.right, client.bottom);
    }
    if (inside && ButtonDown()) {
        Press(window, PointerReaches(window, screen), local);
    } else {
        Release(window);
    }
}

LRESULT DisplayProc(const frame::SubclassMessage& message) {
    switch (message.message) {
    case WM_PAINT:
        return PaintDisplay(message.window);
    case WM_PRINTCLIENT:
        return PrintDisplay(message.window, reinterpret_cast<HDC>(message.wParam));
    case WM_ERASEBKGND:
        return EraseDisplay(message);
    case WM_TIMER:
        if (message.wParam == kClickTimer) {
            PollClick(message.window);
        }
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_SETTEXT:
        // Only the text is stored: the control would draw it at once over the window.
        return frame::DefWindowProcW(message.window, message.message, message.wParam,
                                     message.lParam);
    case WM_LBUTTONDOWN:
        // The same latch as the poll: a press seen here and still held at the next tick
        // runs the subroutine once. The message holds the point of the press itself.
        Press(message.window, true,
              POINT{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)});
        return 0;
    case WM_SETCURSOR:
        return SetDisplayCursor(message);
    case WM_GETOBJECT:
        return GetDisplayObject(message);
    case WM_LBUTTONUP:
        Release(message.window);
        return message.Forward();
    case WM_NCDESTROY:
        // The record goes first; the control and earlier subclassers then do their teardown.
        if (registry != nullptr) {
            registry->Forget(IdOf(message.window));
        }
        return message.Forward();
    default:
        return message.Forward();
    }
}

// Screen readers read the window's text: what it shows, without the markup.
void SetPlainText(HWND window, TextView text) {
    const Text plain = markup::PlainText(markup::ParseMarkup(text));
    frame::CallHost(&SetWindowTextW, window, plain.c_str());
}

} // namespace

HWND CreateDisplayWindow(HWND parent, const DisplayPlace& place, TextView text,
                         const DisplayLook& look) {
    const HWND window = frame::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_NOTIFY, place.x,
                                               place.y, place.width, place.height, parent, nullptr,
                                               GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    // Shown under a held button (by the subroutine that press ran, say): that press does not
    // count for it.
    DisplayRecord& record = Registry().Add(IdOf(window), place, text, look, ButtonDown());
    // Neither the subclass nor the timer sends a message: the record reference is still good.
    record.attachment = std::make_unique<WindowParts>(window);
    // Set while the window is hidden, where the control draws nothing of its own for it.
    SetPlainText(window, text);
    frame::ShowWindow(window, SW_SHOW);
    frame::UpdateWindow(window);
    // The thread's pending paint work, done now; other messages stay queued.
    MSG message;
    for (int i = 0; i < kPendingPaintsDispatched &&
                    frame::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
         ++i) {
        // Any window of the thread: the host's procedures run in the host's state.
        TranslateMessage(&message);
        frame::DispatchMessageW(&message);
    }
    if (IsDisplayWindow(window)) {
        InvalidateRect(window, nullptr, TRUE);
        frame::UpdateWindow(window);
    }
    return window;
}

bool DestroyDisplayWindow(HWND window) {
    return registry != nullptr && registry->Destroy(IdOf(window), environment);
}

HWND FindDisplayAt(const DisplayPlace& place) {
    return registry != nullptr ? WindowOf(registry->FindAt(place)) : nullptr;
}

bool IsDisplayWindow(HWND window) {
    return FindRecord(window) != nullptr;
}

bool SetDisplayText(HWND window, TextView text) {
    if (registry == nullptr || !registry->SetText(IdOf(window), text)) {
        return false;
    }
    DisplayRecord* record = FindRecord(window);
    if (record->attachment != nullptr) {
        static_cast<WindowParts&>(*record->attachment).textChanged = true;
    }
    const bool transparent = record->look.transparent;
    SetPlainText(window, text);
    if (transparent) {
        // Its old text lies on the page beneath it, which only the parent can draw anew, also
        // when it clips its children: out of the way for that paint, then back.
        frame::ShowWindow(window, SW_HIDE);
        frame::UpdateWindow(GetParent(window));
        frame::ShowWindow(window, SW_SHOWNA);
        frame::UpdateWindow(window);
    } else {
        // The paint covers the whole window: nothing is erased first.
        InvalidateRect(window, nullptr, FALSE);
        frame::UpdateWindow(window);
    }
    // What screen readers hold of its links is old: they ask again.
    frame::CallHost(&NotifyWinEvent, EVENT_OBJECT_REORDER, window, OBJID_CLIENT, CHILDID_SELF);
    return true;
}

bool SetDisplayOnClick(HWND window, TextView subroutine) {
    return registry != nullptr && registry->SetOnClick(IdOf(window), subroutine, environment);
}

void RunClickOf(HWND window) {
    if (registry != nullptr) {
        registry->Click(IdOf(window), environment);
    }
}

HWND LastWindow() noexcept {
    return registry != nullptr ? WindowOf(registry->LastWindow()) : nullptr;
}

Text LastText() {
    return registry != nullptr ? registry->LastText() : Text();
}

void SetLastText(TextView text) {
    Registry().SetLastText(text);
}

void UnloadDisplay() noexcept {
    frame::Guarded(0, [] {
        if (registry != nullptr) {
            registry->DestroyAll(environment);
        }
        ReleaseLinkObjects();
        UnregisterDisplayClass();
        ReleaseImageCache();
        delete std::exchange(registry, nullptr);
        delete std::exchange(scratch, nullptr);
        return 0;
    });
}

} // namespace rivelle
