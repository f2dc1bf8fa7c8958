#include "tests/host/gdi_count.h"

#include <cstring>
#include <set>
#include <utility>

namespace standin {
namespace {

enum class Kind { Gdi, Gdiplus };

std::set<std::pair<Kind, const void*>> live;
size_t created = 0;

template <typename Handle>
Handle Track(Handle handle, Kind kind = Kind::Gdi) {
    if (handle != nullptr) {
        live.insert({kind, reinterpret_cast<const void*>(handle)});
        ++created;
    }
    return handle;
}

void Forget(const void* handle, Kind kind = Kind::Gdi) {
    live.erase({kind, handle});
}

// A creating function of gdi32 or user32, counted: the same signature, passed on.
template <auto Function>
struct Creator;
template <typename Handle, typename... Args, Handle(WINAPI* Function)(Args...)>
struct Creator<Function> {
    static Handle WINAPI Call(Args... args) { return Track(Function(args...)); }
};

BOOL WINAPI CountedDeleteObject(HGDIOBJ object) {
    const BOOL deleted = DeleteObject(object);
    if (deleted) {
        Forget(object);
    }
    return deleted;
}

BOOL WINAPI CountedDeleteDC(HDC dc) {
    const BOOL deleted = DeleteDC(dc);
    if (deleted) {
        Forget(dc);
    }
    return deleted;
}

int WINAPI CountedReleaseDC(HWND window, HDC dc) {
    const int released = ReleaseDC(window, dc);
    if (released) {
        Forget(dc);
    }
    return released;
}

// A region a window took belongs to the system from then on; one it refused is still the
// caller's to delete.
int WINAPI CountedSetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    const int taken = SetWindowRgn(window, region, redraw);
    if (taken != 0 && region != nullptr) {
        Forget(region);
    }
    return taken;
}

HDC WINAPI CountedBeginPaint(HWND window, PAINTSTRUCT* paint) {
    return Track(BeginPaint(window, paint));
}

BOOL WINAPI CountedEndPaint(HWND window, const PAINTSTRUCT* paint) {
    Forget(paint->hdc);
    return EndPaint(window, paint);
}

struct Patch {
    const char* library;
    const char* function;
    void* replacement;
};

template <auto Function>
void* CreatorOf() {
    return reinterpret_cast<void*>(&Creator<Function>::Call);
}

const Patch kGdiPatches[] = {
    {"gdi32.dll", "CreateBitmap", CreatorOf<&CreateBitmap>()},
    {"gdi32.dll", "CreateBrushIndirect", CreatorOf<&CreateBrushIndirect>()},
    {"gdi32.dll", "CreateCompatibleBitmap", CreatorOf<&CreateCompatibleBitmap>()},
    {"gdi32.dll", "CreateCompatibleDC", CreatorOf<&CreateCompatibleDC>()},
    {"gdi32.dll", "CreateDIBSection", CreatorOf<&CreateDIBSection>()},
    {"gdi32.dll", "CreateDIBitmap", CreatorOf<&CreateDIBitmap>()},
    {"gdi32.dll", "CreateFontIndirectW", CreatorOf<&CreateFontIndirectW>()},
    {"gdi32.dll", "CreateFontW", CreatorOf<&CreateFontW>()},
    {"gdi32.dll", "CreateHatchBrush", CreatorOf<&CreateHatchBrush>()},
    {"gdi32.dll", "CreatePatternBrush", CreatorOf<&CreatePatternBrush>()},
    {"gdi32.dll", "CreatePen", CreatorOf<&CreatePen>()},
    {"gdi32.dll", "CreateRectRgn", CreatorOf<&CreateRectRgn>()},
    {"gdi32.dll", "CreateRoundRectRgn", CreatorOf<&CreateRoundRectRgn>()},
    {"gdi32.dll", "CreateSolidBrush", CreatorOf<&CreateSolidBrush>()},
    {"gdi32.dll", "DeleteDC", reinterpret_cast<void*>(&CountedDeleteDC)},
    {"gdi32.dll", "DeleteObject", reinterpret_cast<void*>(&CountedDeleteObject)},
    {"user32.dll", "GetDC", CreatorOf<&GetDC>()},
    {"user32.dll", "GetDCEx", CreatorOf<&GetDCEx>()},
    {"user32.dll", "GetWindowDC", CreatorOf<&GetWindowDC>()},
    {"user32.dll", "ReleaseDC", reinterpret_cast<void*>(&CountedReleaseDC)},
    {"user32.dll", "BeginPaint", reinterpret_cast<void*>(&CountedBeginPaint)},
    {"user32.dll", "EndPaint", reinterpret_cast<void*>(&CountedEndPaint)},
    {"user32.dll", "SetWindowRgn", reinterpret_cast<void*>(&CountedSetWindowRgn)},
};

// GDI+ through GetProcAddress: each creating function hands its object out through its last
// parameter and returns 0 (Ok) on success; each deleting function takes the object.
using Status = int;
template <size_t Slot>
FARPROC gdiplusOriginal = nullptr;

// `Made` is what the object is deleted as: a GDI+ object, or a GDI object that GDI+ makes
// for the caller (a region's HRGN), which it deletes with DeleteObject.
template <size_t Slot, Kind Made, typename... Args>
Status WINAPI GdiplusCreator(Args... args, void** object) {
    using Fn = Status(WINAPI*)(Args..., void**);
    const Status status =
        reinterpret_cast<Fn>(reinterpret_cast<void*>(gdiplusOriginal<Slot>))(args..., object);
    if (status == 0 && object != nullptr) {
        Track(*object, Made);
    }
    return status;
}

template <size_t Slot>
Status WINAPI GdiplusDeleter(void* object) {
    using Fn = Status(WINAPI*)(void*);
    const Status status =
        reinterpret_cast<Fn>(reinterpret_cast<void*>(gdiplusOriginal<Slot>))(object);
    if (status == 0) {
        Forget(object, Kind::Gdiplus);
    }
    return status;
}

struct GdiplusRow {
    const char* name;
    FARPROC* original;
    void* replacement;
};

constexpr Kind kGp = Kind::Gdiplus;

const GdiplusRow kGdiplusRows[] = {
    {"GdipCreateFromHDC", &gdiplusOriginal<0>,
     reinterpret_cast<void*>(&GdiplusCreator<0, kGp, HDC>)},
    {"GdipCreatePen1", &gdiplusOriginal<1>,
     reinterpret_cast<void*>(&GdiplusCreator<1, kGp, DWORD, float, int>)},
    {"GdipCreatePath", &gdiplusOriginal<2>, reinterpret_cast<void*>(&GdiplusCreator<2, kGp, int>)},
    {"GdipCreateRegionPath", &gdiplusOriginal<3>,
     reinterpret_cast<void*>(&GdiplusCreator<3, kGp, void*>)},
    {"GdipCreateSolidFill", &gdiplusOriginal<4>,
     reinterpret_cast<void*>(&GdiplusCreator<4, kGp, DWORD>)},
    {"GdipDeleteGraphics", &gdiplusOriginal<5>, reinterpret_cast<void*>(&GdiplusDeleter<5>)},
    {"GdipDeletePen", &gdiplusOriginal<6>, reinterpret_cast<void*>(&GdiplusDeleter<6>)},
    {"GdipDeletePath", &gdiplusOriginal<7>, reinterpret_cast<void*>(&GdiplusDeleter<7>)},
    {"GdipDeleteRegion", &gdiplusOriginal<8>, reinterpret_cast<void*>(&GdiplusDeleter<8>)},
    {"GdipDeleteBrush", &gdiplusOriginal<9>, reinterpret_cast<void*>(&GdiplusDeleter<9>)},
    {"GdipGetRegionHRgn", &gdiplusOriginal<10>,
     reinterpret_cast<void*>(&GdiplusCreator<10, Kind::Gdi, void*, void*>)},
};

FARPROC WINAPI CountedGetProcAddress(HMODULE module, LPCSTR name) {
    const FARPROC found = GetProcAddress(module, name);
    // An ordinal is not a name.
    if (found == nullptr || reinterpret_cast<uintptr_t>(name) <= 0xFFFF) {
        return found;
    }
    for (const GdiplusRow& row : kGdiplusRows) {
        if (std::strcmp(row.name, name) == 0) {
            *row.original = found;
            return reinterpret_cast<FARPROC>(row.replacement);
        }
    }
    return found;
}

} // namespace

GdiObjectCount::GdiObjectCount(HMODULE module) {
    live.clear();
    created = 0;
    for (const Patch& patch : kGdiPatches) {
        patches_.push_back(std::make_unique<ImportPatch>(module, patch.library, patch.function,
                                                         patch.replacement));
    }
    patches_.push_back(std::make_unique<ImportPatch>(
        module, "kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(&CountedGetProcAddress)));
}

GdiObjectCount::~GdiObjectCount() = default;

bool GdiObjectCount::Active() const {
    for (const auto& patch : patches_) {
        if (patch->Active()) {
            return true;
        }
    }
    return false;
}

size_t GdiObjectCount::Live() const {
    return live.size();
}

size_t GdiObjectCount::Created() const {
    return created;
}

} // namespace standin
