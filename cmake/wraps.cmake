# The linker's --wrap for an edition, from its list in platform/wraps/.

# --wrap only reroutes calls the linker sees between objects: with link-time
# optimisation the compiler may resolve a call before the linker can reroute
# it, and a fixed time, the one rand() or the unchanged-frame check would be
# lost without a word.
function(pellorix_refuse_lto)
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  set(flags ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_STATIC_LINKER_FLAGS})
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  foreach(language ${languages})
    list(APPEND flags ${CMAKE_${language}_FLAGS} ${CMAKE_${language}_FLAGS_${config}})
  endforeach()
  list(APPEND flags ${CMAKE_EXE_LINKER_FLAGS_${config}})
  if("${flags}" MATCHES "-flto" OR CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    message(FATAL_ERROR "Pellorix can't be built with link-time optimisation (-flto): it takes "
      "library calls over with the linker's --wrap, which LTO bypasses. Build without -flto "
      "(for Debian, DEB_BUILD_MAINT_OPTIONS=optimize=-lto).")
  endif()
endfunction()

# Links TARGET's (SCOPE: PRIVATE or INTERFACE) calls of every function on
# EDITION's list to its wrapper. Stops the configure at a name that
# platform/wraps/wraps.h does not declare.
function(pellorix_link_wraps target scope edition)
  include(${CMAKE_SOURCE_DIR}/platform/wraps/${edition}.cmake)
  file(READ ${CMAKE_SOURCE_DIR}/platform/wraps/wraps.h header)
  foreach(name ${edition_wraps})
    string(FIND "${header}" " __wrap_${name}, __real_${name};" declared)
    if(declared EQUAL -1)
      message(FATAL_ERROR "platform/wraps/${edition}.cmake wraps ${name}, which platform/wraps/wraps.h does not declare")
    endif()
    target_link_options(${target} ${scope} "LINKER:--wrap=${name}")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/platform/wraps/${edition}.cmake ${CMAKE_SOURCE_DIR}/platform/wraps/wraps.h)
endfunction()
