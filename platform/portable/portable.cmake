# The portable Linux edition (./portable.sh): the Linux program, built in
# build-portable's Debian 11 root against the libraries tools/portable_deps.sh
# put in its prefix. SDL_image is not among them: the pictures load through the
# loader of platform/sdl_image/, into the surfaces SDL_image makes of them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(SDL_MIXER REQUIRED IMPORTED_TARGET SDL_mixer)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_package(Threads REQUIRED)

# Of its own, edition.cpp (the launcher before it, the menu's commands) and
# menu_entry.cpp, with the package's desktop entry built in.
set(entry_file ${CMAKE_SOURCE_DIR}/desktop/pellorix.desktop)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${entry_file})
file(READ ${entry_file} package_entry)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_entry.cpp.in ${CMAKE_BINARY_DIR}/package_entry.cpp @ONLY)
# Linux's wraps and hardening (see the top CMakeLists.txt). A shipped libstdc++
# older than the system's would break the system's graphics drivers, which
# load theirs into the same process. sdl12-compat was built against a newer
# glibc than this root's (portable.sh makes the copy it ships ask for no newer
# one): its calls are resolved where the game runs. portable.sh sets the
# RUNPATH itself.
pellorix_game(ROOM platform/portable STAND_INS edition.cpp WRAPS linux USES platform/sdl_image WINDOW_ICON
  LIBRARIES PkgConfig::SDL_MIXER PkgConfig::SDL PkgConfig::PNG Threads::Threads ${CMAKE_DL_LIBS}
  PROGRAM_SOURCES ${CMAKE_BINARY_DIR}/package_entry.cpp
  PROGRAM_LINK_OPTIONS "LINKER:-z,relro,-z,now" -static-libstdc++ -static-libgcc "LINKER:--allow-shlib-undefined"
  PROPERTIES SKIP_BUILD_RPATH ON)

# Pellorix/pellorix, which starts lib/pellorix where the system's glibc is new
# enough and says so where it is not: C alone, nothing newer than GLIBC_2.2.5.
add_executable(pellorix_launcher ${CMAKE_SOURCE_DIR}/platform/portable/launcher/launcher.c)
target_compile_options(pellorix_launcher PRIVATE -O2 -fno-stack-protector -U_FORTIFY_SOURCE)
