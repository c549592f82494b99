; The Windows installer of Kestrel, built by the Windows build with
; Debian's makensis (cmake/windows_packages.cmake passes the defines):
; a per-user install under %LOCALAPPDATA%\Programs\Kestrel (no
; administrator rights asked), a Start-menu entry, an uninstaller listed
; in Add/Remove Programs, the Chinese catalogue as an optional component.
; Silent with /S (/D=FOLDER, last and unquoted, picks the folder).

; A 64-bit program: the installer is one too.
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrel"

Name "Kestrel"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Kestrel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Kestrel ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Kestrel"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Kestrel ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 The Kestrel developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\kestrel.exe"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Kestrel (window and command line)" SectionProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}/kestrel.exe"
  File "${STAGE}/kestrel-cli.exe"
  File "${STAGE}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Kestrel.lnk" "$INSTDIR\kestrel.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Kestrel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Kestrel developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kestrel.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Off unless chosen: the catalogue beside the programs turns both to
; Chinese, whatever the system's language.
Section /o "Chinese interface" SectionChinese
  SetOutPath "$INSTDIR"
  File "${STAGE}/harrow_chs.qm"
SectionEnd

LangString DESC_Program ${LANG_ENGLISH} "kestrel.exe, the window, and kestrel-cli.exe, the command line."
LangString DESC_Chinese ${LANG_ENGLISH} "The Simplified Chinese catalogue: both programs speak Chinese."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} $(DESC_Program)
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionChinese} $(DESC_Chinese)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  Delete "$INSTDIR\kestrel.exe"
  Delete "$INSTDIR\kestrel-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\harrow_chs.qm"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Kestrel.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
