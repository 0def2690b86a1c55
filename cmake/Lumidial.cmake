# Helpers shared by every folder's CMakeLists.txt.

set(LMD_WARNINGS -Wall -Wextra)

# lmd_add_library(<name> SOURCES ... [DEPENDS ...])
# Builds the static library lmd_<name>; includes are written from the repository
# root ("platform/api/ini.h").
function(lmd_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "lmd_${name}: no sources yet")
    return() # a folder whose first sources are still to come
  endif()
  add_library(lmd_${name} STATIC ${ARG_SOURCES})
  target_include_directories(lmd_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(lmd_${name} PRIVATE ${LMD_WARNINGS})
  if(ARG_DEPENDS)
    target_link_libraries(lmd_${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# lmd_add_folders(<folder>...)
# Adds the listed folders of the calling directory, in order. A listed folder
# that does not exist (a misspelt name) stops the configuration; one without a
# CMakeLists.txt (no sources yet) is reported and skipped. A macro, so that the
# folders are added in the caller's scope.
macro(lmd_add_folders)
  foreach(_lmd_folder IN ITEMS ${ARGN})
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_lmd_folder})
      message(FATAL_ERROR "Listed folder ${_lmd_folder} does not exist in ${CMAKE_CURRENT_SOURCE_DIR}")
    elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_lmd_folder}/CMakeLists.txt)
      add_subdirectory(${_lmd_folder})
    else()
      message(STATUS "${_lmd_folder}: no sources yet")
    endif()
  endforeach()
endmacro()

# lmd_test_environment(<variable>)
# The environment every test program runs in, as a list of VAR=value: the
# sanitizers' options, the test display's platform plugin, the screenshot folder
# of the build in use, user folders (XDG) of the build's own, so that no test
# writes into the real home's settings or cache, and the C locale: the
# program's texts as written, in whatever locale ctest runs (a test in another
# language sets LMD_TEST_LANGUAGE, see lmd_add_language_tests).
#
# ASAN_OPTIONS=intercept_tls_get_addr=0: GCC 12's AddressSanitizer records the
# thread-local block that glibc allocates (with malloc) for a module loaded with
# dlopen, LLVM's above all: Mesa's llvmpipe loads it and compiles shaders on the
# drawing thread. A block whose address ends in 0x010 is taken for an old
# glibc's, with a {size, start} header in front; what stands there is the
# allocator's own chunk header, so the block is recorded as starting near
# address 0 (at an allocation's stack id) and running for gigabytes. The leak
# check at exit scans it for a thread that is still there (the main thread) and
# crashes ("Tracer caught signal 11"): in about one GL program of a few hundred,
# and in one program every time while its allocations fall the same way. Without
# the recording nothing goes unchecked: the leak check takes every block that
# the dynamic linker allocates, these among them, as a root
# (tests/harness/dynamic_tls_test.cpp checks both).
function(lmd_test_environment variable)
  set(${variable}
      "LMD_SCREENS_DIR=${CMAKE_BINARY_DIR}/screens"
      "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config"
      "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-home/cache"
      "ASAN_OPTIONS=intercept_tls_get_addr=0"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      "QT_QPA_PLATFORM=xcb" "QT_ENABLE_HIGHDPI_SCALING=0"
      "LANG=C.UTF-8" "LC_ALL=" "LC_MESSAGES=" "LANGUAGE="
      PARENT_SCOPE)
endfunction()

