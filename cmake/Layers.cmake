# One static library per layer, its sources gathered from its folders (one, or a list such as
# "platform/db;platform/text"). A layer links only the layers below it, so an include of a higher
# layer fails to build.
function(backoffice_layer name dirs)
  # The folders this layer may include from: its own and those of the layers it links.
  set(allowed ${dirs})
  foreach(dep IN LISTS ARGN)
    get_property(below GLOBAL PROPERTY BACKOFFICE_LAYER_FOLDERS_${dep})
    list(APPEND allowed ${below})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY BACKOFFICE_LAYER_FOLDERS_${name} ${allowed})

  set(globs "")
  foreach(dir IN LISTS dirs)
    list(APPEND globs ${dir}/*.cpp ${dir}/*.h)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  if(NOT sources)
    # A subsystem not yet written: an empty layer keeps the links above it unchanged.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})

  # Every layer shares the include directory src/, so an include of a higher layer would compile;
  # this check makes it fail the build.
  list(JOIN allowed "," allowed_text)
  list(TRANSFORM dirs PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  list(JOIN dirs "," dirs_text)
  add_custom_target(${name}_includes
    COMMAND ${CMAKE_COMMAND} -DLAYER_DIRS=${dirs_text} -DALLOWED=${allowed_text}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
    VERBATIM)
  add_dependencies(${name} ${name}_includes)
endfunction()

# One test program per source folder: tests/<folder>/*.cpp.
function(backoffice_tests name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE test_support ${ARGN} Qt6::Test GTest::gtest)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
