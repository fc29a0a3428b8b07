# What the two Debian packages hold besides the programs, and the packages
# themselves: cpack -G DEB in the build folder makes
#   quillmere-cli  the command line, its man page and bash completion, and the
#                  firewalld service and ufw profile "quillmere"; no Qt
#   quillmere      the window, its man page, desktop entry, icon and metainfo
# Both programs receive the readers' replies on UDP port 30719, which the
# firewall files let in. One package has to own them, since two packages
# cannot ship one path: quillmere-cli, small and without Qt, which the window
# therefore depends on (same version). Other dependencies are read off the
# binaries.

# A Debian revision makes the packages non-native, which is what lintian
# expects of a changelog.Debian.gz.
set(QM_DEB_RELEASE 1)
set(QM_DEB_VERSION ${PROJECT_VERSION}-${QM_DEB_RELEASE})
set(QM_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(QM_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

configure_file(${QM_PACKAGING_DIR}/changelog.in ${QM_PACKAGING_OUT}/changelog @ONLY)
file(READ ${QM_PACKAGING_DIR}/copyright qm_copyright)
string(REPLACE "https://www.vantorel.example/" "${WebsiteAddress}" qm_copyright "${qm_copyright}")
file(GENERATE OUTPUT ${QM_PACKAGING_OUT}/copyright CONTENT "${qm_copyright}")

# Debian wants man pages and changelogs compressed with gzip -9n: no name
# and no time stamp inside, so the same sources give the same bytes.
set(qm_gzipped)
function(qm_gzip input output)
  add_custom_command(OUTPUT ${output}
                     COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${input} ${output}
                     DEPENDS ${input} VERBATIM)
  set(qm_gzipped ${qm_gzipped} ${output} PARENT_SCOPE)
endfunction()
qm_gzip(${QM_PACKAGING_OUT}/changelog ${QM_PACKAGING_OUT}/changelog.Debian.gz)
qm_gzip(${PROJECT_SOURCE_DIR}/docs/quillmere-cli.1 ${QM_PACKAGING_OUT}/quillmere-cli.1.gz)
if(QM_BUILD_GUI)
  qm_gzip(${PROJECT_SOURCE_DIR}/docs/quillmere.1 ${QM_PACKAGING_OUT}/quillmere.1.gz)
endif()
# Built with the programs, so that whatever builds them can install and
# package them.
add_custom_target(qm_package_files DEPENDS ${qm_gzipped})
add_dependencies(quillmere-cli qm_package_files)

install(FILES ${QM_PACKAGING_OUT}/quillmere-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
install(FILES ${QM_PACKAGING_DIR}/bash-completion/quillmere-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)
# The firewall's own places: firewalld reads its services from /usr/lib, ufw
# its application profiles from /etc, where the file is a conffile. /etc
# belongs to the prefix /usr (the packages' one, also when cpack stages it);
# any other prefix gets its own etc, so that an install into a folder of
# one's own writes nothing outside it.
install(FILES ${QM_PACKAGING_DIR}/firewall/quillmere.xml
        DESTINATION lib/firewalld/services COMPONENT cli)
install(CODE [[
  if(CMAKE_INSTALL_PREFIX MATCHES "(^|/)usr/?$")
    set(qm_ufw_profiles ../etc/ufw/applications.d)
  else()
    set(qm_ufw_profiles etc/ufw/applications.d)
  endif()
]] COMPONENT cli)
install(FILES ${QM_PACKAGING_DIR}/firewall/ufw-quillmere
        DESTINATION \${qm_ufw_profiles} RENAME quillmere COMPONENT cli)
file(WRITE ${QM_PACKAGING_OUT}/conffiles "/etc/ufw/applications.d/quillmere\n")
set(qm_components cli)
if(QM_BUILD_GUI)
  add_dependencies(quillmere qm_package_files)
  install(FILES ${QM_PACKAGING_OUT}/quillmere.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT gui)
  list(APPEND qm_components gui)
endif()
foreach(component ${qm_components})
  if(component STREQUAL "cli")
    set(package quillmere-cli)
  else()
    set(package quillmere)
  endif()
  install(FILES ${QM_PACKAGING_OUT}/copyright ${QM_PACKAGING_OUT}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VENDOR "Quillmere")
set(CPACK_PACKAGE_CONTACT "Quillmere developers <developers@vantorel.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${WebsiteAddress}")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${qm_components})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QM_DEB_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Whatever the umask of the machine that builds them.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Both come from one source, whose name the changelog gives.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME quillmere-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SOURCE quillmere)
set(CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA ${QM_PACKAGING_OUT}/conffiles)
# conffiles and the like with the modes dpkg-deb and lintian expect.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_CLI_DESCRIPTION "find Ethernet RFID readers and change their network settings (command line)
quillmere-cli finds the Ethernet-enabled RFID readers on the local subnet by
UDP broadcast, lists each reader's identity, firmware, MAC address and network
configuration as a table, JSON or CSV, and changes that configuration: one
reader at a time, or many from a CSV plan that is checked before anything is
sent.

It needs no display and no Qt library, for servers, scripts and SSH
sessions. The window is in the package quillmere.")
set(CPACK_DEBIAN_GUI_PACKAGE_NAME quillmere)
# The firewall files (and the command line) come from quillmere-cli.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "quillmere-cli (= ${QM_DEB_VERSION})")
# The window's own catalogues are built into it; Qt's, for its file dialog
# and message box buttons in the same language, come from Debian's package.
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_GUI_DESCRIPTION "find Ethernet RFID readers and change their network settings (window)
Quillmere finds the Ethernet-enabled RFID readers on the local subnet by UDP
broadcast, shows each reader's identity, firmware, MAC address and network
configuration, and changes that configuration: sent to the reader's address,
or broadcast and keyed on its MAC address, so that a reader on a wrong subnet
can still be re-addressed.

This package holds the Qt window. The same work without a display is done
by the command line in the package quillmere-cli.")
include(CPack)
