# SPDX-License-Identifier: MIT
# Installs the build, stripped, into PREFIX and checks that a Linux desktop finds the program
# there: the two executables (stripped), the desktop entry and the metainfo named by the
# application's id, the icon in each size and as SVG, and the licence.
# cmake -DBUILD=<build folder> -DPREFIX=<folder> -DAPP_ID=<id> -DVERSION=<version>
#       -DICON_SIZES=<16,22,...> -DBINDIR=<bin> -DDATADIR=<share> -DDOCDIR=<share/doc/quaverly>
#       -DREQUIRE_TOOL=<scripts/require-tool.sh> -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" --strip
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

function(require_file path)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "${path} not installed")
  endif()
endfunction()

# Each line given must be a whole line of the file; its ";" are written "," (a list would split).
function(require_lines path)
  require_file("${path}")
  file(READ "${PREFIX}/${path}" text)
  foreach(line IN LISTS ARGN)
    string(REPLACE "," ";" line "${line}")
    string(FIND "\n${text}" "\n${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${path} lacks the line ${line}")
    endif()
  endforeach()
endfunction()

# Stripped: no symbol table and no debugging sections left (readelf names each section).
execute_process(COMMAND bash "${REQUIRE_TOOL}" readelf binutils "GNU readelf"
                OUTPUT_VARIABLE readelf ERROR_VARIABLE missing RESULT_VARIABLE result
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${missing}")
endif()
foreach(program quaverly quaverly-report)
  require_file("${BINDIR}/${program}")
  execute_process(COMMAND "${readelf}" --section-headers --wide "${PREFIX}/${BINDIR}/${program}"
                  OUTPUT_VARIABLE sections RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT sections MATCHES "\\.text")
    message(FATAL_ERROR "readelf cannot read ${BINDIR}/${program}: ${result}")
  endif()
  if(sections MATCHES "\\.symtab|\\.debug_")
    message(FATAL_ERROR "${BINDIR}/${program} is not stripped")
  endif()
endforeach()

# The program tells the window system the same id (setDesktopFileName, a UTF-16 literal).
file(STRINGS "${PREFIX}/${BINDIR}/quaverly" named REGEX "${APP_ID}" ENCODING UTF-16LE)
if(NOT named)
  message(FATAL_ERROR "${BINDIR}/quaverly does not hold the id ${APP_ID}")
endif()

require_lines("${DATADIR}/applications/${APP_ID}.desktop"
  "[Desktop Entry]" "Type=Application" "Name=Quaverly" "Comment=Retrieve MP3 info"
  "Exec=quaverly %f" "Icon=${APP_ID}" "MimeType=audio/mpeg," "StartupWMClass=Quaverly")

set(metainfo "${DATADIR}/metainfo/${APP_ID}.metainfo.xml")
require_file("${metainfo}")
file(READ "${PREFIX}/${metainfo}" text)
foreach(element "<id>${APP_ID}</id>"
                "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
                "<release version=\"${VERSION}\"")
  string(FIND "${text}" "${element}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${metainfo} lacks ${element}")
  endif()
endforeach()

require_file("${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg")
# A PNG's width and height are the two big-endian words at offset 16 (in the IHDR chunk).
string(REPLACE "," ";" sizes "${ICON_SIZES}")
function(require_icon folder pixels)
  set(icon "${DATADIR}/icons/hicolor/${folder}/apps/${APP_ID}.png")
  require_file("${icon}")
  file(READ "${PREFIX}/${icon}" signature LIMIT 8 HEX)
  file(READ "${PREFIX}/${icon}" dimensions OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${dimensions}" 0 8 widthHex)
  string(SUBSTRING "${dimensions}" 8 8 heightHex)
  math(EXPR width "0x${widthHex}")
  math(EXPR height "0x${heightHex}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL pixels OR NOT height EQUAL pixels)
    message(FATAL_ERROR "the ${folder} icon is a ${width}x${height} picture (${signature})")
  endif()
endfunction()
foreach(size IN LISTS sizes)
  require_icon("${size}x${size}" ${size})
  math(EXPR twice "2 * ${size}")
  require_icon("${size}x${size}@2" ${twice}) # for high-density screens
endforeach()

require_lines("${DOCDIR}/LICENSE" "MIT License" "Copyright (c) 2026 The Quaverly authors")
