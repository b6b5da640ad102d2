# The portable Linux edition (./portable.sh): the Linux program, built in
# build-portable's Debian 11 root against the libraries tools/portable_deps.sh
# put in its prefix. SDL_image is not among them: the pictures load through the
# Windows edition's loader, into the surfaces SDL_image makes of them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(SDL_MIXER REQUIRED IMPORTED_TARGET SDL_mixer)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_package(Threads REQUIRED)

# Of its own, edition.cpp (the launcher before it, the menu's commands) and
# menu_entry.cpp, with the package's desktop entry built in.
pellorix_edition_sources(portable_sources DIR ${CMAKE_SOURCE_DIR}/platform/portable STAND_INS edition.cpp)
set(entry_file ${CMAKE_SOURCE_DIR}/desktop/pellorix.desktop)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${entry_file})
file(READ ${entry_file} package_entry)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_entry.cpp.in ${CMAKE_BINARY_DIR}/package_entry.cpp @ONLY)
add_executable(pellorix ${portable_sources} ${CMAKE_BINARY_DIR}/package_entry.cpp
  ${CMAKE_SOURCE_DIR}/platform/windows/image_load.cpp)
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
# sdl12-compat was built against a newer glibc than this root's (portable.sh
# makes the copy it ships ask for no newer one): its calls are resolved where
# the game runs. portable.sh sets the RUNPATH itself.
target_link_options(pellorix PRIVATE "LINKER:--allow-shlib-undefined")
set_target_properties(pellorix PROPERTIES SKIP_BUILD_RPATH ON)

# Pellorix/pellorix, which starts lib/pellorix where the system's glibc is new
# enough and says so where it is not: C alone, nothing newer than GLIBC_2.2.5.
add_executable(pellorix_launcher ${CMAKE_SOURCE_DIR}/platform/portable/launcher/launcher.c)
target_compile_options(pellorix_launcher PRIVATE -O2 -fno-stack-protector -U_FORTIFY_SOURCE)
