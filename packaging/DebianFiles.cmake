# SPDX-License-Identifier: MIT
# Run by cpack on the staged files of the .deb files, one folder per package
# (CPACK_PRE_BUILD_SCRIPTS): writes the copyright file and the changelog Debian asks of every
# package into its own documents folder, and compresses the manual pages, which the install
# rules leave plain for the other ways of installing.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
# gzip at its best compression and with no time stamp (the same bytes from every build), as
# Debian's tools expect.
execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/require-tool.sh" gzip gzip gzip
                OUTPUT_VARIABLE gzip ERROR_VARIABLE missing RESULT_VARIABLE result
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${missing}")
endif()
function(compress file)
  execute_process(COMMAND "${gzip}" --best --no-name --force "${file}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

# The licence in Debian's machine-readable copyright format, in place of the plain LICENSE.
file(READ "${CPACK_RESOURCE_FILE_LICENSE}" licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(Permission.*)$")
  message(FATAL_ERROR "${CPACK_RESOURCE_FILE_LICENSE} is not the MIT licence text expected")
endif()
set(holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")

# The changelog names the version it packages; a release that forgot it must not build.
set(changelog "${CMAKE_CURRENT_LIST_DIR}/changelog")
file(STRINGS "${changelog}" top LIMIT_COUNT 1)
if(NOT top MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "${changelog} starts with \"${top}\", not version ${CPACK_PACKAGE_VERSION}")
endif()

set(copyright "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Source: ${CPACK_PACKAGE_HOMEPAGE_URL}

Files: *
Copyright: ${holder}
License: MIT
 ${terms}
")

# The install rules put the licence under the project's name; each package keeps its documents
# under its own.
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  set(doc "${root}/share/doc/${package}")
  file(REMOVE_RECURSE "${root}/share/doc/${CPACK_PACKAGE_NAME}")
  file(MAKE_DIRECTORY "${doc}")
  file(WRITE "${doc}/copyright" "${copyright}")
  configure_file("${changelog}" "${doc}/changelog" COPYONLY)
  compress("${doc}/changelog")

  file(GLOB_RECURSE pages LIST_DIRECTORIES false "${root}/share/man/*")
  list(FILTER pages EXCLUDE REGEX "\\.gz$")
  foreach(page IN LISTS pages)
    compress("${page}")
  endforeach()
endforeach()
