# Run by cpack once the package's files are staged (CPACK_PRE_BUILD_SCRIPTS): the Debian changelog,
# signed by the package's maintainer (CPackProject.cmake), compressed as Debian wants it (gzip -9n:
# no name or time stamp inside).
set(PROJECT_VERSION "${CPACK_PACKAGE_VERSION}")
set(ARVEN_MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
set(docdir "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_ARVEN_DOCDIR}")
configure_file("${CPACK_ARVEN_CHANGELOG_IN}" "${CPACK_TOPLEVEL_DIRECTORY}/changelog.Debian" @ONLY)
execute_process(COMMAND gzip -9n -c "${CPACK_TOPLEVEL_DIRECTORY}/changelog.Debian"
  OUTPUT_FILE "${docdir}/changelog.Debian.gz" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of the Debian changelog: ${status}")
endif()
