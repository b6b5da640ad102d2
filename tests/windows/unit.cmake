# The GoogleTest unit suite for Windows (GoogleTest built by tools/windows_deps.sh),
# on the Windows edition's pellorix_core, run under Wine by tests/windows/run.sh.
file(GLOB windows_unit_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
# Left out on Windows, each for what only Linux has:
set(linux_only_unit_tests
  cleanup_output_test       # forks the test process and reads /proc/self/fd
  controller_script_test    # reads scripts through glibc's fopencookie and fmemopen
  display_watch_test        # a Wayland compositor's socket, and the X11 and Wayland window class
  game_folder_test          # the XDG folders' rule; Windows' rule is run.sh's installed run
  gamepad_test              # drives SDL2 virtual joysticks under sdl12-compat, found with dlsym, and the /dev/input watch
  pad_mappings_test         # reads the mappings back from SDL 2 under sdl12-compat, found with dlsym
  menu_entry_test           # the portable Linux tarball's desktop entry, which only that edition builds
  game_resources_test       # counts the open descriptors in /proc/self/fd
  presents_test             # counts the frames SDL2's dummy driver saves as BMPs; SDL 1.2's saves none
  screenshot_failures_test  # forks a child that writes to /dev/null
  screenshot_names_test     # makes symbolic links, which Windows lets no ordinary account make
  screenshot_pixel_formats_test  # maps guard pages with mmap
)
foreach(name ${linux_only_unit_tests})
  list(FILTER windows_unit_sources EXCLUDE REGEX "/${name}\\.cpp$")
endforeach()

add_executable(unit_tests EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/unit_main.cpp ${windows_unit_sources}
  ${CMAKE_SOURCE_DIR}/tests/windows/unit_support.cpp ${CMAKE_SOURCE_DIR}/tests/windows/fullscreen_refusal_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/windows/refusing_display.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/test_files.cpp ${CMAKE_SOURCE_DIR}/tests/support/game_player.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/skips.cpp)
target_compile_definitions(unit_tests PRIVATE PELLORIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  PELLORIX_BUILD_DIR="${CMAKE_BINARY_DIR}" PELLORIX_BIN="")
target_compile_options(unit_tests PRIVATE -Wno-missing-field-initializers
  "SHELL:-include ${CMAKE_SOURCE_DIR}/tests/windows/unit_posix.h"
  "SHELL:-include ${CMAKE_SOURCE_DIR}/tests/support/skips.h")
target_link_libraries(unit_tests PRIVATE gtest pellorix_core)
