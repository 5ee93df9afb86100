# orvan_module(<name> [DEPS module...] [LIBS target...] [TEST_LIBS target...]
#              [PARTS folder...] [DB_TEST_LIBS target...])
#
# Builds subprojects/<name> as the static library orvan_<name> from src/**/*.cc, leaving
# out the folders named in PARTS, which orvan_module_part() builds as libraries of their
# own. A DEPS entry m links orvan_m (so "persistency_postgres" names a part).
# Modules are linked whole-archive everywhere, so the static registration objects of
# self-registering types are never dropped by the linker.
# Tests: test/*.cc become <name>_tests (label <name>); test/db/*.cc become
# <name>_db_tests (labels <name> and db), which need the local PostgreSQL and link
# DB_TEST_LIBS besides TEST_LIBS. Their DISABLED_ tests carry the label sweeps as well.
function(orvan_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;TEST_LIBS;PARTS;DB_TEST_LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cc)
  foreach(part IN LISTS M_PARTS)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/src/${part}/")
  endforeach()
  set(lib orvan_${name})
  if(NOT srcs)
    message(STATUS "module ${name}: no sources yet, skipped")
    return()
  endif()
  add_library(${lib} STATIC ${srcs})
  # Public headers live in orvan/<name>/ and are included as "orvan/<name>/X.h";
  # a module exports only that root, its src/ (private headers) stays its own.
  target_include_directories(${lib} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_options(${lib} PRIVATE -Wall -Wextra)
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(${lib} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,orvan_${dep}>")
  endforeach()
  if(M_LIBS)
    target_link_libraries(${lib} PUBLIC ${M_LIBS})
  endif()

  if(NOT ORVAN_BUILD_TESTS)
    return()
  endif()
  # Test helpers other modules' tests use (an in-memory store, fake components, the
  # message of a thrown Error) live in test/include/orvan/<name>/testing/ and are reached
  # through the INTERFACE target orvan_<name>_testing, included as
  # "orvan/<name>/testing/X.h". It brings the testing targets of the modules below.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/test/include)
    add_library(orvan_${name}_testing INTERFACE)
    target_include_directories(orvan_${name}_testing INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/test/include)
    target_link_libraries(orvan_${name}_testing INTERFACE GTest::gtest)
    foreach(dep IN LISTS M_DEPS)
      if(TARGET orvan_${dep}_testing)
        target_link_libraries(orvan_${name}_testing INTERFACE orvan_${dep}_testing)
      endif()
    endforeach()
  endif()
  # A module's tests see the testing targets of the module and of every module below it.
  set(testing "")
  foreach(dep IN ITEMS ${name} ${M_DEPS})
    if(TARGET orvan_${dep}_testing)
      list(APPEND testing orvan_${dep}_testing)
    endif()
  endforeach()
  file(GLOB unit_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test/*.cc)
  file(GLOB db_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test/db/*.cc)
  if(unit_tests)
    orvan_test_executable(${name}_tests "${unit_tests}" ${lib} "${name}"
      "${M_TEST_LIBS};${testing}")
  endif()
  if(db_tests)
    orvan_test_executable(${name}_db_tests "${db_tests}" ${lib} "${name};db"
      "${M_TEST_LIBS};${M_DB_TEST_LIBS};${testing}")
  endif()
endfunction()

# orvan_module_part(<module> <folder> [DEPS module...] [LIBS target...])
#
# Builds subprojects/<module>/src/<folder>/**/*.cc as the static library
# orvan_<module>_<folder> over orvan_<module>; the module names the folder in PARTS.
# It shares the module's public headers and private include root.
function(orvan_module_part module folder)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/${folder}/*.cc)
  if(NOT srcs OR NOT TARGET orvan_${module})
    return()
  endif()
  set(lib orvan_${module}_${folder})
  add_library(${lib} STATIC ${srcs})
  target_include_directories(${lib} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_options(${lib} PRIVATE -Wall -Wextra)
  target_link_libraries(${lib} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,orvan_${module}>")
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(${lib} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,orvan_${dep}>")
  endforeach()
  if(M_LIBS)
    target_link_libraries(${lib} PUBLIC ${M_LIBS})
  endif()
endfunction()

function(orvan_test_executable exe sources lib labels extra)
  add_executable(${exe} ${sources})
  target_compile_options(${exe} PRIVATE -Wall -Wextra)
  # Every test sees its own folder and its module's private headers.
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/test ${CMAKE_CURRENT_SOURCE_DIR}/src)
  # Our static libraries go whole-archive like the module itself, and before it: a library
  # over the module (a part, a testing target) then brings the module only once.
  set(libs "")
  foreach(item IN LISTS extra)
    if(item MATCHES "^orvan_" AND NOT item MATCHES "_testing$")
      list(APPEND libs "$<LINK_LIBRARY:WHOLE_ARCHIVE,${item}>")
    elseif(item)
      list(APPEND libs ${item})
    endif()
  endforeach()
  target_link_libraries(${exe} PRIVATE ${libs} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>" GTest::gtest GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE ORVAN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/test/data")
  # Labels are set by a script of our own that runs after discovery: passed through
  # gtest_discover_tests, "persistency;db" reaches set_tests_properties as two words
  # and "db" becomes a property name instead of a label.
  # The DISABLED_ tests are the wide sweeps: discovered apart, labelled "sweeps" besides the
  # executable's labels, and run only where ORVAN_SWEEPS is set when CTest reads its tests
  # (scripts/test.sh sets it when its arguments name the label), so that a plain run and
  # -L <module> keep leaving them out.
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 TEST_LIST ${exe}_TESTS
    TEST_FILTER "-*DISABLED_*")
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 TEST_LIST ${exe}_SWEEPS
    TEST_FILTER "*DISABLED_*")
  set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_labels.cmake)
  file(WRITE ${label_script}
    "foreach(t IN LISTS ${exe}_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${labels}\")\n"
    "endforeach()\n"
    "foreach(t IN LISTS ${exe}_SWEEPS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${labels};sweeps\")\n"
    "  if(DEFINED ENV{ORVAN_SWEEPS})\n"
    "    set_tests_properties(\"\${t}\" PROPERTIES DISABLED FALSE)\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
endfunction()
