# Builds that look for faults rather than ship:
#  PLUMWIK_SANITIZE  everything built with AddressSanitizer and
#                    UndefinedBehaviorSanitizer; any report ends the process.
#  PLUMWIK_FUZZ      the library built for libFuzzer (clang only) and one fuzzer
#                    per reader of outside bytes (fuzz/), with both sanitizers.
#  PLUMWIK_REUSE_DATA  the folder of a normal build whose generated pictures,
#                    sounds and resources this build uses instead of drawing
#                    them again: the generators are not built here.
option(PLUMWIK_SANITIZE "Build everything with ASan and UBSan" OFF)
option(PLUMWIK_FUZZ "Build the fuzzers (clang and libFuzzer)" OFF)
set(PLUMWIK_REUSE_DATA "" CACHE PATH "A normal build folder whose generated data this build reuses")

set(PLUMWIK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
if(PLUMWIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzzers need clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link ${PLUMWIK_SANITIZER_FLAGS})
  add_link_options(${PLUMWIK_SANITIZER_FLAGS})
elseif(PLUMWIK_SANITIZE)
  add_compile_options(${PLUMWIK_SANITIZER_FLAGS})
  add_link_options(${PLUMWIK_SANITIZER_FLAGS})
endif()

# Stands in for tools/ when the data comes from another build: the resources
# are compiled from that build's generated sources, the generators are that
# build's programs, the run folder gets a copy of its data, and the generated
# and icon folders lead there.
function(plumwik_reuse_generated_data from)
  if(NOT EXISTS ${from}/generated/resources.cpp OR NOT EXISTS ${from}/run/data3)
    message(FATAL_ERROR "${from} holds no generated data: build it first")
  endif()
  file(CREATE_LINK ${from}/generated ${CMAKE_BINARY_DIR}/generated SYMBOLIC)
  # Copied, not linked: the run folder is installed and packaged as files.
  foreach(name data3 Plumwik3.mid)
    if(IS_SYMLINK ${PLUMWIK_RUN_DIR}/${name})
      file(REMOVE ${PLUMWIK_RUN_DIR}/${name})
    endif()
  endforeach()
  file(COPY ${from}/run/data3 ${from}/run/Plumwik3.mid DESTINATION ${PLUMWIK_RUN_DIR})
  if(EXISTS ${from}/icons)
    file(CREATE_LINK ${from}/icons ${CMAKE_BINARY_DIR}/icons SYMBOLIC)   # installed with the program
  endif()
  add_library(plumwik_resources STATIC ${from}/generated/resources.S ${from}/generated/resources.cpp)
  target_link_libraries(plumwik_resources PUBLIC plumwik_core)
  add_custom_target(plumwik_art)
  add_custom_target(plumwik_sounds)
  add_executable(plumwik-artgen IMPORTED GLOBAL)
  set_target_properties(plumwik-artgen PROPERTIES IMPORTED_LOCATION ${from}/tools/artgen/plumwik-artgen)
  add_executable(plumwik-soundgen IMPORTED GLOBAL)
  set_target_properties(plumwik-soundgen PROPERTIES IMPORTED_LOCATION ${from}/tools/soundgen/plumwik-soundgen)
endfunction()

# Gives every program of the tree (called once all are defined) the dlclose
# that keeps libraries loaded, so that leak reports name their library.
function(plumwik_keep_modules_loaded dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/keep_modules_loaded.c)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    plumwik_keep_modules_loaded(${subdir})
  endforeach()
endfunction()
