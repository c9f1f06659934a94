# The one table of languages (translations/languages.txt), read once for the build: the C++ table
# platform/Languages compiles in, the translation files of each program and of the error reports'
# texts they share, and Qt's own catalogues.
#   HILLWRIGHT_LANGUAGE_CODES      every code, the default first
#   HILLWRIGHT_TRANSLATED_CODES    the codes other than English, which have .ts files
#   HILLWRIGHT_QT_CATALOGUES       Qt's translation files of those languages (qtbase_ru.qm ...)
#   HILLWRIGHT_LANGUAGE_TABLE      the generated C++ rows, a file to #include
set(languageFile ${PROJECT_SOURCE_DIR}/translations/languages.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${languageFile})
file(STRINGS ${languageFile} languageLines ENCODING UTF-8 REGEX "^[^#].*\\|")
set(HILLWRIGHT_LANGUAGE_CODES)
set(HILLWRIGHT_TRANSLATED_CODES)
set(HILLWRIGHT_QT_CATALOGUES)
set(languageRows "// Made by cmake/Languages.cmake from translations/languages.txt: do not edit.\n")
foreach(line IN LISTS languageLines)
  string(REPLACE "|" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 3)
    message(FATAL_ERROR "translations/languages.txt: \"${line}\" is not code|name|Qt's file")
  endif()
  list(GET fields 0 code)
  list(GET fields 1 name)
  list(GET fields 2 qtFile)
  list(APPEND HILLWRIGHT_LANGUAGE_CODES ${code})
  if(NOT code STREQUAL "en")
    list(APPEND HILLWRIGHT_TRANSLATED_CODES ${code})
  endif()
  if(qtFile STREQUAL "-")
    set(qtFile "")
  else()
    list(APPEND HILLWRIGHT_QT_CATALOGUES ${qtFile})
  endif()
  string(APPEND languageRows "{\"${code}\", \"${name}\", \"${qtFile}\"},\n")
endforeach()
set(HILLWRIGHT_LANGUAGE_TABLE ${PROJECT_BINARY_DIR}/generated/LanguageTable.inc)
file(CONFIGURE OUTPUT ${HILLWRIGHT_LANGUAGE_TABLE} CONTENT "${languageRows}")

# The translation files of a catalogue (hillwright, hillwright-view, or hillwright-errors, the
# error reports' texts both share) for each translated language.
function(hw_translation_files catalogue variable)
  set(files)
  foreach(code IN LISTS HILLWRIGHT_TRANSLATED_CODES)
    list(APPEND files ${PROJECT_SOURCE_DIR}/translations/${catalogue}_${code}.ts)
  endforeach()
  set(${variable} ${files} PARENT_SCOPE)
endfunction()

# The sources whose texts both programs show, translated once in translations/hillwright-errors_<code>.ts
# (platform/CMakeLists.txt): the error reports' (the core's English, the system's reasons) and the
# words they name.
set(HILLWRIGHT_ERROR_TEXT_SOURCES ${PROJECT_SOURCE_DIR}/core/Errors.cpp ${PROJECT_SOURCE_DIR}/core/FileIdentity.h
  ${PROJECT_SOURCE_DIR}/core/MatrixBuilder.cpp
  ${PROJECT_SOURCE_DIR}/platform/ErrorWording.cpp)
# lupdate reads the core's HW_TRANSLATABLE as QT_TRANSLATE_NOOP; the target language is the .ts
# file's own (its name's code).
set(HILLWRIGHT_LUPDATE_OPTIONS -source-language en -locations none
  -tr-function-alias QT_TRANSLATE_NOOP+=HW_TRANSLATABLE)
