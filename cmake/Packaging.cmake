# "make package": a Debian package of the desktop program for schools' machines. The libraries
# the program links come from dpkg-shlibdeps; the packages it only calls or reads are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kesta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Laufbahnplanung der gymnasialen Oberstufe für Schülerinnen und Schüler")
set(CPACK_PACKAGE_DESCRIPTION
    "Kesta plant und prüft die Fächerwahl von EF.1 bis Q2.2 in einer Beratungsdatei (*.kst), zeigt Kurse und \
Wochenstunden je Halbjahr, druckt den Wahlbogen und sendet die Datei an die Beratungslehrkraft zurück.")
set(CPACK_PACKAGE_CONTACT "Kesta <kesta@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-email hands the send-back mail over; Qt's German texts; the metrics of the printed form.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, qt6-translations-l10n, fonts-liberation")
include(CPack)
