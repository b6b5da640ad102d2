# The portable Linux edition (./portable.sh): the Linux program, built in
# build-portable's Debian 11 root against the libraries tools/portable_deps.sh
# put in its prefix. SDL_image is not among them: the pictures load through the
# loader of platform/sdl_image/, into the surfaces SDL_image makes of them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(SDL_MIXER REQUIRED IMPORTED_TARGET SDL_mixer)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_package(Threads REQUIRED)

# Linux's wraps and hardening (see the top CMakeLists.txt). A shipped libstdc++
# older than the system's would break the system's graphics drivers, which
# load theirs into the same process. sdl12-compat was built against a newer
# glibc than this root's: its calls are resolved where the game runs.
# portable.sh sets the RUNPATH itself.
pellorix_game(WRAPS linux USES platform/sdl_image WINDOW_ICON
  LIBRARIES PkgConfig::SDL_MIXER PkgConfig::SDL PkgConfig::PNG Threads::Threads ${CMAKE_DL_LIBS}
  PROGRAM_LINK_OPTIONS "LINKER:-z,relro,-z,now" -static-libstdc++ -static-libgcc "LINKER:--allow-shlib-undefined"
  PROPERTIES SKIP_BUILD_RPATH ON)
