#include "screenshot/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/display.h"
#include "screenshot/pixel_formats.h"
#include "screenshot/screenshot_writer.h"

namespace {

// The frame is asked for once, after the row buffer is had, at the vertical
// blank; every row is read from that one answer.
bool write_rows(png_structp png, png_bytep row, frame_query query) {
    void* start = nullptr;
    int width = 0;
    int format = -1;
    if (query(&start, &width, &format, PSP_DISPLAY_SETBUF_NEXTFRAME) < 0) return false;
    bool known = format >= 0 && format < known_formats;
    // A frame we could not read safely is no frame.
    if (known && (!start || width < picture_width)) return false;
    for (int y = 0; y < picture_height; ++y) {
        convert_row(start, width, format, y, row);
        png_write_row(png, row);
    }
    return true;
}

// Everything between png_init_io and png_write_end. libpng's errors land at
// the setjmp; row is volatile because it changes after it.
bool write_image(png_structp png, png_infop info, FILE* file, frame_query query) {
    png_bytep volatile row = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::free(row);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture_width, picture_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The capture holds up the game's pass. zlib's fastest level and one row
    // filter, instead of libpng trying five on every row, write the same
    // pixels in about a quarter of the time, into a file a third larger.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    row = static_cast<png_bytep>(std::malloc(row_bytes));
    if (!row) return false;
    bool written = write_rows(png, row, query);
    std::free(row);
    row = nullptr;
    if (!written) return false;
    png_write_end(png, info);
    return true;
}

bool write_png(FILE* file, frame_query query) {
    // libpng 1.6 refuses a structure asked for as "1.2.8"; name the libpng we build against.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    bool written = write_image(png, info, file, query);
    png_destroy_write_struct(&png, &info);
    return written;
}

int shown_frame(void** start, int* width, int* format, int sync) {
    sceDisplayWaitVblankStart();
    return sceDisplayGetFrameBuf(start, width, format, sync);
}

}  // namespace

namespace {
std::string failure;

shot_result failed(const std::string& why) {
    failure = why;
    return shot_result::failed;
}

// A link is there even when what it names is not.
bool there(const char* file) {
    struct stat st;
    return lstat(file, &st) == 0;
}

// The whole picture takes the name, never over a file there: a hard link
// fails on a name taken; where there are none (FAT, the page's files,
// Windows) a look, then a rename, which on Windows never replaces either.
shot_result publish(const std::string& temporary, const char* file_name) {
    if (link(temporary.c_str(), file_name) == 0) {
        unlink(temporary.c_str());
        return shot_result::written;
    }
    if (there(file_name)) {
        unlink(temporary.c_str());
        return shot_result::name_taken;
    }
    if (std::rename(temporary.c_str(), file_name) == 0) return shot_result::written;
    const int error = errno;
    unlink(temporary.c_str());
    // Windows says a name taken as EACCES as often as EEXIST.
    if (there(file_name)) return shot_result::name_taken;
    return failed(std::strerror(error));
}
}  // namespace

std::string screenshot_temporary_name(const char* file_name) {
    // Beside the picture, so that the rename stays on its medium; short, so
    // that a name at the system's limit still has one; the process's own.
    const std::string name = file_name;
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    return folder + ".screenshot-" + std::to_string(getpid()) + ".partial";
}

const std::string& screenshot_failure() { return failure; }

shot_result write_screenshot(const char* file_name, frame_query query) {
    failure.clear();
    // A name taken is passed over before a byte is written.
    if (there(file_name)) return shot_result::name_taken;
    // Written under a name of its own beside it, then renamed: no half
    // picture ever stands under a screenshot's name, even if the game is
    // killed as it writes. Created here or not at all: a link is never
    // written through.
    const std::string temporary = screenshot_temporary_name(file_name);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left by a run killed as it wrote.
        unlink(temporary.c_str());
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) return failed(std::strerror(errno));
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        return failed(std::strerror(error));
    }
    errno = 0;
    bool written = write_png(file, query);
    int error = errno;
    // A full medium often shows only when stdio hands over its last buffer.
    if (std::fflush(file) != 0 || std::ferror(file)) {
        if (written || !error) error = errno;
        written = false;
    }
    if (std::fclose(file) != 0) {
        if (written) error = errno;
        written = false;
    }
    // Half a picture is worse than none.
    if (!written) {
        unlink(temporary.c_str());
        return failed(error ? std::strerror(error) : "no frame shown to capture");
    }
    return publish(temporary, file_name);
}

shot_result screenshot(const char* file_name) { return write_screenshot(file_name, shown_frame); }
