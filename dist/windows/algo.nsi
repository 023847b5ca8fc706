; The per-user installer for Windows (makensis, from package.sh --windows):
; no administrator rights, into %LOCALAPPDATA%\Programs\Алгоритмы, a
; Start-menu folder «Алгоритмы», an uninstall entry of the user's own that
; leaves the journals in %APPDATA%\algo alone. /S installs and removes silently.
; Defined by the caller: VERSION, TREE (the files to install), OUT (the installer).
; 64-bit, as the program: Windows without 32-bit support runs it too, and wine64.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
!include MUI2.nsh

!define NAME "Алгоритмы"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\algo"
Name "${NAME}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
!define MUI_ICON "${TREE}\algo.ico"
!define MUI_UNICON "${TREE}\algo.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка программы «${NAME}»"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${TREE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\${NAME}"
  CreateShortcut "$SMPROGRAMS\${NAME}\${NAME}.lnk" "$INSTDIR\algo.exe"
  IfFileExists "$INSTDIR\algo-class.exe" 0 +2
    CreateShortcut "$SMPROGRAMS\${NAME}\Урок в классе.lnk" "$INSTDIR\algo-class.exe" "--lan" \
      "$INSTDIR\algo.exe" 0
  CreateShortcut "$SMPROGRAMS\${NAME}\Результаты класса.lnk" "$INSTDIR\web\results.html"
  CreateShortcut "$SMPROGRAMS\${NAME}\Листы для печати.lnk" "$INSTDIR\web\worksheets.html"
  CreateShortcut "$SMPROGRAMS\${NAME}\Руководство для учителя.lnk" "$INSTDIR\docs\guide.ru.html"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\algo.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The journals (%APPDATA%\algo) are the school's: they stay.
Section "Uninstall"
  SetShellVarContext current
  RMDir /r "$SMPROGRAMS\${NAME}"
  RMDir /r "$INSTDIR\web"
  RMDir /r "$INSTDIR\docs"
  Delete "$INSTDIR\algo.exe"
  Delete "$INSTDIR\algo-class.exe"
  Delete "$INSTDIR\algo.res"
  Delete "$INSTDIR\algo.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
