# The game's sources, listed once for every edition: the start-up code, the
# screens, the console's services, the host and the seams, as Linux builds
# them. Another edition builds the same list with its own files standing in
# for some of them, by one rule: a stand-in takes the place of the one file of
# its name.

# Every source of the game as Linux builds it, its process entry included.
function(pellorix_game_sources out)
  set(rooms startup platform/console platform/host platform/linux platform/seams menus game screenshot)
  set(patterns)
  foreach(room ${rooms})
    list(APPEND patterns ${CMAKE_SOURCE_DIR}/${room}/*.cpp ${CMAKE_SOURCE_DIR}/${room}/*.c)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# An edition's sources: the game's, with each file named in STAND_INS replaced
# by the file of that name in DIR, and DIR's other sources added as the
# edition's own. Stops the configure, naming the file, at a stand-in that DIR
# lacks or that matches no game file or more than one, and at a file of DIR's
# own that bears a game file's name (a stand-in left off the list).
function(pellorix_edition_sources out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR" "STAND_INS")
  pellorix_game_sources(sources)
  set(names)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME)
    list(APPEND names ${name})
  endforeach()

  foreach(stand_in ${arg_STAND_INS})
    if(NOT EXISTS ${arg_DIR}/${stand_in})
      message(FATAL_ERROR "stand-in ${stand_in}: there is no ${arg_DIR}/${stand_in}")
    endif()
    set(matches)
    foreach(source ${sources})
      get_filename_component(name ${source} NAME)
      if(name STREQUAL stand_in)
        list(APPEND matches ${source})
      endif()
    endforeach()
    list(LENGTH matches count)
    if(count EQUAL 0)
      message(FATAL_ERROR "stand-in ${arg_DIR}/${stand_in} replaces no file of the game")
    elseif(count GREATER 1)
      string(REPLACE ";" ", " matches "${matches}")
      message(FATAL_ERROR "stand-in ${arg_DIR}/${stand_in} matches more than one file: ${matches}")
    endif()
    list(REMOVE_ITEM sources ${matches})
    list(APPEND sources ${arg_DIR}/${stand_in})
  endforeach()

  file(GLOB own CONFIGURE_DEPENDS ${arg_DIR}/*.cpp ${arg_DIR}/*.c)
  foreach(source ${own})
    get_filename_component(name ${source} NAME)
    list(FIND arg_STAND_INS ${name} listed)
    if(listed EQUAL -1)
      list(FIND names ${name} named)
      if(NOT named EQUAL -1)
        message(FATAL_ERROR "${source} bears the name of a game file but is not among the edition's stand-ins")
      endif()
      list(APPEND sources ${source})
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
