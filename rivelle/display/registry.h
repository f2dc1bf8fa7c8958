#pragma once
// The registry of display windows: one record per window, in creation order, keyed by the
// window's handle written as signed decimal text, with the click latch, the subroutine a
// click runs and the last window and text. Pure logic: the windows and the host come in
// through DisplayEnvironment.
//
// Host code (a subroutine, a window's destruction) may re-enter and show or destroy any
// display window, so nothing here keeps a record across a call into the environment: records
// are looked up again by their key afterwards.
#include "frame/text.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rivelle {

// A window handle as a number.
using WindowId = std::uintptr_t;

// The rectangle a display window was created with, in its parent's client coordinates.
// Recorded once; moving or resizing the window later does not change it.
struct DisplayPlace {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const DisplayPlace&, const DisplayPlace&) = default;
};

inline constexpr uint32_t kDefaultBackground = 0x00FFFFFF; // white, as a COLORREF

struct DisplayLook {
    uint32_t background = kDefaultBackground; // a COLORREF: 0x00BBGGRR
    bool transparent = false;                 // no background fill: drawn over what is there
    bool wordWrap = false;
    bool center = false;
    float lineHeight = 1.2f; // greater than 0
};

// What the window system keeps for a display window besides its record (its subclass, its
// click timer, the layout of its last paint). It goes with the record; a record goes when its
// window went, and the system took the window's procedures and timers with it, so the
// destructor removes nothing from the window.
class DisplayAttachment {
public:
    virtual ~DisplayAttachment() = default;
    // Takes this module's procedure and timer off a window that would not go (at unload).
    virtual void Detach() noexcept = 0;
};

// What the registry needs from the windows and the host.
class DisplayEnvironment {
public:
    // Whether the window still carries the display procedure: false once it is gone, also
    // when the system has given its handle to another window since.
    virtual bool IsDisplayed(WindowId window) = 0;
    // Destroys the window; its last message calls DisplayRegistry::Forget. The parent (the
    // host's window) hears of it and may show or destroy display windows meanwhile.
    virtual void Destroy(WindowId window) = 0;
    // `text` as the host reads it: converted to its code page, up to the end of the string,
    // each byte one unit; empty when it cannot be converted.
    virtual frame::Text HostBytes(frame::TextView text) = 0;
    // Runs a line through the host's script processor (nothing without one); the host may
    // show or destroy display windows before it returns.
    virtual void RunScriptLine(frame::TextView line) = 0;

protected:
    ~DisplayEnvironment() = default; // never deleted through this type
};

struct DisplayRecord {
    WindowId window = 0;
    DisplayPlace place;
    frame::Text text;
    DisplayLook look;
    frame::Text onClick;  // empty: clicks run nothing
    bool pressed = false; // latch of the click: one press runs the subroutine once
    std::unique_ptr<DisplayAttachment> attachment;
};

// What a paint shows, copied out of the record: drawing may call the host, and the host may
// destroy the record meanwhile.
struct DisplayContent {
    frame::Text text;
    DisplayLook look;
};

class DisplayRegistry {
public:
    // Records a new window, replacing the record of a window that went under the same key,
    // and makes it the last window. The reference is good until the registry changes. A window
    // shown while the button is held starts `pressed`: that press (which may have run the
    // subroutine that showed it) does not count for it.
    DisplayRecord& Add(WindowId window, const DisplayPlace& place, frame::TextView text,
                       const DisplayLook& look, bool pressed = false);

    // The record under the window's key, or null. Good until the registry changes.
    DisplayRecord* Find(WindowId window);
    // Removes the record of a window that is going, when it is that window's own.
    void Forget(WindowId window);

    // Destroys the window recorded under `window`'s key, when it is still a display window,
    // and removes its record exactly once. False when there is no such record.
    bool Destroy(WindowId window, DisplayEnvironment& env);
    // Destroys every window still recorded (their destruction may show new ones); what would
    // not go is detached. The registry is empty afterwards and the last window 0.
    void DestroyAll(DisplayEnvironment& env);

    // The window of the first record (oldest first) created at `place`, or 0.
    WindowId FindAt(const DisplayPlace& place) const;

    // Gives the record a new text, keeping everything else. False when `window` has no record.
    bool SetText(WindowId window, frame::TextView text);

    // Sets the subroutine a click runs; a name that is not runnable turns clicks off. False
    // when `window` has no record.
    bool SetOnClick(WindowId window, frame::TextView subroutine, DisplayEnvironment& env);

    // A press of the button over the window: sets the latch and, when the latch was open and
    // the press reaches the window, runs the subroutine of the link pressed (`link`, the name
    // written in its tag; empty where no link was pressed) in place of the window's own. A
    // link whose name is not runnable is no link: the window's own runs.
    void Press(WindowId window, bool reaches, DisplayEnvironment& env, frame::TextView link = {});
    // The button up or the pointer away: opens the latch again.
    void Release(WindowId window);
    // A click on a window of the display class: runs the subroutine of the record that is
    // this very window's, without the latch.
    void Click(WindowId window, DisplayEnvironment& env);

    // The record's text and look; without a record the last text with the default look.
    DisplayContent ContentOf(WindowId window);

    const std::vector<DisplayRecord>& Records() const { return records_; }
    // The most recently created window (0 before the first; not cleared when it goes).
    WindowId LastWindow() const { return lastWindow_; }
    // The markup of the most recent show request, kept even when it created no window.
    const frame::Text& LastText() const { return lastText_; }
    void SetLastText(frame::TextView text) { lastText_ = frame::Text(text); }

private:
    std::vector<DisplayRecord>::iterator FindKey(WindowId window);

    // In creation order, which is the order of every walk.
    std::vector<DisplayRecord> records_;
    WindowId lastWindow_ = 0;
    frame::Text lastText_;
};

// Whether a subroutine name can go into GoSub "name" as it is: not empty, and no quote or
// line end in the text the host reads, which may have more than the name (best fit).
bool IsRunnableName(frame::TextView name, DisplayEnvironment& env);

// Runs GoSub "name", for a runnable name.
void RunClickSubroutine(frame::TextView name, DisplayEnvironment& env);

// The poll's rule: a pointer at (x, y) of the client area from (0, 0) to (right, bottom) is
// inside when 0 <= x < right and 0 <= y < bottom: the column `right` and the row `bottom` are
// the neighbours'.
bool PointerInside(int32_t x, int32_t y, int32_t right, int32_t bottom);

} // namespace rivelle
