# The Windows test binary: cross-built like kovaro.exe and run under Wine (tests/wine/wine.sh),
# on the X display that scripts/test-windows.sh provides.

# GoogleTest from Debian's sources (package googletest), built for Windows and linked statically.
set(KOVARO_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH
    "GoogleTest's sources, built with the Windows test binary")
if(NOT EXISTS ${KOVARO_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${KOVARO_GOOGLETEST_SOURCE}; "
                      "scripts/install-deps.sh --test installs them")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KOVARO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own list names them GTest::gtest and GTest::gtest_main, as find_package does.

# One Wine prefix per build folder, made on first use.
set(KOVARO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(KOVARO_WINE ${CMAKE_SOURCE_DIR}/tests/wine/wine.sh ${KOVARO_WINE_PREFIX})

# Under Wine a virtual desktop's size is not its own while other programs run: the screen's size
# is one record per prefix, which the virtual desktop fills with its size and every display-mode
# reset (each GLWindow::kill, so every test process on its way out) with the X screen's; and each
# reset sets the X screen's mode anew, which makes every Wine program on the display, in any
# prefix, read the X screen's size again (the virtual desktop's explorer.exe then takes it for
# the desktop's). Such suites run alone, in a prefix of their own that keeps their size from the
# later suites (scripts/test-windows.sh starts its server too).
set(KOVARO_SUITES_ON_A_VIRTUAL_DESKTOP Win32SmallScreen)
set(KOVARO_VIRTUAL_DESKTOP_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix-virtual-desktop)

# Suites that cannot run on Windows:
set(KOVARO_LINUX_ONLY_TESTS
  # it listens to what SDL's disk audio driver played
  tests/audio/AudioOutputTest.cpp
  # they fork to watch the tracker in a process of its own
  tests/diag/MemoryTrackerGlobalTest.cpp
  # libpng and the assets tool are Linux-only
  tests/resources/PngFileTest.cpp
  tests/resources/AssetsToolTest.cpp)

# Single tests left out on Windows:
set(KOVARO_TESTS_NOT_ON_WINDOWS
  # a headless run has no dialog on Linux; Windows always has a desktop, and the box would wait
  SetupDialog.WithoutADisplayShowReturnsQuietlyNotAccepted
  # it takes the output away by naming an SDL audio driver that does not exist
  MusicTest.NoAudioOutputTurnsSoundOff)

# Suites run in a setting of their own, as SUITE=VARIABLE=VALUE:
set(KOVARO_SUITE_ENVIRONMENTS
  # a Cyrillic system code page, where narrow calls would show other letters than Windows-1252
  "Win32WideTexts=LC_ALL=ru_RU.UTF-8"
  # a GL driver without the cube map extension, as Windows' own OpenGL 1.1 renderer is
  "Win32WithoutTheCubeMapExtension=MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_cube_map")

# Suites that run only with Wine's MP3 codec disabled: a Windows edition without one.
set(KOVARO_SUITES_WITHOUT_MP3_CODEC WithoutMp3Codec)
set(KOVARO_WITHOUT_MP3_CODEC "WINEDLLOVERRIDES=l3codeca.acm=d")

# Suites that show windows (shown GL windows, dialogs, message boxes: each takes the focus) or
# send input on the one X display of the Wine run. They hold one lock, so that none runs beside
# another: a window that takes the focus makes Wine read the key state anew from the X server,
# where a key sent with SendInput was never down. The GL suites' hidden windows take no focus.
# (Found by watching which top-level windows each suite maps on the display. The end-to-end
# runs take the display alone.)
set(KOVARO_SUITES_ON_THE_DISPLAY
  Win32Keyboard Win32SetupDialog Win32GLWindow Win32Messages ApplicationTest MissingDataTest
  # the boxes of pictures that cannot be read
  ImageTga ImageTgaRefused TextureManagerTest
  # a virtual desktop of their own, a crashing fullscreen window, the boxes of a driver without
  # the cube map extension and of a Cyrillic code page
  Win32SmallScreen Win32CrashGuard Win32WithoutTheCubeMapExtension Win32WideTexts)
set(KOVARO_DISPLAY_LOCK wine-x-display)

function(kovaro_exclude_linux_only_tests sources_variable)
  set(sources ${${sources_variable}})
  foreach(linux_only ${KOVARO_LINUX_ONLY_TESTS})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${linux_only})
  endforeach()
  set(${sources_variable} ${sources} PARENT_SCOPE)
endfunction()

# The test binary runs under Wine; its few POSIX calls and constants get Windows equivalents.
function(kovaro_prepare_tests_for_windows target)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${KOVARO_WINE})
  target_compile_options(${target} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/PosixOnWindows.h)
  # M_PI and friends: glibc declares them by default, the Windows headers on request.
  target_compile_definitions(${target} PRIVATE KOVARO_NO_PNG=1 _USE_MATH_DEFINES)
  target_link_options(${target} PRIVATE -static)
  # The program file's version is read as Explorer reads it.
  target_link_libraries(${target} PRIVATE version)