# lmd_add_tests(<library> LABEL unit|gui|gl [OFFSCREEN] [NAME <executable>] SOURCES ... [DEPENDS ...])
# One GoogleTest executable (default name lmd_<library>_tests), its tests named
# "<library>.<Suite>.<Case>" and labelled. gui and gl executables get a main that
# makes a QApplication on the test display and keeps the GL driver loaded for
# LeakSanitizer's check at exit (platform/api/loaded_modules.h); unit executables keep
# GoogleTest's main. Every kind fails on a leak of our own. Tests are discovered
# when ctest runs; listing them needs no display. The tests of a gui or gl
# executable take turns on the display, unless it is OFFSCREEN: its tests map no
# window and read nothing from the screen, so they run beside any other.
function(lmd_add_tests library)
  cmake_parse_arguments(ARG "OFFSCREEN" "LABEL;NAME;LANGUAGE" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME lmd_${library}_tests)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_compile_options(${ARG_NAME} PRIVATE ${LMD_WARNINGS})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  set(props LABELS ${ARG_LABEL})
  if(ARG_LABEL STREQUAL "unit")
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
  else()
    target_link_libraries(${ARG_NAME} PRIVATE lmd_test_support)
    # One display, one window manager: suites that show windows take turns on it.
    if(NOT ARG_OFFSCREEN)
      list(APPEND props RESOURCE_LOCK x11display)
    endif()
  endif()
  # The discovery (--gtest_list_tests) and every discovered test start the program
  # through `cmake -E env` and tests/support/run_test, so both see the same
  # environment.
  lmd_test_environment(env)
  set_target_properties(${ARG_NAME} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env};${PROJECT_SOURCE_DIR}/tests/support/run_test")
  if(ARG_LANGUAGE)
    lmd_add_language_tests(${ARG_NAME} ${library} LANGUAGE ${ARG_LANGUAGE} DISPLAYS main PROPERTIES ${props})
    return()
  endif()
  gtest_discover_tests(${ARG_NAME}
    TEST_PREFIX "${library}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# lmd_add_test_folder(<library> [DEPENDS ...])
# The test suites of one library, found by file name in tests/<library>/ (and its
# subfolders): *_gui_test.cpp need a display (label gui), *_gl_test.cpp need OpenGL
# (label gl), every other *_test.cpp is a plain unit test (label unit). Each kind
# is one executable (lmd_<library>_tests, _gui_tests, _gl_tests); gui and gl tests
# take turns on the display. *_offscreen_gl_test.cpp need OpenGL too (label gl)
# but draw only into offscreen surfaces: no window, no reading of the screen, no
# files written beside the program for others to read; their executable
# (lmd_<library>_offscreen_gl_tests) runs its tests beside all the others.
function(lmd_add_test_folder library)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${library})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  set(gui "")
  set(gl "")
  set(offscreen_gl "")
  set(unit "")
  foreach(src IN LISTS all)
    if(src MATCHES "_gui_test\\.cpp$")
      list(APPEND gui ${src})
    elseif(src MATCHES "_offscreen_gl_test\\.cpp$")
      list(APPEND offscreen_gl ${src})
    elseif(src MATCHES "_gl_test\\.cpp$")
      list(APPEND gl ${src})
    else()
      list(APPEND unit ${src})
    endif()
  endforeach()
  file(GLOB_RECURSE helpers CONFIGURE_DEPENDS ${dir}/*_fixture.cpp)
  if(NOT all)
    message(STATUS "tests/${library}: no tests yet")
  endif()
  if(unit)
    lmd_add_tests(${library} LABEL unit SOURCES ${unit} ${helpers} DEPENDS ${ARG_DEPENDS})
  endif()
  if(gui)
    lmd_add_tests(${library} LABEL gui NAME lmd_${library}_gui_tests SOURCES ${gui} ${helpers} DEPENDS ${ARG_DEPENDS})
  endif()
  if(gl)
    lmd_add_tests(${library} LABEL gl NAME lmd_${library}_gl_tests SOURCES ${gl} ${helpers} DEPENDS ${ARG_DEPENDS})
  endif()
  if(offscreen_gl)
    lmd_add_tests(${library} LABEL gl OFFSCREEN NAME lmd_${library}_offscreen_gl_tests
                  SOURCES ${offscreen_gl} ${helpers} DEPENDS ${ARG_DEPENDS})
  endif()
endfunction()

# lmd_add_desktop_tests(<executable> <library> FILTER <gtest filter> [DESKTOPS <desktop>...])
# Runs the window tests of a gui executable that the filter selects once more
# under each of the other test desktops (scripts/lib/desktops.sh; by default
# xcompmgr, openbox with a compositing manager, and xfwm4 with its compositor).
# Each desktop has an X display of its own, which tests/support/run_test picks
# from LMD_TEST_DESKTOP; the tests keep their names with "@<desktop>" after them
# and take turns on their display. Their label is one word, "gui-<desktop>" (a
# list of labels would come apart, and the properties after it with it, in the
# discovery's property list); ctest -L takes a pattern, so -L gui selects them too.
function(lmd_add_desktop_tests executable library)
  cmake_parse_arguments(ARG "" "FILTER" "DESKTOPS" ${ARGN})
  if(NOT ARG_DESKTOPS)
    set(ARG_DESKTOPS xcompmgr xfwm4)
  endif()
  foreach(desktop IN LISTS ARG_DESKTOPS)
    gtest_discover_tests(${executable}
      TEST_PREFIX "${library}."
      TEST_SUFFIX "@${desktop}"
      TEST_FILTER "${ARG_FILTER}"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS gui-${desktop} RESOURCE_LOCK x11display-${desktop}
                 ENVIRONMENT LMD_TEST_DESKTOP=${desktop})
  endforeach()
endfunction()

# lmd_add_language_tests(<executable> <library> LANGUAGE <language> DISPLAYS <display>...
#                        [FILTER <gtest filter>] [PROPERTIES ...])
# The filter's tests (all by default) in another language than the C locale's
# (tests/support/run_test sets the locale for LMD_TEST_LANGUAGE: en or ja), on
# each display named: "main", the main display (label gui, or the PROPERTIES
# given), or a test desktop (dpi144, dpi192: label gui-<desktop>; then
# LMD_TEST_LANGUAGE=<language>:<desktop>, as a test has one variable). The tests
# keep their names with "@<language>" or "@<language>-<desktop>" after them.
# lmd_add_tests(... LANGUAGE <language>) registers a whole executable's tests so.
function(lmd_add_language_tests executable library)
  cmake_parse_arguments(ARG "" "FILTER;LANGUAGE" "DISPLAYS;PROPERTIES" ${ARGN})
  if(NOT ARG_FILTER)
    set(ARG_FILTER "*")
  endif()
  if(NOT ARG_PROPERTIES)
    set(ARG_PROPERTIES LABELS gui RESOURCE_LOCK x11display)
  endif()
  foreach(display IN LISTS ARG_DISPLAYS)
    if(display STREQUAL "main")
      set(suffix "@${ARG_LANGUAGE}")
      set(props ${ARG_PROPERTIES} ENVIRONMENT LMD_TEST_LANGUAGE=${ARG_LANGUAGE})
    else()
      set(suffix "@${ARG_LANGUAGE}-${display}")
      set(props LABELS gui-${display} RESOURCE_LOCK x11display-${display}
                ENVIRONMENT LMD_TEST_LANGUAGE=${ARG_LANGUAGE}:${display})
    endif()
    gtest_discover_tests(${executable}
      TEST_PREFIX "${library}."
      TEST_SUFFIX "${suffix}"
      TEST_FILTER "${ARG_FILTER}"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ${props})
  endforeach()
endfunction()

# lmd_add_dpi_tests(<executable> <library> FILTER <gtest filter>)
# The windows that the filter's tests show, once more on desktops at 150 % and
# 200 % (Xft.dpi 144 and 192; labels gui-dpi144 and gui-dpi192), where they must
# show at the desktop's scale (platform/api/ui_scale.h).
function(lmd_add_dpi_tests executable library)
  cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
  lmd_add_desktop_tests(${executable} ${library} FILTER "${ARG_FILTER}" DESKTOPS dpi144 dpi192)
endfunction()
