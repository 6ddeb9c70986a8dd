# Installs ARVEN the way Debian desktop programs are laid out, packs it as a .deb with cpack, and
# tests both. Another installed program adds one install(TARGETS) line and its man page.
include(GNUInstallDirs)

set(ARVEN_APP_ID org.arven.Arven)
# Addresses go only where a real one is configured; none is by default. Without them the
# metainfo and the package leave the fields out, and the README and `man arven` tell how to
# report a problem. The Debian package's maintainer (its control file and changelog) is the one
# who makes it: ARVEN_PACKAGE_MAINTAINER, else DEBFULLNAME and DEBEMAIL when cpack runs, as
# Debian's own tools take them (cmake/CPackProject.cmake).
set(ARVEN_PACKAGE_MAINTAINER "" CACHE STRING
  "Who answers for the Debian package, \"Name <address>\" (empty: DEBFULLNAME and DEBEMAIL at cpack time)")
set(ARVEN_HOMEPAGE_URL "" CACHE STRING "The project's home page (empty: none is named)")
set(ARVEN_BUGTRACKER_URL "" CACHE STRING "Where problems are reported (empty: none is named)")
set(ARVEN_SCREENSHOT_URL "" CACHE STRING
  "Published copy of docs/images, for the AppStream screenshots (empty: none are listed)")
set(ARVEN_RELEASE_DATE 2026-12-17)
set(ARVEN_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ARVEN_DATA_DIR ${PROJECT_BINARY_DIR}/data)

