# cmake -DROOT=<repository> -P check_platform_rooms.cmake
# Holds platform/'s rooms to their order: a file includes headers of its own
# room and of the rooms below it, never of a room above (api < x11 < desktop),
# and every file of the platform lies in one of the rooms. Prints each
# include that breaks the order, and fails when there is one.
set(rooms api x11 desktop)
set(faults "")

file(GLOB loose LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp)
foreach(file IN LISTS loose)
  list(APPEND faults "${file}: not in a room (${rooms})")
endforeach()

foreach(room IN LISTS rooms)
  list(FIND rooms ${room} level)
  file(GLOB files RELATIVE ${ROOT} ${ROOT}/platform/${room}/*.h ${ROOT}/platform/${room}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE ".*\"platform/([^/\"]*)/.*" "\\1" target "${line}")
      list(FIND rooms "${target}" target_level)
      if(target_level EQUAL -1)
        list(APPEND faults "${file}: ${line} (no such room)")
      elseif(target_level GREATER level)
        list(APPEND faults "${file}: ${line} (${target} stands above ${room})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "platform/'s rooms include upward:\n${text}")
endif()
