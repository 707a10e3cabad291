# Writes the header that names the revision the program is built from, run
# by the build (cmake -P) before every build of boxmoor_app:
#   -DSOURCE_DIR=... -DOUTPUT=... [-DGIT_EXECUTABLE=...] [-DFIXED=...]
# FIXED, when given, is used as it stands (a packager's own build text).
# Otherwise the text is git describe's (a tag, or the short hash), with
# "-dirty" when tracked files had local changes; without git, or when the
# tree is not the top of a repository, it is "local". The header is
# rewritten only when its text changed, so a build with nothing new
# recompiles nothing.
if(NOT "${FIXED}" STREQUAL "")
  set(revision "${FIXED}")
else()
  set(revision "local")
  if(GIT_EXECUTABLE)
    # Only the source tree's own repository: a tree unpacked inside another
    # one is not that one's revision.
    get_filename_component(parent "${SOURCE_DIR}" DIRECTORY)
    set(ENV{GIT_CEILING_DIRECTORIES} "${parent}")
    execute_process(COMMAND "${GIT_EXECUTABLE}" describe --always --dirty
      WORKING_DIRECTORY "${SOURCE_DIR}"
      OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE result ERROR_QUIET)
    if(result EQUAL 0 AND described)
      set(revision "${described}")
    endif()
  endif()
endif()

string(REPLACE "\\" "\\\\" escaped "${revision}")
string(REPLACE "\"" "\\\"" escaped "${escaped}")
set(content "#pragma once\n#define BOXMOOR_BUILD_STRING \"${escaped}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
