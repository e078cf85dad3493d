# Installs the build into PREFIX and checks that a Linux desktop finds the program there: the
# two executables, the desktop entry with its name and comment, and the icon in each size.
# cmake -DBUILD=<build folder> -DPREFIX=<folder> -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(program quaverly quaverly-report)
  if(NOT EXISTS "${PREFIX}/bin/${program}")
    message(FATAL_ERROR "bin/${program} not installed")
  endif()
endforeach()

set(entry "${PREFIX}/share/applications/quaverly.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "no desktop entry")
endif()
file(STRINGS "${entry}" lines)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Quaverly" "Comment=Retrieve MP3 info"
             "Exec=quaverly" "Icon=quaverly")
  if(NOT line IN_LIST lines)
    message(FATAL_ERROR "the desktop entry lacks the line ${line}")
  endif()
endforeach()

# A PNG's width and height are the two big-endian words at offset 16 (in the IHDR chunk).
foreach(size 16 32 48)
  set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/quaverly.png")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "no ${size}x${size} icon")
  endif()
  file(READ "${icon}" signature LIMIT 8 HEX)
  file(READ "${icon}" dimensions OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${dimensions}" 0 8 widthHex)
  string(SUBSTRING "${dimensions}" 8 8 heightHex)
  math(EXPR width "0x${widthHex}")
  math(EXPR height "0x${heightHex}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "the ${size}x${size} icon is a ${width}x${height} picture (${signature})")
  endif()
endforeach()
