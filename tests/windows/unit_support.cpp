// The unit suite's folder helpers on Windows, in place of the POSIX ones of
// tests/support/run_program.cpp: the same folders and sandboxes, with no
// program to run (the tests that run one are left out of the Windows suite).
// The file and picture readers are tests/support/test_files.cpp's, as on Linux.
#include <fcntl.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "tests/support/run_program.h"

namespace fs = std::filesystem;

namespace {
// Files in binary mode, as the program's own entry has them: the traces and
// pictures the tests read back have the Linux edition's bytes.
const bool binary_files = [] {
    *__p__fmode() = _O_BINARY;
    return true;
}();
}  // namespace

namespace test_support {

bool file_exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

void remove_tree(const std::string& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::vector<std::string> list_tree(const std::string& root) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        found.push_back(fs::relative(it->path(), root).generic_string());
    std::sort(found.begin(), found.end());
    return found;
}

// Windows lets no ordinary account make links: the sandbox gets a copy of the data.
std::string make_temp_dir() {
    static std::mt19937_64 names{std::random_device{}()};
    for (int tries = 0; tries < 100; ++tries) {
        fs::path dir = fs::temp_directory_path() / ("pellorix-test-" + std::to_string(names() % 1000000000));
        std::error_code error;
        if (fs::create_directory(dir, error)) return dir.generic_string();
    }
    throw std::runtime_error("no fresh temporary folder");
}

std::string make_sandbox() {
    std::string dir = make_temp_dir();
    fs::copy(fs::path(PELLORIX_SOURCE_DIR) / "data", fs::path(dir) / "data", fs::copy_options::recursive);
    return dir;
}

std::string make_open_sandbox() { return make_sandbox(); }

}  // namespace test_support
