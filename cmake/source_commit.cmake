# pellux_source_commit(COMMIT_VAR FILES_VAR DIR): the short commit of the git checkout
# whose tracked files DIR holds, in COMMIT_VAR (empty when git is missing or DIR's own
# CMakeLists.txt is not tracked: a release tarball, even one unpacked inside some other
# checkout, whose commit says nothing of these sources); in FILES_VAR the files whose
# change means a new commit or checkout (HEAD and the branch it names).
function(pellux_source_commit commit_var files_var dir)
  set(commit "")
  set(files "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} ls-files --error-unmatch CMakeLists.txt
                    WORKING_DIRECTORY ${dir} OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE tracked)
  endif()
  if(GIT_FOUND AND tracked EQUAL 0)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
                    WORKING_DIRECTORY ${dir} OUTPUT_VARIABLE commit
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_status)
    if(NOT git_status EQUAL 0)
      set(commit "")
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                    WORKING_DIRECTORY ${dir} OUTPUT_VARIABLE git_dir
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --symbolic-full-name HEAD
                    WORKING_DIRECTORY ${dir} OUTPUT_VARIABLE git_ref
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path "${git_ref}"
                    WORKING_DIRECTORY ${dir} OUTPUT_VARIABLE git_ref_file
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    foreach(file "${git_dir}/HEAD" "${git_ref_file}")
      if(NOT file STREQUAL "" AND EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
        list(APPEND files "${file}")
      endif()
    endforeach()
  endif()
  set(${commit_var} "${commit}" PARENT_SCOPE)
  set(${files_var} "${files}" PARENT_SCOPE)
endfunction()
