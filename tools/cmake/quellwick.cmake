# Shared build settings and the helpers every module's CMakeLists.txt uses.

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(QW_WINDOWS ON)
else()
  set(QW_WINDOWS OFF)
endif()

option(QW_SANITIZE "Build with AddressSanitizer and UBSan" OFF)

add_compile_options(-Wall -Wextra)
if(QW_WINDOWS)
  # Single-precision maths rounds as on the native build.
  add_compile_options(-msse2 -mfpmath=sse)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  # No extra DLLs beside the program.
  add_link_options(-static-libgcc -static-libstdc++ -static)
endif()
if(QW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Where the tests find their committed fixtures.
set(QW_FIXTURES ${CMAKE_SOURCE_DIR}/tests/fixtures)

# qw_add_test(NAME name SOURCES ... [LIBS ...] [TIMEOUT s] [LABELS ...] [SERIAL]
#             [SCORE_SERVER])
# One GoogleTest executable = one ctest entry: under Wine every launch costs
# about a second, so an executable is started once and runs all its cases.
# SCORE_SERVER runs it beside a fresh test score server on loopback ports
# chosen at run time (tests/engine/web/with_score_server.sh).
function(qw_add_test)
  cmake_parse_arguments(T "SERIAL;SCORE_SERVER" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gtest gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    QW_FIXTURES="${QW_FIXTURES}" QW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(T_SCORE_SERVER)
    add_test(NAME ${T_NAME}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/engine/web/with_score_server.sh
              ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_SERIAL)
    # Tests that own the foreground window must not run beside each other.
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL ON)
  endif()
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# qw_game_library(<name> [PORTABLE ...] [NATIVE ...] [WINDOWS ...] [LIBS ...]
#                 [WINDOWS_LIBS ...])
# One static library per game folder: PORTABLE sources build everywhere,
# NATIVE ones only natively, WINDOWS ones only for Windows. A folder with
# nothing to build in a configuration has no library there.
function(qw_game_library name)
  cmake_parse_arguments(G "" "" "PORTABLE;NATIVE;WINDOWS;LIBS;WINDOWS_LIBS" ${ARGN})
  set(sources ${G_PORTABLE})
  if(QW_WINDOWS)
    list(APPEND sources ${G_WINDOWS})
  else()
    list(APPEND sources ${G_NATIVE})
  endif()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${G_LIBS})
  if(QW_WINDOWS)
    target_link_libraries(${name} PUBLIC ${G_WINDOWS_LIBS})
  endif()
endfunction()
