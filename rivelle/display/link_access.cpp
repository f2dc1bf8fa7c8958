// The accessible object of a display window with links: the links are its simple children
// (child ids 1 to n, in text order), and whatever concerns the client area itself goes to
// the system's object for it. The accessibility library is loaded from the system directory
// at the first request, never at load: most hosts never meet a screen reader.
#include "rivelle/display/link_access.h"

#include "frame/ole.h"
#include "frame/window.h"

#include <oleacc.h>

#include <new>
#include <utility>

namespace rivelle {
namespace {

using CreateStandardFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using ResultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, IUnknown*);
using AllocateStringFn = BSTR(WINAPI*)(const OLECHAR*);

// What the objects need of the system, loaded together and kept while any object lives.
struct Library {
    frame::unique_hmodule accessibility;
    frame::unique_hmodule automation;
    CreateStandardFn createStandard = nullptr;
    ResultFromObjectFn resultFromObject = nullptr;
    AllocateStringFn allocateString = nullptr;
};
constinit Library* library = nullptr;

bool LoadLibraries() noexcept {
    if (library != nullptr) {
        return true;
    }
    auto* loaded = new (std::nothrow) Library;
    if (loaded == nullptr) {
        return false;
    }
    loaded->accessibility.reset(frame::LoadSystemLibrary(L"oleacc.dll"));
    loaded->automation.reset(frame::LoadSystemLibrary(L"oleaut32.dll"));
    if (loaded->accessibility && loaded->automation) {
        loaded->createStandard = frame::FindFunction<CreateStandardFn>(loaded->accessibility.get(),
                                                                       "CreateStdAccessibleObject");
        loaded->resultFromObject = frame::FindFunction<ResultFromObjectFn>(
            loaded->accessibility.get(), "LresultFromObject");
        loaded->allocateString =
            frame::FindFunction<AllocateStringFn>(loaded->automation.get(), "SysAllocString");
    }
    if (loaded->createStandard == nullptr || loaded->resultFromObject == nullptr ||
        loaded->allocateString == nullptr) {
        delete loaded;
        return false;
    }
    library = loaded;
    return true;
}

VARIANT Number(LONG value) {
    VARIANT variant{};
    variant.vt = VT_I4;
    variant.lVal = value;
    return variant;
}

// A COM object is deleted by its own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class LinkObject final : public IAccessible {
public:
    LinkObject(HWND window, IAccessible* standard, std::vector<AccessibleLink>&& links) noexcept
        : window_(window), standard_(standard), links_(std::move(links)) {
        next_ = first;
        if (next_ != nullptr) {
            next_->previous_ = this;
        }
        first = this;
    }
    LinkObject(const LinkObject&) = delete;
    LinkObject& operator=(const LinkObject&) = delete;

    // Every object still alive, for the unload.
    static inline constinit LinkObject* first = nullptr;
    LinkObject* next() const noexcept { return next_; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch: the properties are read through IAccessible only.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible: the client area itself, and what is not about one child.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = Count();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        // A link is a simple element: it has no object of its own.
        return ChildOf(child) > 0 ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        return standard_->get_accFocus(focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

    // IAccessible: the client area's answer, or the link's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) {
            return E_POINTER;
        }
        const long k = ChildOf(child);
        if (k == 0) {
            return standard_->get_accName(child, name);
        }
        *name = nullptr;
        if (k < 0) {
            return E_INVALIDARG;
        }
        *name = library->allocateString(links_[k - 1].name.c_str());
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* text) override {
        return TextOf(child, text, &IAccessible::get_accValue);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return TextOf(child, text, &IAccessible::get_accDescription);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override {
        return TextOf(child, text, &IAccessible::get_accHelp);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return TextOf(child, text, &IAccessible::get_accKeyboardShortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override {
        return TextOf(child, text, &IAccessible::get_accDefaultAction);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        const long k = ChildOf(child);
        if (k == 0) {
            return standard_->get_accHelpTopic(file, child, topic);
        }
        return k > 0 ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return Property(child, role, &IAccessible::get_accRole, ROLE_SYSTEM_LINK);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        // Not on the screen (yet): a window not painted, a link of only pictures not found.
        const long k = ChildOf(child);
        const bool placed = k <= 0 || links_[k - 1].bounds.left < links_[k - 1].bounds.right;
        return Property(child, state, &IAccessible::get_accState,
                        STATE_SYSTEM_LINKED | (placed ? 0 : STATE_SYSTEM_INVISIBLE));
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        const long k = ChildOf(child);
        if (k == 0) {
            return standard_->accSelect(flags, child);
        }
        return k > 0 ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const long k = ChildOf(child);
        if (k == 0) {
            return standard_->accDoDefaultAction(child);
        }
        return k > 0 ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
            return E_POINTER;
        }
        const long k = ChildOf(child);
        if (k <= 0) {
            return k == 0 ? standard_->accLocation(left, top, width, height, child) : E_INVALIDARG;
        }
        const layout::Rect& placed = links_[k - 1].bounds;
        RECT bounds{placed.left, placed.top, placed.right, placed.bottom};
        MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&bounds), 2);
        *left = bounds.left;
        *top = bounds.top;
        *width = bounds.right - bounds.left;
        *height = bounds.bottom - bounds.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr) {
            return E_POINTER;
        }
        const long k = ChildOf(start);
        long to = 0;
        if (k == 0 && (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD)) {
            to = direction == NAVDIR_FIRSTCHILD ? 1 : Count();
        } else if (k == 0) {
            return standard_->accNavigate(direction, start, end);
        } else if (k < 0) {
            return E_INVALIDARG;
        } else if (direction == NAVDIR_NEXT) {
            to = k + 1;
        } else if (direction == NAVDIR_PREVIOUS) {
            to = k - 1;
        }
        if (to < 1 || to > Count()) {
            end->vt = VT_EMPTY;
            return S_FALSE;
        }
        *end = Number(to);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* found) override {
        if (found == nullptr) {
            return E_POINTER;
        }
        // Where the rectangles of two links overlap (one of several lines), the later one's.
        POINT point{x, y};
        long at = 0;
        if (ScreenToClient(window_, &point)) {
            for (long k = 1; k <= Count(); ++k) {
                const layout::Rect& bounds = links_[k - 1].bounds;
                if (bounds.left <= point.x && point.x < bounds.right && bounds.top <= point.y &&
                    point.y < bounds.bottom) {
                    at = k;
                }
            }
        }
        if (at == 0) {
            return standard_->accHitTest(x, y, found);
        }
        *found = Number(at);
        return S_OK;
    }

