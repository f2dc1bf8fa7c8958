#include "standin_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace standin {
namespace {

Host* current = nullptr; // callbacks carry no context: one host drives one plug-in at a time

constexpr wchar_t kMainWindowClass[] = L"StandInHostMainWindow";

int mainWindowPaints = 0;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ++mainWindowPaints;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterMainWindowClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kMainWindowClass;
    RegisterClassExW(&wc); // a second registration fails harmlessly
}

} // namespace

HostText NewHostText(const std::wstring& text) {
    const int length =
        text.empty() ? 0
                     : WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    auto* block = static_cast<HostText>(
        GlobalAlloc(frame::boundary::kHostTextBlockFlags, static_cast<SIZE_T>(length) + 1));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    if (length > 0) {
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), block, length,
                            nullptr, nullptr);
    }
    return block;
}

std::wstring ReadHostText(const char* text) {
    const int bytes = static_cast<int>(std::strlen(text));
    if (bytes == 0) {
        return {};
    }
    const int units = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
    std::wstring out(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, bytes, out.data(), units);
    return out;
}

bool IsHostTextBlock(const char* text) {
    if (text == nullptr || GlobalHandle(text) != static_cast<HGLOBAL>(const_cast<char*>(text))) {
        return false;
    }
    const SIZE_T size = GlobalSize(const_cast<char*>(text));
    return size >= 1 && std::memchr(text, 0, size) != nullptr;
}

// ---- ParamBlock ----

ParamBlock::ParamBlock(std::initializer_list<std::optional<std::wstring>> slots)
    : ParamBlock(std::vector<std::optional<std::wstring>>(slots)) {}

