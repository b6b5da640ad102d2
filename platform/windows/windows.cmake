# The Windows edition: the same screens, game and screenshot code, with these
# files of platform/windows standing in for the game's files of the same name
# (start-up, host or seams); the room's other sources are its own, and the
# pictures load through platform/sdl_image/.
set(windows_stand_ins display_watch.cpp fixed_time.cpp game_folder.cpp gamepad.cpp null_device.cpp presentation.cpp
  process_entry.cpp user_dirs.cpp window.cpp window_icon.cpp)
set(windows_deps ${CMAKE_SOURCE_DIR}/build-win/deps CACHE PATH "the libraries built by tools/windows_deps.sh")

# The icon, made from the desktop's, the version and the manifest (DPI awareness),
# compiled by windres on their own: the program's compile options are not its.
set(icon ${CMAKE_BINARY_DIR}/Pellorix.ico)
file(GLOB desktop_icons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/desktop/icons/*.png)
add_custom_command(OUTPUT ${icon}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/windows_icon.py ${CMAKE_SOURCE_DIR}/desktop/icons ${icon}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/windows_icon.py ${CMAKE_SOURCE_DIR}/tools/web_site.py ${desktop_icons})
set(manifest ${CMAKE_SOURCE_DIR}/platform/windows/Pellorix.manifest)
set(version_parts)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND version_parts 0)
  else()
    list(APPEND version_parts ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN version_parts "," version_numbers)
configure_file(${CMAKE_SOURCE_DIR}/platform/windows/resources.rc.in ${CMAKE_BINARY_DIR}/resources.rc @ONLY)
set(resources ${CMAKE_BINARY_DIR}/resources.o)
add_custom_command(OUTPUT ${resources}
  COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${CMAKE_BINARY_DIR}/resources.rc -o ${resources}
  DEPENDS ${CMAKE_BINARY_DIR}/resources.rc ${icon} ${manifest})

# winpthreads' static library carries a version resource of its own, which
# would stand beside the exe's: it is linked without it.
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=libwinpthread.a
  OUTPUT_VARIABLE system_winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
set(winpthread_dir ${CMAKE_BINARY_DIR}/winpthread)
file(COPY ${system_winpthread} DESTINATION ${winpthread_dir})
execute_process(COMMAND ${CMAKE_AR} d ${winpthread_dir}/libwinpthread.a version.o)

# SDL 1.2's SDL_main.h would rename main for its own WinMain: the process entry is ours.
# The C runtime's few POSIX gaps (pwrite, readlink of /proc/self/exe, O_CLOEXEC)
# are filled in platform/windows/posix.h. GCC 12 warns of overlapping copies in
# std::string's appends that cannot overlap. The C++ run time and the POSIX
# threads are linked in, so the program needs no DLL of the compiler's.
pellorix_game(ROOM platform/windows STAND_INS ${windows_stand_ins} WRAPS windows USES platform/sdl_image WIN32
  INCLUDES ${windows_deps}/include/SDL ${windows_deps}/include
  DEFINITIONS _SDL_main_h O_CLOEXEC=_O_NOINHERIT
  COMPILE_OPTIONS -Wno-restrict "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/windows/posix.h"
  LINK_DIRECTORIES ${winpthread_dir} ${windows_deps}/lib
  LIBRARIES SDL_mixer SDL png z gdi32 user32 -Wl,-Bstatic,--whole-archive winpthread -Wl,--no-whole-archive,-Bdynamic
  LINK_OPTIONS -static-libgcc -static-libstdc++
  PROGRAM_SOURCES ${resources}
  PROPERTIES OUTPUT_NAME Pellorix)

# What the loader makes of a picture, for tests/windows/run.sh to compare with SDL_image's.
# The loader refuses a picture too large by file_check's rule, which needs the POSIX gaps filled.
add_executable(picture_dump EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/windows/picture_dump.cpp
  ${CMAKE_SOURCE_DIR}/platform/sdl_image/image_load.cpp ${CMAKE_SOURCE_DIR}/platform/host/file_check.cpp
  ${CMAKE_SOURCE_DIR}/platform/windows/posix.cpp)
target_include_directories(picture_dump PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform/sdl_image/include
  ${windows_deps}/include/SDL ${windows_deps}/include)
target_compile_definitions(picture_dump PRIVATE _SDL_main_h O_CLOEXEC=_O_NOINHERIT)
target_compile_options(picture_dump PRIVATE "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/windows/posix.h")
target_link_directories(picture_dump PRIVATE ${windows_deps}/lib)
target_link_libraries(picture_dump PRIVATE SDL png z -Wl,-Bstatic,--whole-archive winpthread -Wl,--no-whole-archive,-Bdynamic)
set_target_properties(picture_dump PROPERTIES WIN32_EXECUTABLE OFF)
target_link_options(picture_dump PRIVATE -static-libgcc -static-libstdc++)

include(${CMAKE_SOURCE_DIR}/tests/windows/unit.cmake)
