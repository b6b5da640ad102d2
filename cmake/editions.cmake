# The game's sources, listed once for every edition: the start-up code, the
# screens, the console's services, the host and the seams, as Linux builds
# them. Another edition builds the same list with its own files standing in
# for some of them, by one rule: a stand-in takes the place of the one file of
# its name. pellorix_game makes every edition's program.

# The rooms of cmake/rooms.txt at PLACE (start-up, screens, console, host,
# wraps, shared, edition), or every room when PLACE is "all".
set(pellorix_rooms_file ${CMAKE_CURRENT_LIST_DIR}/rooms.txt)
function(pellorix_rooms out place)
  set(list_file ${pellorix_rooms_file})
  file(STRINGS ${list_file} lines REGEX "^[^#]")
  set(rooms)
  foreach(line ${lines})
    if(line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)")
      if(place STREQUAL "all" OR place STREQUAL CMAKE_MATCH_2)
        list(APPEND rooms ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  set(${out} ${rooms} PARENT_SCOPE)
endfunction()

# Every source of the game as Linux builds it, its process entry included.
function(pellorix_game_sources out)
  set(rooms)
  foreach(place start-up screens console host)
    pellorix_rooms(place_rooms ${place})
    list(APPEND rooms ${place_rooms})
  endforeach()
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

# An edition's program, the target pellorix: its process entry on
# pellorix_core, every other source of the game. With ROOM (the edition's room
# in cmake/rooms.txt), the files named in STAND_INS stand in for the game's of
# their names and the room's other sources are the edition's own
# (pellorix_edition_sources); each shared room it USES adds its sources and
# its include/ folder. Whatever is built on the game's code (the program, an
# edition's unit tests) gets the source root and those folders, INCLUDES,
# PELLORIX_VERSION and DEFINITIONS, COMPILE_OPTIONS, LINK_DIRECTORIES,
# LIBRARIES, LINK_OPTIONS and the wraps of platform/wraps/WRAPS.cmake; with
# WINDOW_ICON, the window's icon compiled in (cmake/window_icon.cmake). The
# program alone gets PROGRAM_SOURCES, PROGRAM_LINK_OPTIONS, the module record
# (pulled in though nothing refers to it), WIN32 and PROPERTIES. CORE is
# pellorix_core's kind: OBJECT, the default, links every file into what links
# it; STATIC lets each test take only what it calls. Stops the configure at an
# argument that names another edition's room, and at a used room that is not
# shared.
function(pellorix_game)
  cmake_parse_arguments(PARSE_ARGV 0 arg "WIN32;WINDOW_ICON" "ROOM;CORE;WRAPS"
    "STAND_INS;USES;PROGRAM_SOURCES;INCLUDES;DEFINITIONS;COMPILE_OPTIONS;LINK_DIRECTORIES;LIBRARIES;LINK_OPTIONS;PROGRAM_LINK_OPTIONS;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pellorix_game: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_WRAPS)
    message(FATAL_ERROR "pellorix_game: WRAPS names no list of platform/wraps/")
  endif()
  if(NOT arg_CORE)
    set(arg_CORE OBJECT)
  endif()

  pellorix_rooms(editions edition)
  pellorix_rooms(shared shared)
  if(arg_ROOM)
    list(FIND editions ${arg_ROOM} found)
    if(found EQUAL -1)
      message(FATAL_ERROR "pellorix_game: ${arg_ROOM} is no edition's room of cmake/rooms.txt")
    endif()
    pellorix_edition_sources(sources DIR ${CMAKE_SOURCE_DIR}/${arg_ROOM} STAND_INS ${arg_STAND_INS})
  elseif(arg_STAND_INS)
    message(FATAL_ERROR "pellorix_game: stand-ins ${arg_STAND_INS} without the ROOM that holds them")
  else()
    pellorix_game_sources(sources)
  endif()

  set(includes ${CMAKE_SOURCE_DIR})
  foreach(room ${arg_USES})
    list(FIND shared ${room} found)
    if(found EQUAL -1)
      message(FATAL_ERROR "pellorix_game: ${room} is no shared room of cmake/rooms.txt")
    endif()
    file(GLOB room_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${room}/*.cpp ${CMAKE_SOURCE_DIR}/${room}/*.c)
    list(APPEND sources ${room_sources})
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${room}/include)
      list(APPEND includes ${CMAKE_SOURCE_DIR}/${room}/include)
    endif()
  endforeach()

  # One edition builds and includes none of another's files.
  foreach(value IN LISTS arg_PROGRAM_SOURCES arg_INCLUDES arg_COMPILE_OPTIONS arg_LINK_DIRECTORIES
      arg_LIBRARIES arg_LINK_OPTIONS arg_PROGRAM_LINK_OPTIONS)
    foreach(room ${editions})
      string(FIND "${value}" "${CMAKE_SOURCE_DIR}/${room}/" at)
      if(NOT at EQUAL -1 AND NOT room STREQUAL "${arg_ROOM}")
        message(FATAL_ERROR "pellorix_game: ${value} is another edition's (${room}): "
          "what two editions share goes into a shared room of cmake/rooms.txt")
      endif()
    endforeach()
  endforeach()

  set(entry ${sources})
  list(FILTER entry INCLUDE REGEX "/process_entry\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/process_entry\\.cpp$")
  list(LENGTH entry entries)
  if(NOT entries EQUAL 1)
    message(FATAL_ERROR "pellorix_game: ${entries} process entries (process_entry.cpp), not one: ${entry}")
  endif()
  add_library(pellorix_core ${arg_CORE} ${sources})
  target_include_directories(pellorix_core PUBLIC ${includes} ${arg_INCLUDES})
  target_compile_definitions(pellorix_core PUBLIC PELLORIX_VERSION="${PROJECT_VERSION}" ${arg_DEFINITIONS})
  target_compile_options(pellorix_core PUBLIC ${arg_COMPILE_OPTIONS})
  target_link_directories(pellorix_core PUBLIC ${arg_LINK_DIRECTORIES})
  target_link_libraries(pellorix_core PUBLIC ${arg_LIBRARIES})
  target_link_options(pellorix_core INTERFACE ${arg_LINK_OPTIONS})
  pellorix_link_wraps(pellorix_core INTERFACE ${arg_WRAPS})
  if(arg_WINDOW_ICON)
    pellorix_window_icon(pellorix_core)
  endif()

  if(arg_WIN32)
    set(arg_WIN32 WIN32)
  else()
    set(arg_WIN32)
  endif()
  add_executable(pellorix ${arg_WIN32} ${entry} ${arg_PROGRAM_SOURCES})
  target_link_libraries(pellorix PRIVATE pellorix_core)
  target_link_options(pellorix PRIVATE "LINKER:--undefined=module_info" ${arg_PROGRAM_LINK_OPTIONS})
  if(arg_PROPERTIES)
    set_target_properties(pellorix PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
