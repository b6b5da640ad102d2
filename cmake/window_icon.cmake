# The window's icon: desktop/icons' 128-pixel picture compiled into the
# program as its PNG bytes (window_icon_png, platform/host/window_icon.h), so
# the program finds it wherever it runs from.
set(pellorix_window_icon_png ${CMAKE_SOURCE_DIR}/desktop/icons/pellorix-128.png)

function(pellorix_window_icon target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/window_icon_png.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${pellorix_window_icon_png} -DOUT=${out}
      -P ${CMAKE_SOURCE_DIR}/cmake/window_icon_bytes.cmake
    DEPENDS ${pellorix_window_icon_png} ${CMAKE_SOURCE_DIR}/cmake/window_icon_bytes.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
