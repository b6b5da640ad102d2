/*
 * Draws formatted text straight onto the window's surface, one character cell at a time. Init
 * fetches the surface and resets the cursor and colour, which then persist, so a print continues
 * where the last one stopped. Without a surface from init, or once another one is the video
 * surface, a print is traced but draws nothing.
 */
#include "platform/console/debug_screen.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>

#include "platform/console/debug_font.h"
#include "platform/console/display.h"
#include "platform/seams/trace.h"
#include "platform/host/window.h"

namespace {
constexpr int glyph_size = 8;
constexpr int columns = display_width / glyph_size;
constexpr int rows = display_height / glyph_size;

SDL_Surface* screen = nullptr;
uint32_t text_colour = 0x00FFFFFF;
int cursor_x = 0, cursor_y = 0;

void new_line() {
    cursor_x = 0;
    // After row 33 the text returns to row 0 and overwrites what is there; nothing scrolls.
    cursor_y = (cursor_y + 1) % rows;
}

void draw_glyph(char c) {
    int index = static_cast<unsigned char>(c) - debug_font_first;
    if (index < 0 || index >= debug_font_count) index = '?' - debug_font_first;
    Uint32 ink = SDL_MapRGB(screen->format, text_colour & 0xFF, (text_colour >> 8) & 0xFF, (text_colour >> 16) & 0xFF);
    Uint32 paper = SDL_MapRGB(screen->format, 0, 0, 0);
    for (int row = 0; row < glyph_size; ++row)
        for (int col = 0; col < glyph_size; ++col) {
            SDL_Rect dot{Sint16(cursor_x * glyph_size + col), Sint16(cursor_y * glyph_size + row), 1, 1};
            // Paper pixels are painted too, so a glyph, even a space, fully replaces what its cell
            // held.
            SDL_FillRect(screen, &dot, (debug_font[index][row] & (0x80 >> col)) ? ink : paper);
        }
}
}  // namespace

void pspDebugScreenInit(void) {
    trace_call("pspDebugScreenInit");
    screen = open_console_window();
    cursor_x = cursor_y = 0;
    text_colour = 0x00FFFFFF;
    if (!screen) return;
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_Flip(screen);
}

void pspDebugScreenSetTextColor(uint32_t color) {
    trace_call("pspDebugScreenSetTextColor", {color});
    text_colour = color;
}

void pspDebugScreenPrintf(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    trace_text("pspDebugScreenPrintf", text);
    // The title menu may have taken the display over since.
    if (!screen || screen != SDL_GetVideoSurface()) return;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') {
            new_line();
            continue;
        }
        draw_glyph(*c);
        // Wraps as soon as column 59 is filled, so a newline right after 60 characters leaves an
        // empty row.
        if (++cursor_x == columns) new_line();
    }
    SDL_Flip(screen);
}
