# The portable Linux edition (./portable.sh): the Linux program, built in
# build-portable's Debian 11 root against the libraries tools/portable_deps.sh
# put in its prefix. SDL_image is not among them: the pictures load through the
# Windows edition's loader, into the surfaces SDL_image makes of them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(SDL_MIXER REQUIRED IMPORTED_TARGET SDL_mixer)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_package(Threads REQUIRED)

pellorix_game_sources(portable_sources)
add_executable(pellorix ${portable_sources} ${CMAKE_SOURCE_DIR}/platform/windows/image_load.cpp)
target_include_directories(pellorix PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform/windows/include)
target_compile_definitions(pellorix PRIVATE PELLORIX_VERSION="${PROJECT_VERSION}")
target_link_libraries(pellorix PRIVATE PkgConfig::SDL_MIXER PkgConfig::SDL PkgConfig::PNG Threads::Threads ${CMAKE_DL_LIBS})
pellorix_window_icon(pellorix)
# Linux's wraps, and its link options (see the top CMakeLists.txt).
pellorix_link_wraps(pellorix PRIVATE linux)
target_link_options(pellorix PRIVATE "LINKER:--undefined=module_info" "LINKER:-z,relro,-z,now")
# A shipped libstdc++ older than the system's would break the system's graphics
# drivers, which load theirs into the same process.
target_link_options(pellorix PRIVATE -static-libstdc++ -static-libgcc)
# sdl12-compat was built against a newer glibc than this root's: its calls are
# resolved where the game runs. portable.sh sets the RUNPATH itself.
target_link_options(pellorix PRIVATE "LINKER:--allow-shlib-undefined")
set_target_properties(pellorix PROPERTIES SKIP_BUILD_RPATH ON)
