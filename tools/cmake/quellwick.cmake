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

# qw_add_test(NAME name SOURCES ... [LIBS ...] [TIMEOUT s] [LABELS ...] [WINDOW]
#             [SHARDS n] [SCORE_SERVER])
# One GoogleTest executable = one ctest entry: under Wine every launch costs
# about a second, so an executable is started once and runs all its cases.
# SHARDS n splits a long one into n entries (name_1of<n>, ...) that run side
# by side, each a share of the cases (GoogleTest's own sharding).
# WINDOW runs it on an X server and a Wine server of its own (it owns the
# foreground window, the focus or the input), so that it runs beside others.
# SCORE_SERVER runs it beside a fresh test score server on loopback ports
# chosen at run time (tests/engine/web/with_score_server.sh).
function(qw_add_test)
  cmake_parse_arguments(T "WINDOW;SCORE_SERVER" "NAME;TIMEOUT;SHARDS" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gtest gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    QW_FIXTURES="${QW_FIXTURES}" QW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The time limit is a guard against a hang, not a measure: a test that
  # takes half a minute alone can take ten times as long beside the rest of
  # the suite on a machine that is busy besides.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  if(T_SCORE_SERVER)
    set(command bash ${CMAKE_SOURCE_DIR}/tests/engine/web/with_score_server.sh
                ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${T_NAME}>)
  else()
    set(command ${T_NAME})
  endif()
  set(environment)
  if(T_WINDOW)
    list(APPEND environment QW_OWN_DISPLAY=1 QW_OWN_PREFIX=1)
  endif()
  if(NOT T_SHARDS)
    qw_test_entry(${T_NAME} "${command}" "${environment}")
    return()
  endif()
  foreach(shard RANGE 1 ${T_SHARDS})
    math(EXPR index "${shard} - 1")
    set(shard_environment ${environment} GTEST_TOTAL_SHARDS=${T_SHARDS}
                          GTEST_SHARD_INDEX=${index})
    qw_test_entry(${T_NAME}_${shard}of${T_SHARDS} "${command}" "${shard_environment}")
  endforeach()
endfunction()

# One ctest entry of qw_add_test (its T_ settings in the caller's scope).
function(qw_test_entry name command environment)
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(environment)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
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
