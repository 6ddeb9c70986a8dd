# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): who answers for the Debian package.
# A configured ARVEN_PACKAGE_MAINTAINER, else the one running cpack, named the way Debian's own
# tools (dch) name a packager: DEBFULLNAME (or NAME) and DEBEMAIL (or EMAIL). The project names
# no address of its own.
set(maintainer "${CPACK_ARVEN_MAINTAINER}")
if(NOT maintainer)
  set(name "$ENV{DEBFULLNAME}")
  if(NOT name)
    set(name "$ENV{NAME}")
  endif()
  set(address "$ENV{DEBEMAIL}")
  if(NOT address)
    set(address "$ENV{EMAIL}")
  endif()
  if(address MATCHES "^(.*[^ ]) *<([^>]+)>$")  # DEBEMAIL may carry the name too
    set(name "${CMAKE_MATCH_1}")
    set(address "${CMAKE_MATCH_2}")
  endif()
  set(maintainer "${name} <${address}>")
endif()
# A package signed by nobody, or by "<@host>", is malformed (lintian: malformed-contact): stop
# and say what to set instead.
if(NOT maintainer MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "The Debian package needs a maintainer, \"Name <address>\", and "
    "\"${maintainer}\" is not one: set DEBFULLNAME and DEBEMAIL in the environment of cpack, "
    "or configure with -DARVEN_PACKAGE_MAINTAINER=\"Name <address>\".")
endif()
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
