# Per-generator names: the zip is the portable folder, the NSIS package the installer.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON) # unpacks into a folder of its own
elseif(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
  # A 64-bit installer for the 64-bit programs: it sees the 64-bit Program Files and registry,
  # and runs where only 64-bit Windows programs run (a 64-bit-only Wine, as scripts/windows has).
  # An upgrade or a reinstall offers the folder the installed copy is in (the key the installer
  # writes), unless /D= names another. No NSIS line at the foot of the pages (CPack's own
  # branding option asks for a trim that makensis on Linux refuses).
  set(CPACK_NSIS_DEFINES "Target amd64-unicode
  InstallDirRegKey HKLM 'Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}' ''
  BrandingText ' '")
endif()
