// Replaces the C++ runtime's verbose terminate handler. Nothing may terminate inside the
// host (every entry point catches everything), and the default handler would pull the
// symbol demangler and a printf implementation into every DLL.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
} // namespace __gnu_cxx
