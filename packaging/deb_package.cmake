# One .deb of both programs and everything installed beside them: `cpack -G DEB` in the build
# folder writes trimconv_<version>_<arch>.deb. The library dependencies come from dpkg-shlibdeps
# on the binaries; what the programs load at run time without linking is declared here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trimconv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TRIMCONV_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TRIMCONV_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary line is the project's description; these two lines follow it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Drag a box over an image and get its pixels as assembler data directives
for the Ruputer or C-Bit; trimconv-cli does the same in build scripts.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows speak Japanese (English ones still name 日本語 in the language menu), so a Japanese
# gothic face is needed to read them. giflib decodes GIF pictures and libwebp (with its demuxer for
# animations) WebP pictures in the command line's picture module too, which is loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-japanese-gothic, libgif7, libwebp7, libwebpdemux2")
# Image formats beyond BMP, PNG, JPEG, GIF and ICO (TIFF, WebP, TGA, ... and SVG), Qt's own dialog
# texts in Japanese, Tab completion and the manual pages' reader.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, libqt6svg6, qt6-translations-l10n, bash-completion, man-db")
include(CPack)