ParamBlock::ParamBlock(const std::vector<std::optional<std::wstring>>& slots) {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    const size_t bytes = slots.size() * sizeof(HostText);
    const size_t readablePages = bytes == 0 ? 1 : (bytes + page - 1) / page;
    pages_ =
        VirtualAlloc(nullptr, (readablePages + 1) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (pages_ == nullptr) {
        throw std::bad_alloc();
    }
    auto* guard = static_cast<char*>(pages_) + readablePages * page;
    DWORD previous = 0;
    if (!VirtualProtect(guard, page, PAGE_NOACCESS, &previous)) {
        VirtualFree(pages_, 0, MEM_RELEASE);
        throw std::runtime_error("cannot make the guard page");
    }
    slots_ = reinterpret_cast<HostText*>(guard - bytes);
    handedOut_.reserve(slots.size());
    try {
        for (const auto& slot : slots) {
            handedOut_.push_back(slot ? NewHostText(*slot) : nullptr);
        }
    } catch (...) {
        for (HostText block : handedOut_) {
            if (block != nullptr) {
                GlobalFree(block);
            }
        }
        VirtualFree(pages_, 0, MEM_RELEASE);
        throw;
    }
    std::copy(handedOut_.begin(), handedOut_.end(), slots_);
    for (HostText block : handedOut_) {
        handedOutBytes_.emplace_back(block != nullptr ? block : "",
                                     block != nullptr ? std::strlen(block) + 1 : 0);
    }
}

ParamBlock ParamBlock::Null() {
    ParamBlock block;
    block.null_ = true;
    return block;
}

void ParamBlock::Swap(ParamBlock& other) noexcept {
    std::swap(null_, other.null_);
    std::swap(pages_, other.pages_);
    std::swap(slots_, other.slots_);
    std::swap(handedOut_, other.handedOut_);
    std::swap(handedOutBytes_, other.handedOutBytes_);
}

ParamBlock::ParamBlock(ParamBlock&& other) noexcept {
    Swap(other);
}

ParamBlock& ParamBlock::operator=(ParamBlock&& other) noexcept {
    Swap(other);
    return *this;
}

ParamBlock::~ParamBlock() {
    // Blocks in the slots now are the host's; blocks an edit replaced were either released
    // by the plug-in or left to the host, which cannot tell which, so it keeps them.
    for (size_t index = 0; index < handedOut_.size(); ++index) {
        if (slots_[index] != nullptr) {
            GlobalFree(slots_[index]);
        }
    }
    if (pages_ != nullptr) {
        VirtualFree(pages_, 0, MEM_RELEASE);
    }
}

ParamArray ParamBlock::get() {
    return null_ ? nullptr : slots_;
}

std::optional<std::wstring> ParamBlock::Slot(size_t index) const {
    const HostText slot = RawSlot(index);
    if (slot == nullptr) {
        return std::nullopt;
    }
    return ReadHostText(slot);
}

HostText ParamBlock::RawSlot(size_t index) const {
    return null_ || index >= handedOut_.size() ? nullptr : slots_[index];
}

bool ParamBlock::SlotReplaced(size_t index) const {
    return !null_ && index < handedOut_.size() && slots_[index] != handedOut_[index];
}

HostText ParamBlock::HandedOut(size_t index) const {
    return index < handedOut_.size() ? handedOut_[index] : nullptr;
}

bool ParamBlock::HandedOutReleased(size_t index) const {
    const HostText block = HandedOut(index);
    if (block == nullptr) {
        return false;
    }
    // A freed fixed block has no size any more.
    const SIZE_T size = GlobalSize(block);
    if (size == 0 || !HeapValidate(GetProcessHeap(), 0, block)) {
        return true;
    }
    const std::string& bytes = handedOutBytes_[index];
    return size < bytes.size() || std::memcmp(block, bytes.data(), bytes.size()) != 0;
}

Slots FitSlots(Slots slots, size_t count) {
    slots.resize(count);
    return slots;
}

// ---- Host ----

Host::Host() {
    if (current != nullptr) {
        throw std::logic_error("one stand-in host at a time");
    }
    current = this;
    RegisterMainWindowClass();
    mainWindow_ = CreateWindowExW(0, kMainWindowClass, L"Stand-in host",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40, 800,
                                  600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (mainWindow_ == nullptr) {
        current = nullptr;
        throw std::runtime_error("cannot create the host main window");
    }
    SetClientSize(800, 600);
    PumpMessages();
}

Host::~Host() {
    Unload();
    if (mainWindow_ != nullptr) {
        DestroyWindow(mainWindow_);
    }
    PumpMessages();
    current = nullptr;
}

std::wstring Host::BesideExecutable(const std::wstring& fileName) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path);
    dir.resize(dir.find_last_of(L"\\/") + 1);
    return dir + fileName;
}

bool Host::Load(const std::wstring& dll) {
    Unload();
    plugin_ = Plugin::Load(*this, dll);
    return plugin_ != nullptr;
}

const std::vector<RegisteredAction>& Host::Actions() const {
    static const std::vector<RegisteredAction> none;
    return plugin_ ? plugin_->Actions() : none;
}

