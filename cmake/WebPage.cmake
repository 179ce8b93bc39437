# The browser build: the program as kovaro.js and kovaro.wasm, its pictures preloaded into the
# virtual file system as kovaro.data, the music as its own file (the page decodes it as soon as
# it is downloaded and puts it into the file system), and our own page beside them in the build
# folder.
set(KOVARO_PAGE_DIR ${CMAKE_SOURCE_DIR}/src/platform/web/page)
set(KOVARO_PAGE_FILES index.html kovaro-page.js kovaro-output.js kovaro.css)

function(kovaro_make_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    # The memory report is written by an exit handler.
    -sEXIT_RUNTIME=1
    "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']"
    "SHELL:--js-library ${KOVARO_PAGE_DIR}/kovaro-library.js"
    # SHELL: keeps CMake from folding the repeated option into one.
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/gfx@/gfx")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KOVARO_PAGE_DIR}/kovaro-library.js)
  foreach(file ${KOVARO_PAGE_FILES})
    # A changed page file relinks, which copies it.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KOVARO_PAGE_DIR}/${file})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KOVARO_PAGE_DIR}/${file} $<TARGET_FILE_DIR:${target}>/${file})
  endforeach()
  set(music sound/song.mp3)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/${music})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/sound
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/${music} $<TARGET_FILE_DIR:${target}>/${music})
endfunction()
