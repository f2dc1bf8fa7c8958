// The C++ library's throw helpers (std::__throw_*), given here in place of its own.
//
// The library's versions build std::logic_error and its relatives, whose message strings pull
// both of the library's string implementations and their locale support into every DLL that
// uses a vector or a string: about 86 KB of each DLL. Every entry point catches everything
// (frame::Guarded), and nothing in the plug-ins catches these particular types, so the errors
// that carry a message throw one small type instead. The types without a message, which code
// may catch by type (std::bad_alloc above all), are thrown as themselves.
//
// The library's messages are left out: nothing asks an error what it was (the entry points
// only fail), and the texts each check passes, a few hundred bytes of them, would otherwise
// stay in the DLL.
//
// All of the library's helpers are defined here: were one missing, the linker would take the
// library's file for it and find the others twice.
#include <bits/functexcept.h> // the declarations these definitions must match
#include <exception>
#include <new>
#include <typeinfo>

namespace frame {
namespace {

// What the library's checks throw inside a plug-in: out-of-range access, too long a string,
// and the like.
class LibraryError final : public std::exception {
public:
    const char* what() const noexcept override { return "C++ library error"; }
};

[[noreturn]] void ThrowLibraryError() {
    throw LibraryError();
}

} // namespace
} // namespace frame

namespace std {

void __throw_bad_exception() {
    throw std::bad_exception();
}
void __throw_bad_alloc() {
    throw std::bad_alloc();
}
void __throw_bad_array_new_length() {
    throw std::bad_array_new_length();
}
void __throw_bad_cast() {
    throw std::bad_cast();
}
void __throw_bad_typeid() {
    throw std::bad_typeid();
}
void __throw_logic_error(const char*) {
    frame::ThrowLibraryError();
}
void __throw_domain_error(const char*) {
    frame::ThrowLibraryError();
}
void __throw_invalid_argument(const char*) {
    frame::ThrowLibraryError();
}
void __throw_length_error(const char*) {
    frame::ThrowLibraryError();
}
void __throw_out_of_range(const char*) {
    frame::ThrowLibraryError();
}
void __throw_out_of_range_fmt(const char*, ...) {
    frame::ThrowLibraryError();
}
void __throw_runtime_error(const char*) {
    frame::ThrowLibraryError();
}
void __throw_range_error(const char*) {
    frame::ThrowLibraryError();
}
void __throw_overflow_error(const char*) {
    frame::ThrowLibraryError();
}
void __throw_underflow_error(const char*) {
    frame::ThrowLibraryError();
}

} // namespace std
