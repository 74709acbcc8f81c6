; The Windows installer: a per-user install (no administrator rights) into
; %LOCALAPPDATA%\Programs\Renumbra, a Start-menu entry, and an uninstaller
; that removes only what the installer put in place, so the user's settings
; (%APPDATA%\Renumbra), the journal, plug-ins they added and their photos
; stay. packaging/windows/CMakeLists.txt runs makensis with
;   -DVERSION=1.5a -DSTAGE=<folder of the files> -DICON=<icon> -DOUTFILE=<installer>
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user
; No file times go into the installer: the installed files carry the time
; of the install, and the same files make the same installer.
SetDateSave off

!include MUI2.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Renumbra"

Name "Renumbra ${VERSION}"
OutFile "${OUTFILE}"
; Set in .onInit from %LOCALAPPDATA% unless /D= gave a folder.
InstallDir ""
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Renumbra.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the one shown where the system's is neither.
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "1.5.0.0"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "Renumbra"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "Renumbra ${VERSION} セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "The Renumbra developers"

Function .onInit
  ${If} $INSTDIR == ""
    ; The variable, as the program reads it for its own folders; the shell's
    ; folder where it is not set.
    ReadEnvStr $0 LOCALAPPDATA
    ${If} $0 == ""
      StrCpy $0 $LOCALAPPDATA
    ${EndIf}
    StrCpy $INSTDIR "$0\Programs\Renumbra"
  ${EndIf}
FunctionEnd

Section "Renumbra"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}/Renumbra.exe"
  File "${STAGE}/wic.spi"
  File "${STAGE}/README.txt"
  ; Its presence beside Renumbra.exe tells the program that it is installed
  ; (settings in %APPDATA%\Renumbra): win32/ProgramLayout.h.
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Renumbra.lnk" "$INSTDIR\Renumbra.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Renumbra ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Renumbra developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Renumbra.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Renumbra.lnk"
  Delete "$INSTDIR\Renumbra.exe"
  Delete "$INSTDIR\wic.spi"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only when empty: a Renumbra.ini, a journal or plug-ins the user put
  ; beside the program stay, and with them the folder.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
