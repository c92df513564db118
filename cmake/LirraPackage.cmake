# The Debian package, made by CPack from the install rules: lirra_<version>_<arch>.deb.
# Its dependencies are read from the installed executable and modules by
# dpkg-shlibdeps; the font comes on top, as a fresh desktop may lack it.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "lirra")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "lirra")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-friendly music player for your music folders")
set(CPACK_PACKAGE_DESCRIPTION
  "lirra is a single-window music player made to be used with a finger as much as with a mouse. It scans music folders into playlists, reads CUE sheets, shows synchronised lyrics over the track's cover and keeps its place across runs.")
set(CPACK_PACKAGE_CONTACT "lirra maintainers <maintainers@lirra.invalid>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "lirra")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
