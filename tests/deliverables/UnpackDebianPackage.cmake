# cmake -DPACKAGE=<name:arch> -DFOLDER=<folder> -P UnpackDebianPackage.cmake
#
# Downloads one package from the machine's configured Debian archive with apt-get download
# (apt checks it against the archive's signed lists) and unpacks it with dpkg-deb -x into
# <folder>/root. Nothing is installed.
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}/download")
execute_process(COMMAND apt-get download "${PACKAGE}"
                WORKING_DIRECTORY "${FOLDER}/download" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB debs "${FOLDER}/download/*.deb")
if(NOT rc EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "apt-get download ${PACKAGE} failed (scripts/install-deps.sh adds the i386 architecture):\n${out}")
endif()
list(GET debs 0 deb)
execute_process(COMMAND dpkg-deb -x "${deb}" "${FOLDER}/root" RESULT_VARIABLE rc ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${deb} failed: ${out}")
endif()
