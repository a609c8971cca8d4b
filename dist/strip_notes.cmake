# Run by cpack on its staging tree, after the plain strip of CPACK_STRIP_FILES: removes
# the sections the compilers leave in every binary (.comment, .note), as dh_strip does
# for a Debian package.
cmake_minimum_required(VERSION 3.25)
find_program(strip NAMES strip REQUIRED)
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file ${files})
  file(READ ${file} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")  # an ELF file
    execute_process(COMMAND ${strip} --remove-section=.comment --remove-section=.note ${file}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