void Host::SetClientSize(int width, int height) {
    RECT rect{0, 0, width, height};
    const DWORD style = static_cast<DWORD>(GetWindowLongW(mainWindow_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(mainWindow_, GWL_EXSTYLE));
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    SetWindowPos(mainWindow_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    // Without a window manager the size is honoured, but correct any frame difference.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const SIZE now = ClientSize();
        if (now.cx == width && now.cy == height) {
            break;
        }
        RECT window{};
        GetWindowRect(mainWindow_, &window);
        SetWindowPos(mainWindow_, nullptr, 0, 0, window.right - window.left + width - now.cx,
                     window.bottom - window.top + height - now.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();
    }
}

int Host::MainWindowPaints() const {
    return mainWindowPaints;
}

SIZE Host::ClientSize() const {
    RECT rect{};
    GetClientRect(mainWindow_, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

HWND Host::CreateChild(int x, int y, int width, int height, const wchar_t* className,
                       const wchar_t* text) {
    HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE, x, y, width, height,
                                 mainWindow_, nullptr, GetModuleHandleW(nullptr), nullptr);
    PumpMessages();
    return child;
}

void Host::PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// ---- Plugin ----

std::unique_ptr<Plugin> Plugin::Load(Host& host, const std::wstring& dll) {
    const bool bare = dll.find_first_of(L"\\/") == std::wstring::npos;
    const HMODULE module = LoadLibraryW(bare ? Host::BesideExecutable(dll).c_str() : dll.c_str());
    if (module == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<Plugin>(new Plugin(host, module));
}

Plugin::~Plugin() {
    FreeLibrary(module_);
}

Identity Plugin::Init() {
    return Init(host_.MainWindow());
}

Identity Plugin::Init(HWND window) {
    HostText title = nullptr;
    HostText developer = nullptr;
    HostText hint = nullptr;
    InitRaw(window, &title, &developer, &hint);
    Identity identity;
    if (title != nullptr) {
        identity.title = host_.TakeHostText(title);
    }
    if (developer != nullptr) {
        identity.developer = host_.TakeHostText(developer);
    }
    if (hint != nullptr) {
        identity.hint = host_.TakeHostText(hint);
    }
    return identity;
}

int32_t Plugin::InitRaw(HWND window, HostText* title, HostText* developer, HostText* hint) {
    auto init = Entry<frame::boundary::InitPlugInFn>(frame::boundary::kInitPlugIn);
    return init ? init(window, title, developer, hint) : -1;
}

int32_t Plugin::Register(Callbacks callbacks) {
    auto registerPlugIn =
        Entry<frame::boundary::RegisterPlugInFn>(frame::boundary::kRegisterPlugIn);
    if (!registerPlugIn) {
        return -1;
    }
    Plugin* const outer = host_.registering_; // a plug-in may load another meanwhile
    host_.registering_ = this;
    const int32_t result =
        registerPlugIn(callbacks.addAction ? &Host::OnAddAction : nullptr, nullptr,
                       callbacks.getVariable ? &Host::OnGetVariable : nullptr,
                       callbacks.setVariable ? &Host::OnSetVariable : nullptr);
    host_.registering_ = outer;
    return result;
}

std::optional<size_t> Plugin::ParameterCount(int32_t id) const {
    for (const RegisteredAction& action : actions_) {
        if (action.id == id) {
            return static_cast<size_t>(action.parameterCount);
        }
    }
    return std::nullopt;
}

void Plugin::CheckParameterCount(int32_t id, const ParamBlock& parameters) const {
    if (parameters.IsNull()) {
        return;
    }
    const std::optional<size_t> count = ParameterCount(id);
    if (count && parameters.size() != *count) {
        // A mistake of the test, not of the plug-in. Not an exception: this may run inside a
        // callback of the plug-in, whose entry point would swallow it.
        std::fprintf(stderr, "stand-in host: action %d takes %u parameters, not %u\n",
                     static_cast<int>(id), static_cast<unsigned>(*count),
                     static_cast<unsigned>(parameters.size()));
        std::fflush(stderr);
        std::abort();
    }
}

int32_t Plugin::Exec(int32_t id, ParamBlock& parameters) {
    CheckParameterCount(id, parameters);
    auto exec = Entry<frame::boundary::ExecActionFn>(frame::boundary::kExecAction);
    return exec ? exec(id, parameters.get()) : -1;
}

int32_t Plugin::ExecNull(int32_t id) {
    auto exec = Entry<frame::boundary::ExecActionFn>(frame::boundary::kExecAction);
    return exec ? exec(id, nullptr) : -1;
}

int32_t Plugin::Edit(int32_t id, ParamBlock& parameters) {
    CheckParameterCount(id, parameters);
    auto edit = Entry<frame::boundary::EditActionFn>(frame::boundary::kEditAction);
    return edit ? edit(id, parameters.get()) : -1;
}

int32_t Plugin::EditNull(int32_t id) {
    auto edit = Entry<frame::boundary::EditActionFn>(frame::boundary::kEditAction);
    return edit ? edit(id, nullptr) : -1;
}

int32_t Plugin::Message(int32_t code, int32_t value) {
    auto message = Entry<frame::boundary::MessageFn>(frame::boundary::kMessage);
    return message ? message(code, value) : -1;
}

bool Plugin::HasExport(const char* name) const {
    return GetProcAddress(module_, name) != nullptr;
}

int32_t Plugin::About() {
    auto about = Entry<frame::boundary::AboutFn>(frame::boundary::kAbout);
    return about ? about() : -1;
}

int32_t Plugin::RegisterScriptProcessor(bool supply) {
    auto registerProcessor = Entry<frame::boundary::RegisterScriptProcessorFn>(
        frame::boundary::kRegisterScriptProcessor);
    return registerProcessor ? registerProcessor(supply ? &Host::OnScriptLine : nullptr) : -1;
}

int32_t Plugin::RegisterInterfaceAccess(bool supply) {
    auto registerAccess = Entry<frame::boundary::RegisterInterfaceAccessFn>(
        frame::boundary::kRegisterInterfaceAccess);
    // Any non-null value will do: no plug-in calls it.
    return registerAccess
               ? registerAccess(supply ? reinterpret_cast<void*>(&Host::OnScriptLine) : nullptr)
               : -1;
}

// ---- Host ----

std::optional<std::wstring> Host::Variable(const std::wstring& name) const {
    const auto found = variables_.find(name);
    if (found == variables_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void Host::SetVariable(const std::wstring& name, const std::wstring& value) {
    variables_[name] = value;
}

void Host::Subroutine(const std::wstring& name, std::function<void()> body) {
    subroutines_[name] = std::move(body);
}

std::wstring Host::TakeHostText(HostText text) {
    if (!IsHostTextBlock(text)) {
        ++malformedBlocks_;
        return text != nullptr ? ReadHostText(text) : std::wstring();
    }
    std::wstring value = ReadHostText(text);
    GlobalFree(text); // the host owns every block it receives
    return value;
}

int32_t __stdcall Host::OnAddAction(int32_t id, HostText name, HostText hint, int32_t fourth,
                                    int32_t fifth, int32_t count) {
    RegisteredAction action{
        id, current->TakeHostText(name), current->TakeHostText(hint), fourth, fifth, count};
    if (current->registering_ != nullptr) {
        current->registering_->actions_.push_back(std::move(action));
    }
    return 0;
}

void* __stdcall Host::OnGetVariable(HostText name) {
    // The plug-in frees the name block itself after the call.
    const std::wstring key = name != nullptr ? ReadHostText(name) : std::wstring();
    current->getRequests_.push_back(key);
    const auto found = current->variables_.find(key);
    if (found == current->variables_.end()) {
        return nullptr;
    }
    return const_cast<wchar_t*>(found->second.c_str());
}

int32_t __stdcall Host::OnSetVariable(HostText name, HostText value) {
    VariableWrite write{current->TakeHostText(name), current->TakeHostText(value)};
    current->variables_[write.name] = write.value;
    current->log_.push_back(write);
    if (current->onSetVariable) {
        current->onSetVariable(write);
    }
    return 0;
}

int32_t __stdcall Host::OnScriptLine(HostText line) {
    // The plug-in frees the line block itself after the call.
    const std::wstring text = line != nullptr ? ReadHostText(line) : std::wstring();
    current->scriptLines_.push_back(text);
    const std::wstring prefix = L"GoSub \"";
    if (text.size() > prefix.size() + 1 && text.compare(0, prefix.size(), prefix) == 0 &&
        text.back() == L'"') {
        const std::wstring name = text.substr(prefix.size(), text.size() - prefix.size() - 1);
        const auto found = current->subroutines_.find(name);
        if (found != current->subroutines_.end()) {
            found->second();
        }
    }
    return 0;
}

} // namespace standin
