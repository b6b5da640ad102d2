// A screenshot of a busy frame beside libpng writing the same rows, already
// converted, with the same calls, and zlib compressing the same bytes.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "bench/bench.h"
#include "game/partie.h"
#include "game/resources.h"
#include "platform/console/display.h"
#include "screenshot/pixel_formats.h"
#include "screenshot/screenshot.h"

namespace {

const partie* stepping = nullptr;
Uint32 one_step_later() { return stepping->last_step + 17; }
int idle(SceCtrlData* pad, int) {
    *pad = SceCtrlData{};
    pad->Lx = pad->Ly = 128;
    return 1;
}

// The busy frame on the screen, and its rows as the capture converts them.
const std::vector<uint8_t>& busy_rows() {
    static std::vector<uint8_t> rows;
    if (!rows.empty()) return rows;
    partie p{};
    busy_scene(p);
    stepping = &p;
    game_pass(p, screens().video, idle, one_step_later);
    clean_output();
    void* start = nullptr;
    int width = 0, format = 0;
    sceDisplayGetFrameBuf(&start, &width, &format, PSP_DISPLAY_SETBUF_NEXTFRAME);
    rows.resize(size_t(picture_height) * row_bytes);
    for (int y = 0; y < picture_height; ++y) convert_row(start, width, format, y, &rows[size_t(y) * row_bytes]);
    return rows;
}

void screenshot_busy_frame(benchmark::State& state) {
    busy_rows();
    constexpr const char* file = "bench_screenshot.png";
    for (auto _ : state) {
        // A screenshot never overwrites a file: each one needs the name free.
        state.PauseTiming();
        unlink(file);
        state.ResumeTiming();
        if (screenshot(file) != shot_result::written) {
            state.SkipWithError("the screenshot was not written");
            break;
        }
    }
    unlink(file);
}

// libpng alone: the calls the capture makes, on rows converted beforehand;
// with libpng's default compression, or with the capture's own settings.
void libpng_same_rows(benchmark::State& state, bool capture_settings) {
    const std::vector<uint8_t>& rows = busy_rows();
    for (auto _ : state) {
        FILE* file = std::fopen("bench_libpng.png", "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_set_IHDR(png, info, picture_width, picture_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (capture_settings) {
            png_set_compression_level(png, Z_BEST_SPEED);
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        }
        png_write_info(png, info);
        for (int y = 0; y < picture_height; ++y)
            png_write_row(png, const_cast<png_bytep>(&rows[size_t(y) * row_bytes]));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }
}

void zlib_compress2_same_bytes(benchmark::State& state) {
    const std::vector<uint8_t>& rows = busy_rows();
    std::vector<uint8_t> out(compressBound(uLong(rows.size())));
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        compress2(out.data(), &size, rows.data(), uLong(rows.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(screenshot_busy_frame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(libpng_same_rows, defaults, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(libpng_same_rows, capture_settings, true)->Unit(benchmark::kMillisecond);
BENCHMARK(zlib_compress2_same_bytes)->Unit(benchmark::kMillisecond);
