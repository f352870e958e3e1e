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

function(vorlen_library name)
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VORLEN_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(A_QT)
    target_precompile_headers(${name} PRIVATE ${VORLEN_QT_PCH})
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
    target_precompile_headers(${name} PRIVATE ${VORLEN_QT_PCH})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${props} LABELS ${labels} TIMEOUT 600)
endfunction()
