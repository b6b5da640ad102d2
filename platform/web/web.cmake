# The web edition: the same screens, game and screenshot code, with these files
# of platform/web standing in for the game's files of the same name (console,
# host or seams); the room's other sources are its own.
set(web_stand_ins audio_open.cpp blit.cpp clock.cpp display_watch.cpp file_loads.cpp fullscreen.cpp gamepad.cpp
  keyboard.cpp presentation.cpp runtime_entry.cpp screen_format.cpp sleep.cpp window_icon.cpp)
set(web_deps ${CMAKE_BINARY_DIR}/deps CACHE PATH "zlib and libpng built for the browser")
set(web_site ${CMAKE_BINARY_DIR}/site)

# Emscripten's SDL puts the frames on the page's canvas and its mixer plays
# through the browser's Web Audio, which decodes the sounds and the music of
# data/ as the game loads them (the page's noAudioDecoding); the game decodes
# its pictures itself (platform/web/picture_file.cpp).
# Every wait of the console layer is an emscripten_sleep or the wait for an
# animation frame (an import of its own), which ASYNCIFY turns
# into a return to the browser.
pellorix_game(ROOM platform/web STAND_INS ${web_stand_ins} WRAPS web
  INCLUDES ${web_deps}/include
  LIBRARIES ${web_deps}/lib/libpng.a ${web_deps}/lib/libz.a
  PROGRAM_LINK_OPTIONS
    "SHELL:-s ASYNCIFY=1" "SHELL:-s ASYNCIFY_IMPORTS=['next_animation_frame_ms']" "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s EXIT_RUNTIME=1"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=FS,ENV"
    "SHELL:--extern-pre-js ${CMAKE_SOURCE_DIR}/platform/web/eager_compile.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data" "--use-preload-plugins"
  PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${web_site}
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/eager_compile.js)
configure_file(${CMAKE_SOURCE_DIR}/platform/web/index.html ${web_site}/index.html COPYONLY)
# Recordings played and made in the page.
configure_file(${CMAKE_SOURCE_DIR}/platform/web/replay.js ${web_site}/replay.js COPYONLY)

# The page's own files: its assets as they are, then, once the game is linked,
# the manifest's icons, the service worker (named after the build) and the
# compressed copies a server can send as they are.
foreach(asset controls.js page_life.js manifest.webmanifest robots.txt)
  configure_file(${CMAKE_SOURCE_DIR}/platform/web/${asset} ${web_site}/${asset} COPYONLY)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/desktop/icons/pellorix-32.png ${web_site}/favicon.png COPYONLY)
find_program(python3_program python3 REQUIRED)
add_custom_target(site ALL
  COMMAND ${python3_program} ${CMAKE_SOURCE_DIR}/tools/web_site.py ${CMAKE_SOURCE_DIR} ${web_site}
  COMMENT "Finishing the site: icons, service worker, compressed copies")
add_dependencies(site pellorix)

# The console layer's own files checked in pages of their own (tests/web/run.sh).
include(${CMAKE_SOURCE_DIR}/tests/web/pictures.cmake)
