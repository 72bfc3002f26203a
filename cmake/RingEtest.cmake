# The project's own CMake helpers: where the device libraries go, the run path that finds them,
# how a build of the device library is added, and how a GoogleTest program is added.

include(GNUInstallDirs)
# The device libraries are private to the programs: installed beside none of the system's
# libraries, in the architecture's folder where the system has one (as Debian wants), found
# through the programs' run path.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(RING_ETEST_PRIVATE_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/ring-etest")
else()
  set(RING_ETEST_PRIVATE_LIBDIR "lib/ring-etest")
endif()

# Gives a program the run path that finds the stand-in library beside it in the build tree and
# in the private folder once installed, as RUNPATH so that LD_LIBRARY_PATH still comes first.
# One run path for both trees: rewriting it at installation would pad the build tree's with an
# empty entry, which the loader takes as the working folder.
function(ring_etest_program_run_path target)
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN:$ORIGIN/../${RING_ETEST_PRIVATE_LIBDIR}")
  target_link_options(${target} PRIVATE "-Wl,--enable-new-dtags")
endfunction()

# ring_etest_add_device_library(<target> MAP <version script> [FOLDER <name>] [COMPONENT <name>]
#                               [SOURCES <file>...] [LINK <library>...])
# A build of libvortaq.so from <sources> and the <library>s linked into it, exporting only the
# global names of <version script>: in bin/ of the build tree and the private library folder
# once installed, or in their subfolder <name> (the same file name, so LD_LIBRARY_PATH or
# --device-library picks one). Installed with the package <component> (default main). Every
# build is listed in the global property RING_ETEST_DEVICE_LIBRARIES: the programs wait for
# each, and tests/interface/ checks each one's exports.
function(ring_etest_add_device_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAP;FOLDER;COMPONENT" "SOURCES;LINK")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_MAP)
    message(FATAL_ERROR "ring_etest_add_device_library(${target}): MAP is required; unknown: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_COMPONENT)
    set(arg_COMPONENT main)
  endif()
  cmake_path(ABSOLUTE_PATH arg_MAP BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${target} SHARED ${arg_SOURCES})
  target_link_libraries(${target} PUBLIC vortaq_interface PRIVATE ${arg_LINK})
  # The version script keeps template code from the standard library out of the export table too.
  target_link_options(${target} PRIVATE "LINKER:--version-script=${arg_MAP}")
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME vortaq
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${arg_MAP}
    RING_ETEST_MAP ${arg_MAP})
  set(destination ${RING_ETEST_PRIVATE_LIBDIR})
  if(arg_FOLDER)
    set_target_properties(${target} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${arg_FOLDER})
    set(destination ${destination}/${arg_FOLDER})
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${destination} COMPONENT ${arg_COMPONENT})
  set_property(GLOBAL APPEND PROPERTY RING_ETEST_DEVICE_LIBRARIES ${target})
endfunction()

# ring_etest_program(<target>): a program that opens the device library at run time, from beside
# it in the build tree and from the private library folder once installed; every build of the
# library is built with it.
function(ring_etest_program target)
  ring_etest_program_run_path(${target})
  get_property(libraries GLOBAL PROPERTY RING_ETEST_DEVICE_LIBRARIES)
  add_dependencies(${target} ${libraries})
endfunction()

# Where the tests' programs keep the user's data (the station's results database): in the build
# tree, never in the home folder of whoever runs the tests.
set(RING_ETEST_TEST_DATA_HOME "XDG_DATA_HOME=set:${CMAKE_BINARY_DIR}/test-data-home")

# ring_etest_add_test(<name> SOURCES <file>... [LINK <library>...] [LABELS <label>...]
#                     [OFFSCREEN])
# A GoogleTest program of <sources> linked with the <library>s (one of them brings the main, e.g.
# GTest::gtest_main), its tests found when CTest runs; OFFSCREEN runs them on Qt's offscreen
# platform.
function(ring_etest_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OFFSCREEN" "" "SOURCES;LINK;LABELS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "ring_etest_add_test(${name}): SOURCES is required; unknown: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINK})
  set(properties ENVIRONMENT_MODIFICATION "${RING_ETEST_TEST_DATA_HOME}")
  if(arg_LABELS)
    list(APPEND properties LABELS "${arg_LABELS}")
  endif()
  if(arg_OFFSCREEN)
    list(APPEND properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()
