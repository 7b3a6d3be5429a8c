# The same commit builds the same bytes in any folder: the compiler writes
# paths under the source and build folders relative to them (in the debug
# information, whose hash is the program's build id, and in __FILE__, which
# the assertion box shows), so no builder's folder ends up in a program.
# The build folder's rule comes last, so it wins for a build folder inside
# the source folder; it has no slash, so it also covers the build folder
# itself, where targets of the top folder are compiled.
add_compile_options(
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
  -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
