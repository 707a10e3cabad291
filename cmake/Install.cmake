# What `cmake --install` puts under the prefix: the program, its desktop
# entries and MIME package, the icon in the hicolor theme and the manual page.
include(GNUInstallDirs)

install(TARGETS boxmoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/boxmoor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Bash completion of the switches and of archive and script names.
install(FILES ${PROJECT_SOURCE_DIR}/desktop/boxmoor.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME boxmoor)
# The headless program opens no archive in a window: the desktop is not told
# about it.
if(NOT BOXMOOR_GUI)
  return()
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The entries name the program where it is installed, which only the install
# knows (--prefix may change it): they are written then, by the same code as
# the registration at start-up. A DESTDIR stages the files for a package; a
# direct install also brings the desktop's databases up to date.
install(CODE "
  set(staging \"${CMAKE_BINARY_DIR}/desktop-files\")
  file(REMOVE_RECURSE \"\${staging}\")
  execute_process(
    COMMAND \"$<TARGET_FILE:boxmoor_desktop_files>\"
            \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/boxmoor\" \"\${staging}\"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR \"The desktop entries and the MIME package could not be written.\")
  endif()
  set(data \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
  file(INSTALL DESTINATION \"\${data}\" TYPE DIRECTORY FILES
    \"\${staging}/applications\" \"\${staging}/mime\")
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    if(update_mime)
      execute_process(COMMAND \"\${update_mime}\" \"\${data}/mime\" OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(update_desktop)
      execute_process(COMMAND \"\${update_desktop}\" \"\${data}/applications\" OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()
")

# The file managers' actions, all through one helper. The action files name
# the helper where it is installed, which again only the install knows.
# Nautilus runs scripts only from the user's own folder and Thunar reads
# custom actions only from the user's uca.xml: theirs are installed under
# share/boxmoor for the user to take in (README says how).
install(CODE "
  set(source \"${PROJECT_SOURCE_DIR}/desktop\")
  set(staging \"${CMAKE_BINARY_DIR}/file-manager-actions\")
  file(REMOVE_RECURSE \"\${staging}\")
  set(FILE_ACTION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/boxmoor/file-action\")
  set(BOXMOOR_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/boxmoor\")
  configure_file(\"\${source}/file-action\" \"\${staging}/file-action\" @ONLY)
  file(GLOB_RECURSE templates RELATIVE \"\${source}/share\" \"\${source}/share/*.in\")
  foreach(template IN LISTS templates)
    string(REGEX REPLACE \"[.]in$\" \"\" file \"\${template}\")
    configure_file(\"\${source}/share/\${template}\" \"\${staging}/share/\${file}\" @ONLY)
  endforeach()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/boxmoor\"
    TYPE PROGRAM FILES \"\${staging}/file-action\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\"
    TYPE DIRECTORY USE_SOURCE_PERMISSIONS FILES \"\${staging}/share/\")
")
