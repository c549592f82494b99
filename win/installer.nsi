; The Windows installer of Kestrel, built by the Windows build with
; Debian's makensis (cmake/windows_packages.cmake passes the defines):
; a per-user install under %LOCALAPPDATA%\Programs\Kestrel (no
; administrator rights asked), a Start-menu entry, an uninstaller listed
; in Add/Remove Programs, the Chinese catalogue as an optional component
; (ticked when the user's interface language is Chinese), the folder on the
; user's own PATH so that kestrel-cli is found in a new Command Prompt.
; Silent with /S (/D=FOLDER, last and unquoted, picks the folder);
; /CHINESE=1 or /CHINESE=0 and /PATH=0 choose the components there too.
; The uninstaller takes away what was put in: the files, the shortcut, the
; Add/Remove Programs entry, the PATH entry it added and the program's
; settings (the dialogs' folders).

; A 64-bit program: the installer is one too.
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "WinMessages.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrel"
; Where the window keeps the folders its dialogs last used.
!define SETTINGS_PARENT "Software\Dummy Project"
!define SETTINGS_KEY "${SETTINGS_PARENT}\Dummy name"
!define ENVIRONMENT_KEY "Environment"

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

; The catalogue beside the programs turns both to Chinese, whatever the
; system's language: ticked in .onInit when the user's is Chinese.
Section /o "Chinese interface" SectionChinese
  SetOutPath "$INSTDIR"
  File "${STAGE}/Chinese/harrow_chs.qm"
SectionEnd

; The user's own Path (HKCU\Environment), as it is written there: an
; expandable string whose %VARIABLES% stay as they are. A Path this
; installer cannot read whole (longer than its strings) is left alone.
Section "Add kestrel-cli to PATH" SectionPath
  Call PathValueState
  ${If} $R9 == "unreadable"
    DetailPrint "Your PATH is too long to be changed here: add $INSTDIR to it yourself."
    Goto path_done
  ${EndIf}
  ReadRegStr $0 HKCU "${ENVIRONMENT_KEY}" "Path"
  StrCpy $R0 $0
  StrCpy $R1 "$INSTDIR"
  Call PathWithout
  ${If} $R3 == 1
    Goto path_done  ; there already: nothing to add, nothing to take away later
  ${EndIf}
  StrLen $2 $0
  StrLen $3 "$INSTDIR"
  IntOp $2 $2 + $3
  ${If} $2 >= 1000
    DetailPrint "Your PATH is too long to be changed here: add $INSTDIR to it yourself."
    Goto path_done
  ${EndIf}
  StrCpy $4 $0 1 -1
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR"
  ${ElseIf} $4 == ";"
    StrCpy $0 "$0$INSTDIR"
  ${Else}
    StrCpy $0 "$0;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" $0
  ; What the uninstaller takes away again, and only that.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "PathEntry" "$INSTDIR"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  path_done:
SectionEnd

LangString DESC_Program ${LANG_ENGLISH} "kestrel.exe, the window, and kestrel-cli.exe, the command line."
LangString DESC_Chinese ${LANG_ENGLISH} "The Simplified Chinese catalogue: both programs speak Chinese."
LangString DESC_Path ${LANG_ENGLISH} "kestrel-cli.exe runs by its name in a new Command Prompt or PowerShell."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} $(DESC_Program)
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionChinese} $(DESC_Chinese)
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionPath} $(DESC_Path)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ; Chinese for a Chinese interface language (any of its variants).
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  IntOp $0 $0 & 0x3FF
  ${If} $0 == 4
    !insertmacro SelectSection ${SectionChinese}
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/CHINESE=" $2
  ${IfNot} ${Errors}
    ${If} $2 == "1"
      !insertmacro SelectSection ${SectionChinese}
    ${ElseIf} $2 == "0"
      !insertmacro UnselectSection ${SectionChinese}
    ${EndIf}
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/PATH=" $2
  ${IfNot} ${Errors}
  ${AndIf} $2 == "0"
    !insertmacro UnselectSection ${SectionPath}
  ${EndIf}
FunctionEnd

; Whether HKCU\Environment has a Path, and whether it can be read whole:
; $R9 "none", "readable" or "unreadable" (too long for this installer's
; strings, or not a string). ReadRegStr gives "" for a missing value and
; for one it cannot read alike, so the names are looked through.
!macro PATH_VALUE_STATE un
Function ${un}PathValueState
  StrCpy $R9 "none"
  StrCpy $R5 0
  ${Do}
    ClearErrors
    EnumRegValue $R6 HKCU "${ENVIRONMENT_KEY}" $R5
    ${If} ${Errors}
    ${OrIf} $R6 == ""
      ${Break}
    ${EndIf}
    ${If} $R6 == "Path"  ; StrCmp is case-insensitive, as the registry is
      ClearErrors
      ReadRegStr $R6 HKCU "${ENVIRONMENT_KEY}" "Path"
      StrCpy $R9 "readable"
      ${If} ${Errors}
        StrCpy $R9 "unreadable"
      ${EndIf}
      ${Break}
    ${EndIf}
    IntOp $R5 $R5 + 1
  ${Loop}
FunctionEnd
!macroend

; $R0 a Path, $R1 an entry: $R2 the Path without the entries equal to it
; (case aside, as Windows compares them), the others as they were; $R3 1
; when there was one, else 0.
!macro PATH_WITHOUT un
Function ${un}PathWithout
  StrCpy $R2 ""
  StrCpy $R3 0
  StrCpy $R4 $R0
  StrCpy $R8 0  ; whether $R2 holds an entry yet
  ${DoWhile} $R4 != ""
    StrCpy $R5 0
    ${Do}
      StrCpy $R6 $R4 1 $R5
      ${If} $R6 == ""
      ${OrIf} $R6 == ";"
        ${Break}
      ${EndIf}
      IntOp $R5 $R5 + 1
    ${Loop}
    StrCpy $R7 $R4 $R5
    IntOp $R5 $R5 + 1
    StrCpy $R4 $R4 "" $R5
    ${If} $R7 == $R1
      StrCpy $R3 1
    ${ElseIf} $R8 == 0
      StrCpy $R2 $R7
      StrCpy $R8 1
    ${Else}
      StrCpy $R2 "$R2;$R7"
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro PATH_VALUE_STATE ""
!insertmacro PATH_VALUE_STATE "un."
!insertmacro PATH_WITHOUT ""
!insertmacro PATH_WITHOUT "un."

Section "Uninstall"
  ; The registry first: the files' going is what a caller may wait for.
  ; The PATH entry the installer added, and no other.
  ReadRegStr $R1 HKCU "${UNINSTALL_KEY}" "PathEntry"
  ${If} $R1 != ""
    Call un.PathValueState
    ${If} $R9 == "readable"
      ReadRegStr $R0 HKCU "${ENVIRONMENT_KEY}" "Path"
      Call un.PathWithout
      ${If} $R3 == 1
        ${If} $R2 == ""
          DeleteRegValue HKCU "${ENVIRONMENT_KEY}" "Path"
        ${Else}
          WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" $R2
        ${EndIf}
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
      ${EndIf}
    ${EndIf}
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The program's settings, and their parent once nothing else is in it.
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "${SETTINGS_PARENT}"

  Delete "$SMPROGRAMS\Kestrel.lnk"
  Delete "$INSTDIR\kestrel.exe"
  Delete "$INSTDIR\kestrel-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\harrow_chs.qm"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
