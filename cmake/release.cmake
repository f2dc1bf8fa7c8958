# What the release archive holds: the plug-in DLLs, the command-line host, the README, the
# licence, the changelog, the docs and the demo scenes with their picture as examples.
# scripts/build installs these into a staging folder and zips them (make_release_zip in
# scripts/lib/common.sh), with fixed file times and order so that one commit gives one zip.
foreach(deliverable ${PLUGINS} plughost)
  if(TARGET ${deliverable})
    install(TARGETS ${deliverable} RUNTIME DESTINATION . LIBRARY DESTINATION .)
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
              ${CMAKE_SOURCE_DIR}/CHANGELOG.md DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION docs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/demo/ DESTINATION examples)
