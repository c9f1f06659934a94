# The installer's script: the NSIS template of the CMake that configures the build, with what
# Hillwright's installer adds, written into a folder of the build that CPack reads first.
#  - a components page with one choice: the programs' folder on the user's PATH, so that
#    hillwright-cli runs from any console (taken away again by the uninstaller);
#  - the previous install uninstalled in its own folder once the user has chosen to install (so
#    Cancel before leaves it whole), its uninstaller, which cannot remove itself, removed after;
#  - the uninstaller removes the vendor's key when it is left empty.
set(template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
file(READ ${template} text)
# Replaces the one place of anchor in text by replacement; a CMake whose template lacks it stops
# the packing rather than packing an installer without the change.
function(hw_template_edit anchor replacement)
  string(FIND "${text}" "${anchor}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${template} has no '${anchor}': dist/windows/NSISTemplate.cmake needs updating")
  endif()
  string(REPLACE "${anchor}" "${replacement}" text "${text}")
  set(text "${text}" PARENT_SCOPE)
endfunction()

hw_template_edit("  @CPACK_NSIS_PAGE_COMPONENTS@" "  !insertmacro MUI_PAGE_COMPONENTS")
hw_template_edit([=[Section "-Core installation"]=] [=[
Section "-Core installation"
  ; The installed copy, if any, goes first, from its own folder (_?=: the uninstaller runs in
  ; place, so it is there to remove after); its shortcuts, keys and file type go with it.
  ReadRegStr $0 HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@" "UninstallString"
  StrCmp $0 "" hwNoPrevious
  StrCpy $1 $0 1
  StrCmp $1 '"' 0 +2
    StrCpy $0 $0 -1 1
  StrLen $2 "\@CPACK_NSIS_UNINSTALL_NAME@.exe"
  StrCpy $1 $0 -$2
  IfFileExists "$0" 0 hwNoPrevious
    DetailPrint "Uninstalling the copy in $1"
    ExecWait '"$0" /S _?=$1'
    Delete "$0"
    RMDir "$1"
  hwNoPrevious:
  SetOutPath "$INSTDIR"]=])
# After the install's own section, so an uninstall of the previous copy cannot undo it.
hw_template_edit([=[Section "-Add to path"]=] [=[
LangString HwPathName ${LANG_ENGLISH} "Add to PATH"
LangString HwPathName ${LANG_RUSSIAN} "Добавить в PATH"
LangString HwPathText ${LANG_ENGLISH} "Adds the programs' folder to your PATH, so hillwright-cli runs from any console."
LangString HwPathText ${LANG_RUSSIAN} "Добавляет папку программ в ваш PATH: hillwright-cli запускается из любой консоли."
!include WordFunc.nsh
Section "$(HwPathName)" HwPathSection
  ReadRegStr $0 HKCU "Environment" "Path"
  ${WordAdd} "$0" ";" "+$INSTDIR" $0
  WriteRegExpandStr HKCU "Environment" "Path" "$0"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${HwPathSection} $(HwPathText)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "-Add to path"]=])
hw_template_edit([=[  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
]=] [=[  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@"
  ; The programs' folder leaves the user's PATH, if the install put it there.
  ReadRegStr $0 HKCU "Environment" "Path"
  ${un.WordAdd} "$0" ";" "-$INSTDIR" $1
  StrCmp "$0" "$1" hwPathDone
  StrCmp "$1" "" 0 +3
    DeleteRegValue HKCU "Environment" "Path"
    Goto +2
    WriteRegExpandStr HKCU "Environment" "Path" "$1"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  hwPathDone:
]=])
set(folder ${CMAKE_CURRENT_BINARY_DIR}/nsis-template)
file(WRITE ${folder}/NSIS.template.in "${text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
list(PREPEND CPACK_MODULE_PATH ${folder})
