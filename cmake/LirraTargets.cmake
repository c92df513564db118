# Shared compile settings for every target of the project.

function(lirra_target_defaults target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Woverloaded-virtual)
  if(LIRRA_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_CAST_TO_ASCII
    QT_NO_KEYWORDS)
endfunction()

if(LIRRA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(LIRRA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT LIRRA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "LIRRA_SANITIZE must be address, thread or empty")
endif()

# lirra_add_test(NAME name SOURCES ... LIBS ... [GUI])
# One GoogleTest executable, registered with CTest, run headless.
function(lirra_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  lirra_target_defaults(${T_NAME})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE lirra_test_main_gui ${T_LIBS})
  else()
    target_link_libraries(${T_NAME} PRIVATE lirra_test_main ${T_LIBS})
  endif()
  set_target_properties(${T_NAME} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  include(GoogleTest)
  # No test reaches the user's session bus: a player started by a test finds
  # none; the bus tests start their own.
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;LIRRA_BIN_DIR=${LIRRA_BIN_DIR};DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/lirra-tests-have-no-session-bus"
               TIMEOUT 120)
endfunction()

# Pure code: parsers, formats, decisions, paint data. A pure library never
# includes the window (app/main_form.h) and links only lower pure libraries
# and platform; tests/layering checks both.
function(lirra_pure_library name)
  add_library(${name} STATIC ${ARGN})
  lirra_target_defaults(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY LIRRA_PURE_LIBRARIES ${name})
endfunction()

# The window's methods from one subsystem folder: an object library gathered
# with the others into lirra_window (app/). They may use every pure library.
function(lirra_window_part name)
  add_library(${name} OBJECT ${ARGN})
  lirra_target_defaults(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC
    lirra_app_core lirra_ui_core lirra_lyrics_core lirra_playorder_core
    lirra_audio_core lirra_audio_binding lirra_library_core lirra_platform
    Qt6::Core Qt6::Gui)
  set_property(GLOBAL APPEND PROPERTY LIRRA_WINDOW_PARTS ${name})
endfunction()
