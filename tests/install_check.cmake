# Installs the built game into a staging root and plays the part of a player's machine: every file
# of the desktop is where the freedesktop rules want it and valid, and the installed game finds its
# level data beside its own binary (no --data) and passes its check.
#   cmake -DBUILD_DIR=... -DSTAGE=... -P install_check.cmake
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}"
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${STAGE} failed (${rc})")
endif()

set(expected bin/trisize share/trisize/project.json share/applications/org.trisize.trisize.desktop
    share/metainfo/org.trisize.trisize.metainfo.xml share/man/man6/trisize.6)
foreach(size 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/trisize.png)
endforeach()
foreach(f ${expected})
  if(NOT EXISTS "${STAGE}/${f}")
    message(FATAL_ERROR "the install has no ${f}")
  endif()
endforeach()

# Each icon has the size its folder names (the width and height of a PNG's header).
foreach(size 48 64 128 256 512)
  file(READ "${STAGE}/share/icons/hicolor/${size}x${size}/apps/trisize.png" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR w "0x${width}")
  math(EXPR h "0x${height}")
  if(NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "icons/hicolor/${size}x${size}/apps/trisize.png is ${w}x${h}")
  endif()
endforeach()

find_program(DESKTOP_VALIDATE desktop-file-validate)
find_program(APPSTREAM appstreamcli)
if(NOT DESKTOP_VALIDATE OR NOT APPSTREAM)
  message(FATAL_ERROR "the desktop files are checked by desktop-file-validate and appstreamcli: apt-get install desktop-file-utils appstream")
endif()
execute_process(COMMAND "${DESKTOP_VALIDATE}" "${STAGE}/share/applications/org.trisize.trisize.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "the desktop entry is not valid:\n${out}")
endif()
execute_process(COMMAND "${APPSTREAM}" validate --no-net --pedantic "${STAGE}/share/metainfo/org.trisize.trisize.metainfo.xml"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the metainfo file is not valid:\n${out}")
endif()

# Run from the staging root itself, so a relative "data" folder cannot stand in for the real one.
execute_process(COMMAND "${STAGE}/bin/trisize" --check WORKING_DIRECTORY "${STAGE}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "no problems")
  message(FATAL_ERROR "the installed game's --check failed (${rc}):\n${out}${err}")
endif()
message(STATUS "installed into ${STAGE}: ${out}")
