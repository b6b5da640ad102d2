#include "screenshot/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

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

shot_result write_screenshot(const char* file_name, frame_query query) {
    // Created here or not at all: an earlier picture, or a link, is never written through.
    int fd = open(file_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? shot_result::name_taken : shot_result::failed;
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        std::remove(file_name);
        return shot_result::failed;
    }
    bool written = write_png(file, query);
    // A full medium often shows only when stdio hands over its last buffer.
    if (std::fflush(file) != 0 || std::ferror(file)) written = false;
    if (std::fclose(file) != 0) written = false;
    // Half a picture is worse than none.
    if (!written) std::remove(file_name);
    return written ? shot_result::written : shot_result::failed;
}

shot_result screenshot(const char* file_name) { return write_screenshot(file_name, shown_frame); }
