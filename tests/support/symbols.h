// Functions of a library opened at run time, for tests that need more of it
// than the build links.
#pragma once
#include <dlfcn.h>

namespace test_support {

template <typename F>
bool find_symbol(void* lib, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
}

}  // namespace test_support
