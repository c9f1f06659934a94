# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on
# (fortified functions, the stack protector, full RELRO with -z now): every optimised Linux build
# gets them, so the package made from the test build (cpack, scripts/package) is hardened as
# Debian builds its own. The build type keeps its -O and -g; a Debug build (the sanitizers) and the
# fuzz targets go without, since _FORTIFY_SOURCE needs optimisation.
# HILLWRIGHT_HARDENED tells the package check whether to expect them.
find_program(HILLWRIGHT_DPKG_BUILDFLAGS dpkg-buildflags)
set(HILLWRIGHT_HARDENED OFF)
if(WIN32 OR HILLWRIGHT_SANITIZE OR HILLWRIGHT_FUZZ OR NOT HILLWRIGHT_DPKG_BUILDFLAGS)
  return()
endif()
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(HILLWRIGHT_HARDENED ON)
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${HILLWRIGHT_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # The optimisation, the debug information and the source paths are the build type's own.
  list(FILTER flags EXCLUDE REGEX "^(-O.*|-g.*|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
  set(hardening_${kind} ${flags})
endforeach()
set(optimised "$<NOT:$<CONFIG:Debug>>")
add_compile_options("$<${optimised}:${hardening_CPPFLAGS};${hardening_CXXFLAGS}>")
add_link_options("$<${optimised}:${hardening_LDFLAGS}>")
list(JOIN hardening_CPPFLAGS " " shown)
foreach(kind CXXFLAGS LDFLAGS)
  list(JOIN hardening_${kind} " " flags)
  string(APPEND shown " ${flags}")
endforeach()
message(STATUS "Debian hardening flags: ${shown}")
