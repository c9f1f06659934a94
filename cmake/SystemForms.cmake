# One form per system of each service that the standard library does not cover: a layer's
# <Service>Posix.cpp is built on Linux, its <Service>Windows.cpp on Windows, and the other form
# never, so callers include one header and no #ifdef chooses between the two.
if(WIN32)
  set(HILLWRIGHT_SYSTEM_FORM Windows)
  set(HILLWRIGHT_OTHER_SYSTEM_FORM Posix)
else()
  set(HILLWRIGHT_SYSTEM_FORM Posix)
  set(HILLWRIGHT_OTHER_SYSTEM_FORM Windows)
endif()

# Removes the other system's forms (files named *Posix.cpp or *Windows.cpp) from the list sources.
function(hw_keep_system_forms sources)
  set(kept ${${sources}})
  list(FILTER kept EXCLUDE REGEX "${HILLWRIGHT_OTHER_SYSTEM_FORM}\\.cpp$")
  set(${sources} ${kept} PARENT_SCOPE)
endfunction()
