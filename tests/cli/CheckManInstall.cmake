# SPDX-License-Identifier: MIT
# Installs the build into PREFIX and checks that both manual pages are where man looks for them.
# cmake -DBUILD=<build folder> -DPREFIX=<folder> -P CheckManInstall.cmake
cmake_minimum_required(VERSION 3.25)
include(GNUInstallDirs)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(page quaverly-report.1 quaverly.1)
  if(NOT EXISTS "${PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/${page}")
    message(FATAL_ERROR "${CMAKE_INSTALL_MANDIR}/man1/${page} not installed")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
