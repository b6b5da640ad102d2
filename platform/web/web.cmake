# The web edition: the same screens, game and screenshot code, with the files of
# platform/web standing in for the console, desktop or seam files of the same name.
set(web_deps ${CMAKE_BINARY_DIR}/deps CACHE PATH "zlib and libpng built for the browser")
set(web_site ${CMAKE_BINARY_DIR}/site)

file(GLOB_RECURSE core_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/menus/*.cpp
  ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/screenshot/*.cpp)
file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
foreach(web_source ${web_sources})
  get_filename_component(name ${web_source} NAME)
  list(FILTER core_sources EXCLUDE REGEX "platform/(console|desktop|seams)/${name}$")
endforeach()
list(FILTER core_sources EXCLUDE REGEX "platform/(web|windows)/|platform/desktop/process_entry\\.cpp$")

add_executable(pellorix ${core_sources} ${web_sources} ${CMAKE_SOURCE_DIR}/platform/desktop/process_entry.cpp)
target_include_directories(pellorix PRIVATE ${CMAKE_SOURCE_DIR} ${web_deps}/include)
target_compile_definitions(pellorix PRIVATE PELLORIX_VERSION="${PROJECT_VERSION}")
set_target_properties(pellorix PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${web_site})
target_link_libraries(pellorix PRIVATE ${web_deps}/lib/libpng.a ${web_deps}/lib/libz.a)
# Emscripten's SDL draws into the page's canvas, its mixer plays through the
# browser, and the browser decodes the pictures and the music preloaded with data/.
# Every wait of the console layer is an emscripten_sleep or the wait for an
# animation frame (an import of its own), which ASYNCIFY turns
# into a return to the browser.
target_link_options(pellorix PRIVATE
  "SHELL:-s ASYNCIFY=1" "SHELL:-s ASYNCIFY_IMPORTS=['next_animation_frame_ms']" "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s EXIT_RUNTIME=1"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=FS,ENV"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data" "--use-preload-plugins"
  "LINKER:--wrap=time" "LINKER:--wrap=rand" "LINKER:--wrap=srand" "LINKER:--wrap=SDL_SetColorKey" "LINKER:--wrap=SDL_UpperBlit"
  "LINKER:--wrap=SDL_Flip" "LINKER:--wrap=SDL_SetVideoMode"
  "LINKER:--wrap=SDL_SetAlpha" "LINKER:--wrap=SDL_FreeSurface" "LINKER:--wrap=SDL_FillRect" "LINKER:--wrap=IMG_Load")
configure_file(${CMAKE_SOURCE_DIR}/platform/web/index.html ${web_site}/index.html COPYONLY)
# Recordings played and made in the page.
configure_file(${CMAKE_SOURCE_DIR}/platform/web/replay.js ${web_site}/replay.js COPYONLY)

# The page's own files: its assets as they are, then, once the game is linked,
# the manifest's icons, the service worker (named after the build) and the
# compressed copies a server can send as they are.
foreach(asset controls.js manifest.webmanifest robots.txt)
  configure_file(${CMAKE_SOURCE_DIR}/platform/web/${asset} ${web_site}/${asset} COPYONLY)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/data/menu.png ${web_site}/title.png COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/desktop/icons/pellorix-32.png ${web_site}/favicon.png COPYONLY)
find_program(python3_program python3 REQUIRED)
add_custom_target(site ALL
  COMMAND ${python3_program} ${CMAKE_SOURCE_DIR}/tools/web_site.py ${CMAKE_SOURCE_DIR} ${web_site}
  COMMENT "Finishing the site: icons, service worker, compressed copies")
add_dependencies(site pellorix)
