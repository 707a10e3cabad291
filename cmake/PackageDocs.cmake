# Run by cpack on the staged files before they are packed.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT EXISTS "${root}/usr")
  file(GLOB root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/")
endif()
set(doc "${root}/usr/share/doc/boxmoor")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_BOXMOOR_COPYRIGHT}" "${doc}/copyright")
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
  "boxmoor (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * Package built from the source tree.\n\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
foreach(file "${doc}/changelog" "${root}/usr/share/man/man1/boxmoor.1")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
