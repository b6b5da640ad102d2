# The pictures in the program's memory, checked in a page of their own by
# tests/web/pictures_test.py: the console layer's blits and colour keys alone,
# with the calls they take over.
set(web ${CMAKE_SOURCE_DIR}/platform/web)
add_executable(pictures_check EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/web/pictures_check.cpp
  ${web}/blit.cpp ${web}/color_key.cpp ${CMAKE_SOURCE_DIR}/platform/host/blit_clip.cpp)
target_include_directories(pictures_check PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(pictures_check PRIVATE "SHELL:-s EXIT_RUNTIME=1"
  "LINKER:--wrap=SDL_UpperBlit" "LINKER:--wrap=SDL_FillRect" "LINKER:--wrap=SDL_SetColorKey"
  "LINKER:--wrap=SDL_SetAlpha" "LINKER:--wrap=SDL_FreeSurface")
set_target_properties(pictures_check PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/checks)
configure_file(${CMAKE_SOURCE_DIR}/tests/web/pictures_check.html ${CMAKE_BINARY_DIR}/checks/index.html COPYONLY)
