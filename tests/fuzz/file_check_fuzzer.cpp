// libFuzzer target: any bytes as a data file, judged as a picture and as a
// sound by what tells why it failed, and its size read from its header. Each
// says one of its few reasons, reads no byte outside the file, and never
// more than its headers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/host/file_check.h"

namespace {
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "file check fuzzer: %s\n", what);
    std::abort();
}

bool one_of(const std::string& reason, std::initializer_list<const char*> reasons) {
    for (const char* r : reasons)
        if (reason == r) return true;
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/file_check_fuzzer." + std::to_string(getpid());
    }();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) broken("can't write the file to judge");
    if (size && std::fwrite(data, 1, size, file) != size) broken("can't write the file to judge");
    std::fclose(file);
    const std::string picture = file_fault(path, FileKind::picture);
    const std::string sound = file_fault(path, FileKind::sound);
    const std::string too_large = picture_file_size_fault(path);
    unlink(path.c_str());
    if (!one_of(picture, {"", "empty file", "file cut short", "not a picture"})) broken(picture.c_str());
    if (!one_of(sound, {"", "empty file", "file cut short", "not a sound"})) broken(sound.c_str());
    if (!too_large.empty() && too_large.rfind("too large: ", 0) != 0) broken(too_large.c_str());
    if (size == 0 && picture != "empty file") broken("an empty file not said empty");
    const std::string shown = printable(std::string(reinterpret_cast<const char*>(data), size));
    for (char c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) broken("a control byte left in what is shown");
    return 0;
}
