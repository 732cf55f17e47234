; The per-user installer: no elevation, the game in the player's own
; %LOCALAPPDATA%\Programs\Velmorandia (it writes logs\ beside its files), a
; Start-menu shortcut that starts it there and an uninstaller registered for
; the current user. scripts/package-windows gives the defines:
;   VERSION  x.y.z
;   STAGE    the folder with the executable, the game's files and logs\
;   ICON     the game's icon
;   OUTFILE  the installer to write
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define NOMBRE "Velmorandia"
!define EDITOR "Luna Rota"
!define DESINSTALADOR "desinstalar.exe"
!define ACCESO "$SMPROGRAMS\${NOMBRE}.lnk"
!define CLAVE_DESINSTALACION "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NOMBRE}"

Name "${NOMBRE}"
BrandingText "${NOMBRE} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${NOMBRE}"
InstallDirRegKey HKCU "${CLAVE_DESINSTALACION}" "InstallLocation"

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION jugar
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

; No copyright line until the project has chosen its licence.
!pragma warning disable 9100
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SPANISH} "ProductName" "${NOMBRE}"
VIAddVersionKey /LANG=${LANG_SPANISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SPANISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SPANISH} "FileDescription" "Instalación de ${NOMBRE}"
VIAddVersionKey /LANG=${LANG_SPANISH} "CompanyName" "${EDITOR}"

; The game's files, the one list that the installer and the uninstaller share.
!macro archivosDelJuego ACCION
  !insertmacro ${ACCION} "velmorandia.exe"
  !insertmacro ${ACCION} "velmorandia.dat"
  !insertmacro ${ACCION} "inicio.wav"
!macroend
!macro instalar ARCHIVO
  File "${STAGE}/${ARCHIVO}"
!macroend
!macro quitar ARCHIVO
  Delete "$INSTDIR\${ARCHIVO}"
!macroend

Section
  SetOutPath "$INSTDIR"
  !insertmacro archivosDelJuego instalar
  CreateDirectory "$INSTDIR\logs"
  WriteUninstaller "$INSTDIR\${DESINSTALADOR}"

  ; The shortcut's working directory is the output path: the game's folder.
  CreateShortcut "${ACCESO}" "$INSTDIR\velmorandia.exe" "" "$INSTDIR\velmorandia.exe" 0

  WriteRegStr HKCU "${CLAVE_DESINSTALACION}" "DisplayName" "${NOMBRE}"
  WriteRegStr HKCU "${CLAVE_DESINSTALACION}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${CLAVE_DESINSTALACION}" "DisplayIcon" "$INSTDIR\velmorandia.exe,0"
  WriteRegStr HKCU "${CLAVE_DESINSTALACION}" "Publisher" "${EDITOR}"
  WriteRegStr HKCU "${CLAVE_DESINSTALACION}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CLAVE_DESINSTALACION}" "UninstallString" '"$INSTDIR\${DESINSTALADOR}"'
  WriteRegStr HKCU "${CLAVE_DESINSTALACION}" "QuietUninstallString" '"$INSTDIR\${DESINSTALADOR}" /S'
  WriteRegDWORD HKCU "${CLAVE_DESINSTALACION}" "NoModify" 1
  WriteRegDWORD HKCU "${CLAVE_DESINSTALACION}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${CLAVE_DESINSTALACION}" "EstimatedSize" $0
SectionEnd

; Started like the shortcut starts it: in its own folder.
Function jugar
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\velmorandia.exe"'
FunctionEnd

; Exactly what the installer made, and the game's log; a folder goes only
; when it is left empty.
Section "Uninstall"
  Delete "${ACCESO}"
  !insertmacro archivosDelJuego quitar
  Delete "$INSTDIR\logs\velmorandia.log"
  RMDir "$INSTDIR\logs"
  Delete "$INSTDIR\${DESINSTALADOR}"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${CLAVE_DESINSTALACION}"
SectionEnd
