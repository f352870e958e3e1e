# Helpers shared by every area's CMakeLists.txt.
#
#   vorlen_library(<name> [QT] SOURCES <files...> DEPS <targets...>)
#     A static library for one area or layer. QT turns on the Qt precompiled header.
#   vorlen_test(<name> SOURCES <files...> DEPS <targets...> [DB] [QT])
#     A GoogleTest executable registered with CTest. DB marks tests that need the
#     private MariaDB server of scripts/testdb; QT runs them with the offscreen platform.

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
  cmake_parse_arguments(A "DB;QT" "" "SOURCES;DEPS" ${ARGN})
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
  if(A_QT)
    vorlen_qt_pch(${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${props} LABELS ${labels} TIMEOUT 600)
endfunction()
