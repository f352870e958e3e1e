# Helpers shared by every area's CMakeLists.txt.
#
#   vorlen_library(<name> [QT] SOURCES <files...> DEPS <targets...>)
#     A static library for one area or layer. QT turns on the Qt precompiled header.
#   vorlen_test(<name> SOURCES <files...> DEPS <targets...> [DB] [QT] [LABEL <label>])
#     A GoogleTest executable registered with CTest. DB marks tests that need the
#     private MariaDB server of scripts/testdb; QT runs them with the offscreen platform.
#     Its CTest label is "db" or "unit", or LABEL's (such as "sanitizers", the programs
#     built with AddressSanitizer and UBSan, which `ctest -L` / `-LE` pick or leave).

set(VORLEN_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
set(VORLEN_QT_PCH <QtCore/QString> <QtCore/QObject> <QtWidgets/QWidget> <QtWidgets/QDialog>
    <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QPushButton> <string> <vector> <memory>)

# One precompiled Qt header for every target that asks for it: a header per target cost
# about 130 MB of disk each and a compile each. The targets that reuse it build with the
# same flags; the Qt module macros that differ between them are not used by these headers.
# The top-level list makes the header's target once Qt is found.
function(vorlen_qt_pch_target)
  file(WRITE ${PROJECT_BINARY_DIR}/vorlen_qt_pch.cpp "// anchor of the shared Qt precompiled header\n")
  add_library(vorlen_qt_pch OBJECT ${PROJECT_BINARY_DIR}/vorlen_qt_pch.cpp)
  target_compile_options(vorlen_qt_pch PRIVATE ${VORLEN_WARNINGS})
  target_link_libraries(vorlen_qt_pch PRIVATE Qt6::Widgets)
  target_precompile_headers(vorlen_qt_pch PRIVATE ${VORLEN_QT_PCH})
endfunction()

function(vorlen_qt_pch name)
  target_precompile_headers(${name} REUSE_FROM vorlen_qt_pch)
endfunction()

function(vorlen_library name)
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VORLEN_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(A_QT)
    vorlen_qt_pch(${name})
  endif()
endfunction()

function(vorlen_test name)
  cmake_parse_arguments(A "DB;QT" "LABEL;LOCK" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VORLEN_WARNINGS})
  if(A_QT)
    target_link_libraries(${name} PRIVATE ${A_DEPS} vorlen_testing_qt GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${A_DEPS} vorlen_testing GTest::gtest GTest::gmock)
  endif()
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  set(labels unit)
  if(A_DB)
    set(labels db)
  endif()
  if(A_LABEL)
    set(labels ${A_LABEL})
  endif()
  # Tests that share a resource of the machine (LOCK name) run one at a time.
  if(A_LOCK)
    list(APPEND props RESOURCE_LOCK ${A_LOCK})
  endif()
  if(A_QT)
    vorlen_qt_pch(${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${props} LABELS ${labels} TIMEOUT 600)
endfunction()

# AUTOMOC gives every target that links Qt two build steps of its own (the moc scan and
# the compile of its mocs_compilation.cpp), even when none of its files needs moc. After
# all targets are made, those none of whose sources (nor the header of the same name
# beside each source, the pairs AUTOMOC looks at) declares a Qt meta-object lose it.
function(vorlen_automoc_needed name result)
  get_target_property(srcs ${name} SOURCES)
  get_target_property(dir ${name} SOURCE_DIR)
  foreach(s IN LISTS srcs)
    if(s MATCHES "^\\$<")
      set(${result} ON PARENT_SCOPE)  # decided at generation: leave AUTOMOC as it is
      return()
    endif()
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} OUTPUT_VARIABLE p)
    cmake_path(REMOVE_EXTENSION p LAST_ONLY OUTPUT_VARIABLE base)
    foreach(f IN ITEMS ${p} ${base}.h ${base}_p.h)
      if(NOT EXISTS ${f})
        if(f STREQUAL p)
          set(${result} ON PARENT_SCOPE)  # a generated source: not known yet
          return()
        endif()
        continue()
      endif()
      file(STRINGS ${f} hit REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA" LIMIT_COUNT 1)
      if(hit)
        set(${result} ON PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${result} OFF PARENT_SCOPE)
endfunction()

function(vorlen_prune_automoc dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc AND type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      vorlen_automoc_needed(${t} needed)
      if(NOT needed)
        set_target_properties(${t} PROPERTIES AUTOMOC OFF)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    vorlen_prune_automoc(${d})
  endforeach()
endfunction()