endfunction()

# One CTest entry per test suite rather than per test: every Wine process costs about a second
# to start, and a suite's tests share their set-up (GL context, textures) within one process.
# Suites are read from the sources: discovering them would run Wine at build time.
function(kovaro_add_suites_under_wine target)
  set(suites)
  foreach(source ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} lines REGEX "^[ \t]*TEST(_F|_P)?[ \t]*\\([ \t]*[A-Za-z0-9_]+[ \t]*,")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*TEST(_F|_P)?[ \t]*\\([ \t]*([A-Za-z0-9_]+).*" "\\2" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(results ${CMAKE_BINARY_DIR}/test-results)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-work ${results})
  list(JOIN KOVARO_TESTS_NOT_ON_WINDOWS ":" left_out)
  foreach(suite ${suites})
    # Parameterised suites run as Instance/Suite.Test/Index.
    set(arguments --gtest_filter=${suite}.*:*/${suite}.*-${left_out}
                  --gtest_output=xml:${results}/${suite}.xml)
    if(suite IN_LIST KOVARO_SUITES_ON_A_VIRTUAL_DESKTOP)
      add_test(NAME Windows.${suite}
        COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/wine.sh ${KOVARO_VIRTUAL_DESKTOP_WINE_PREFIX}
                $<TARGET_FILE:${target}> ${arguments}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/test-work)
    else()
      add_test(NAME Windows.${suite} COMMAND ${target} ${arguments}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/test-work)
    endif()
    # A suite takes seconds; a hang (a window waiting for input) should not cost ten minutes.
    set_tests_properties(Windows.${suite} PROPERTIES TIMEOUT 300)
    if(suite IN_LIST KOVARO_SUITES_WITHOUT_MP3_CODEC)
      set_tests_properties(Windows.${suite} PROPERTIES ENVIRONMENT ${KOVARO_WITHOUT_MP3_CODEC})
    endif()
    if(suite IN_LIST KOVARO_SUITES_ON_A_VIRTUAL_DESKTOP)
      set_tests_properties(Windows.${suite} PROPERTIES RUN_SERIAL TRUE)
    endif()
    if(suite IN_LIST KOVARO_SUITES_ON_THE_DISPLAY)
      set_tests_properties(Windows.${suite} PROPERTIES RESOURCE_LOCK ${KOVARO_DISPLAY_LOCK})
    endif()
  endforeach()
  foreach(setting ${KOVARO_SUITE_ENVIRONMENTS})
    string(REGEX MATCH "^([^=]+)=(.*)$" matched "${setting}")
    if(CMAKE_MATCH_1 IN_LIST suites)
      set_tests_properties(Windows.${CMAKE_MATCH_1} PROPERTIES ENVIRONMENT "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endfunction()

# kovaro.exe as a Windows user gets it: the zip made, unpacked into an empty folder and run
# there under Wine, the dialog answered, the logs checked.
function(kovaro_add_end_to_end_under_wine program)
  foreach(scenario ${ARGN})
    add_test(NAME Windows.EndToEnd.${scenario}
      COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/demo-under-wine.sh
              $<TARGET_FILE:${program}> ${KOVARO_WINE_PREFIX} ${scenario})
    set_tests_properties(Windows.EndToEnd.${scenario} PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
    if(scenario STREQUAL "no-mp3-codec")
      set_tests_properties(Windows.EndToEnd.${scenario} PROPERTIES ENVIRONMENT ${KOVARO_WITHOUT_MP3_CODEC})
    endif()
  endforeach()
endfunction()
