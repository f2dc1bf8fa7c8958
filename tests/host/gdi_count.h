#pragma once
// Counts the GDI objects one DLL creates and deletes itself, and the GDI+ objects of a DLL
// that looks GDI+ up at run time, by pointing its imports (and the GDI+ functions its
// GetProcAddress hands out, and the regions GDI+ makes for it) at stand-ins that pass every
// call on to the system; a region a window took is the system's from then on. Wine cannot
// count a process's GDI objects (GetGuiResources gives 0), so this is how a test sees an
// object left behind per paint long before the handle table runs out.
//
// One count at a time; start it after the DLL is loaded and end it before the DLL goes.
#include "tests/host/import_patch.h"

#include <windows.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace standin {

class GdiObjectCount {
public:
    explicit GdiObjectCount(HMODULE module);
    ~GdiObjectCount();
    GdiObjectCount(const GdiObjectCount&) = delete;
    GdiObjectCount& operator=(const GdiObjectCount&) = delete;

    // The DLL imports a function that deletes GDI objects (or GetProcAddress): there is
    // something to count.
    bool Active() const;
    // Objects the DLL created and has not deleted (or released) since the count began.
    size_t Live() const;
    // Objects the DLL created since the count began.
    size_t Created() const;

private:
    std::vector<std::unique_ptr<ImportPatch>> patches_;
};

} // namespace standin