# ---- programs: the test tools (arven-script, arven-format, arven-storm) are not installed
if(TARGET arven)
  install(TARGETS arven RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# ---- data made at build time: icon sizes, compressed man pages and changelog
find_program(ARVEN_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ARVEN_GZIP gzip REQUIRED)
set(icon_svg ${ARVEN_PACKAGING_DIR}/${ARVEN_APP_ID}.svg)
set(generated_data)
foreach(size 48 128 256)
  set(png ${ARVEN_DATA_DIR}/icons/${size}x${size}/${ARVEN_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARVEN_DATA_DIR}/icons/${size}x${size}
    COMMAND ${ARVEN_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND generated_data ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Every page under docs/man, by its section suffix; Debian wants them compressed (gzip -9n: no
# name or time stamp inside, the same on every build). The pages in the tree read as they stand
# (man -l): the footer's "arven" gets the version here, and BUGS the configured address for
# reports, when there is one.
file(GLOB man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.[1-8])
foreach(page ${man_pages})
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\.([1-8])$" "\\1" section ${name})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
  file(READ ${page} text)
  string(REGEX REPLACE "(\n?\\.TH [^\n]*)\"arven\"" "\\1\"arven ${PROJECT_VERSION}\"" text "${text}")
  if(ARVEN_BUGTRACKER_URL)
    string(REGEX REPLACE "(\n\\.SH BUGS\n)[^.][^\n]*names no address[^\n]*\n([^.][^\n]*\n|\\.(RB|BR|IR|RI|I|B) [^\n]*\n)*"
      "\\1Report problems at\n.UR ${ARVEN_BUGTRACKER_URL}\n.UE .\n" text "${text}")
  endif()
  file(CONFIGURE OUTPUT ${ARVEN_DATA_DIR}/man/${name} CONTENT "${text}" @ONLY)
  set(gz ${ARVEN_DATA_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${ARVEN_GZIP} -9n -c ${ARVEN_DATA_DIR}/man/${name} > ${gz}
    DEPENDS ${ARVEN_DATA_DIR}/man/${name} VERBATIM)
  list(APPEND generated_data ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

add_custom_target(arven_data ALL DEPENDS ${generated_data})

# ---- desktop entry, AppStream metainfo, copyright
install(FILES ${ARVEN_PACKAGING_DIR}/${ARVEN_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metainfo's home page, bug tracker and screenshots, each only when configured.
set(ARVEN_METAINFO_LINKS "")
if(ARVEN_HOMEPAGE_URL)
  string(APPEND ARVEN_METAINFO_LINKS "\n  <url type=\"homepage\">${ARVEN_HOMEPAGE_URL}</url>")
endif()
if(ARVEN_BUGTRACKER_URL)
  string(APPEND ARVEN_METAINFO_LINKS "\n  <url type=\"bugtracker\">${ARVEN_BUGTRACKER_URL}</url>")
endif()
if(ARVEN_SCREENSHOT_URL)
  string(APPEND ARVEN_METAINFO_LINKS "
  <screenshots>
    <screenshot type=\"default\">
      <caption>The main menu</caption>
      <image>${ARVEN_SCREENSHOT_URL}/main-menu.png</image>
    </screenshot>
    <screenshot>
      <caption>The element table of a calculated design</caption>
      <image>${ARVEN_SCREENSHOT_URL}/element-table.png</image>
    </screenshot>
  </screenshots>")
endif()
configure_file(${ARVEN_PACKAGING_DIR}/${ARVEN_APP_ID}.metainfo.xml.in
  ${ARVEN_DATA_DIR}/${ARVEN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ARVEN_DATA_DIR}/${ARVEN_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ARVEN_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The exit screen sends the user to the README; the guide keeps its pictures beside it.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/user-guide.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB guide_images CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/images/*.png)
install(FILES ${guide_images} DESTINATION ${CMAKE_INSTALL_DOCDIR}/images)

# ---- the Debian package: cpack -G DEB (the install rules above are its only file list)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arven)
set(CPACK_PACKAGE_VENDOR "The ARVEN developers")
# The maintainer and the Debian changelog are settled when cpack runs (CPackProject.cmake); the
# changelog, which names the maintainer, goes into the package only: a plain install has none.
set(CPACK_ARVEN_MAINTAINER "${ARVEN_PACKAGE_MAINTAINER}")
set(CPACK_ARVEN_DOCDIR "${CMAKE_INSTALL_DOCDIR}")
set(CPACK_ARVEN_CHANGELOG_IN "${ARVEN_PACKAGING_DIR}/changelog.Debian.in")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer for log-periodic dipole array antennas")
set(CPACK_PACKAGE_DESCRIPTION
"ARVEN designs log-periodic dipole arrays (LPDA), the broadband beam antennas
of graded dipoles fed by a crossed line along the boom. From the frequency
range, the rear element's diameter and either TAU and SIGMA or an element count
and boom length it computes the element table, the feeder impedance with balun
and termination advice and a gain estimate.

Designs are saved as .LPD files and exported as NEC card decks (for nec2c and
xnec2c), NW and AO wire files and NEC4WIN95 files. It prints a report on the
default printer or a parallel port and draws the layout to scale.

Companion programs: arven-analyze runs a design or any LPDA card deck through
the NEC-2 engine nec2c (impedance, SWR, gain, front-to-back and front-to-rear
ratios, takeoff angle over ground; table, CSV and plots); arven-optimize
searches for a design that meets SWR and front-to-back limits over the whole
band, proven by the engine; arven-sheet prints the builder's cut list and a
dimensioned top view as PDF, SVG or CSV.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(ARVEN_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ARVEN_HOMEPAGE_URL}")
endif()
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# dpkg-shlibdeps adds the libraries the programs link (SDL2, zlib, C++ runtime); the font is a
# data package read at run time, and libcups is opened at the first print only.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# arven-analyze draws its PNG and PDF pages through PLplot's cairo driver, a module PLplot loads
# at run time; it runs the engine nec2c as a program.
# arven-sheet lays its pages out for the DejaVu Sans Mono face, which pango finds at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "console-data, plplot-driver-cairo, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2, nec2c")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xnec2c")
include(CPack)

# ---- tests of the installed tree and the package; they install nothing into the system
if(ARVEN_TESTS AND TARGET arven)
  foreach(name installed_tree debian_package screenshots)
    add_test(NAME install_${name}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/${name}.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    set_tests_properties(install_${name} PROPERTIES LABELS install TIMEOUT 300 COST 30)
  endforeach()
endif()