private:
    ~LinkObject() {
        standard_->Release();
        (previous_ != nullptr ? previous_->next_ : first) = next_;
        if (next_ != nullptr) {
            next_->previous_ = previous_;
        }
    }

    long Count() const noexcept { return static_cast<long>(links_.size()); }

    // 0 for the client area itself, 1 to n for a link, -1 for anything else.
    long ChildOf(const VARIANT& child) const noexcept {
        if (child.vt != VT_I4) {
            return -1;
        }
        if (child.lVal == CHILDID_SELF) {
            return 0;
        }
        return child.lVal > 0 && child.lVal <= Count() ? child.lVal : -1;
    }

    // A text a link does not have: empty.
    HRESULT TextOf(const VARIANT& child, BSTR* text,
                   HRESULT (STDMETHODCALLTYPE IAccessible::*own)(VARIANT, BSTR*)) noexcept {
        if (text == nullptr) {
            return E_POINTER;
        }
        const long k = ChildOf(child);
        if (k == 0) {
            return (standard_->*own)(child, text);
        }
        *text = nullptr;
        return k > 0 ? S_FALSE : E_INVALIDARG;
    }

    // A number every link has the same of.
    HRESULT Property(const VARIANT& child, VARIANT* value,
                     HRESULT (STDMETHODCALLTYPE IAccessible::*own)(VARIANT, VARIANT*),
                     LONG linkValue) noexcept {
        if (value == nullptr) {
            return E_POINTER;
        }
        const long k = ChildOf(child);
        if (k == 0) {
            return (standard_->*own)(child, value);
        }
        if (k < 0) {
            value->vt = VT_EMPTY;
            return E_INVALIDARG;
        }
        *value = Number(linkValue);
        return S_OK;
    }

    LONG references_ = 1;
    HWND window_;
    IAccessible* standard_;
    const std::vector<AccessibleLink> links_;
    LinkObject* previous_ = nullptr;
    LinkObject* next_ = nullptr;
};
#pragma GCC diagnostic pop

} // namespace

LRESULT AnswerLinkObject(HWND window, WPARAM flags, std::vector<AccessibleLink>&& links) noexcept {
    // The object is handed over through COM: the thread needs it, as for the other parts
    // that use it (started once, undone at unload).
    frame::StartOle();
    if (!LoadLibraries()) {
        return 0;
    }
    IAccessible* standard = nullptr;
    if (FAILED(library->createStandard(window, OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&standard))) ||
        standard == nullptr) {
        return 0;
    }
    auto* object = new (std::nothrow) LinkObject(window, standard, std::move(links));
    if (object == nullptr) {
        standard->Release();
        return 0;
    }
    // The result holds its own reference; ours goes.
    const LRESULT result = library->resultFromObject(__uuidof(IAccessible), flags, object);
    object->Release();
    return result > 0 ? result : 0;
}

void ReleaseLinkObjects() noexcept {
    for (LinkObject* object = LinkObject::first; object != nullptr;) {
        LinkObject* const next = object->next();
        // Drops the references that callers in other processes hold through COM (which may
        // delete the object).
        CoDisconnectObject(object, 0);
        object = next;
    }
    // An object a caller of this process still holds keeps the libraries it calls into.
    if (LinkObject::first == nullptr) {
        delete library;
        library = nullptr;
    }
}

} // namespace rivelle
