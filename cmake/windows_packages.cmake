# The Windows packages, left in the build folder: the portable zip
# kestrel-VERSION-windows.zip (kestrel.exe, kestrel-cli.exe, a short README
# and, in a folder Chinese of its own so that the programs start in
# English, the Chinese catalogue) and the installer kestrel-VERSION-setup.exe
# (win/installer.nsi, with Debian's makensis), with SHA256SUMS beside them.
# The programs go in stripped of their debugging information.
find_program(KESTREL_MAKENSIS makensis REQUIRED)
find_program(KESTREL_ZIP zip REQUIRED)
# The host's Qt tool compiles the catalogue; the programs read it without Qt.
find_program(KESTREL_LRELEASE lrelease PATHS /usr/lib/qt6/bin NO_DEFAULT_PATH REQUIRED)

set(kestrel_package_name kestrel-${PROJECT_VERSION})
set(kestrel_stage ${CMAKE_BINARY_DIR}/package/${kestrel_package_name})
set(kestrel_zip ${CMAKE_BINARY_DIR}/${kestrel_package_name}-windows.zip)
set(kestrel_setup ${CMAKE_BINARY_DIR}/${kestrel_package_name}-setup.exe)
set(kestrel_staged ${kestrel_stage}/kestrel.exe ${kestrel_stage}/kestrel-cli.exe ${kestrel_stage}/README.txt
                   ${kestrel_stage}/Chinese/harrow_chs.qm)
set(kestrel_sums ${CMAKE_BINARY_DIR}/SHA256SUMS)

# Notepad on older Windows shows only CR LF line ends.
configure_file(${PROJECT_SOURCE_DIR}/win/README-windows.txt ${kestrel_stage}/README.txt @ONLY NEWLINE_STYLE CRLF)

add_custom_command(
  OUTPUT ${kestrel_stage}/kestrel.exe ${kestrel_stage}/kestrel-cli.exe
  COMMAND ${CMAKE_STRIP} -o ${kestrel_stage}/kestrel.exe $<TARGET_FILE:kestrel>
  COMMAND ${CMAKE_STRIP} -o ${kestrel_stage}/kestrel-cli.exe $<TARGET_FILE:kestrel-cli>
  DEPENDS kestrel kestrel-cli
  COMMENT "Staging the Windows programs"
  VERBATIM)
add_custom_command(
  OUTPUT ${kestrel_stage}/Chinese/harrow_chs.qm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kestrel_stage}/Chinese
  COMMAND ${KESTREL_LRELEASE} -silent ${PROJECT_SOURCE_DIR}/translations/harrow_chs.ts
          -qm ${kestrel_stage}/Chinese/harrow_chs.qm
  DEPENDS ${PROJECT_SOURCE_DIR}/translations/harrow_chs.ts
  VERBATIM)
add_custom_command(
  OUTPUT ${kestrel_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${kestrel_zip}
  # What is staged, by name: nothing an older build left there.
  COMMAND ${KESTREL_ZIP} -q -X ${kestrel_zip} ${kestrel_package_name}/ ${kestrel_package_name}/Chinese/
          ${kestrel_package_name}/Chinese/harrow_chs.qm ${kestrel_package_name}/README.txt
          ${kestrel_package_name}/kestrel-cli.exe ${kestrel_package_name}/kestrel.exe
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
  DEPENDS ${kestrel_staged}
  COMMENT "Packing ${kestrel_package_name}-windows.zip"
  VERBATIM)
add_custom_command(
  OUTPUT ${kestrel_setup}
  COMMAND ${KESTREL_MAKENSIS} -V2 -DOUTFILE=${kestrel_setup} -DSTAGE=${kestrel_stage}
          -DVERSION=${PROJECT_VERSION} -DICON=${PROJECT_SOURCE_DIR}/resources/kestrel.ico
          ${PROJECT_SOURCE_DIR}/win/installer.nsi
  DEPENDS ${kestrel_staged} ${PROJECT_SOURCE_DIR}/win/installer.nsi
  COMMENT "Building ${kestrel_package_name}-setup.exe"
  VERBATIM)
# The downloads are not signed: their sums, in the form sha256sum -c reads.
add_custom_command(
  OUTPUT ${kestrel_sums}
  COMMAND sh -c "sha256sum ${kestrel_package_name}-windows.zip ${kestrel_package_name}-setup.exe > SHA256SUMS"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${kestrel_zip} ${kestrel_setup}
  COMMENT "Writing SHA256SUMS"
  VERBATIM)
add_custom_target(kestrel_windows_packages ALL DEPENDS ${kestrel_zip} ${kestrel_setup} ${kestrel_sums})
set(KESTREL_WINDOWS_ZIP ${kestrel_zip} CACHE INTERNAL "The portable zip")
set(KESTREL_WINDOWS_SETUP ${kestrel_setup} CACHE INTERNAL "The installer")
set(KESTREL_WINDOWS_SUMS ${kestrel_sums} CACHE INTERNAL "The downloads' SHA-256 sums")
