# What the release archive holds, for authors: the plug-in DLLs, the command-line host, the
# authors' README, the licence, the changelog, the docs as HTML pages with their pictures, and
# the demo scenes with their pictures as examples. The developers' README and the developers'
# docs/architecture.md stay out. scripts/build installs these into a staging folder, adds
# SHA256SUMS and zips them (make_release_zip in scripts/lib/common.sh), with fixed file times
# and order so that one commit gives one zip.
foreach(deliverable ${PLUGINS} plughost)
  if(TARGET ${deliverable})
    install(TARGETS ${deliverable} RUNTIME DESTINATION . LIBRARY DESTINATION .)
  endif()
endforeach()

# The pages are made with markdown-it-py (Debian's python3-markdown-it, with the heading
# anchors of python3-mdit-py-plugins): CommonMark with tables, as the repository shows them,
# and the same heading identifiers, so the links between pages keep working as HTML. Debian's
# own Python, where those packages install, not whichever python3 comes first on PATH.
set(PLUGINS_PYTHON /usr/bin/python3 CACHE FILEPATH
    "Python with markdown-it-py and mdit-py-plugins, which makes the release's HTML pages")
file(GLOB plugins_doc_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
list(FILTER plugins_doc_sources EXCLUDE REGEX "/architecture\\.md$")
set(plugins_html_dir ${CMAKE_BINARY_DIR}/release-html)
set(plugins_html_pages README.html)
set(plugins_html_arguments ${CMAKE_SOURCE_DIR}/release/README.md=README.html)
foreach(source ${plugins_doc_sources})
  get_filename_component(stem ${source} NAME_WE)
  list(APPEND plugins_html_pages docs/${stem}.html)
  list(APPEND plugins_html_arguments ${source}=docs/${stem}.html)
endforeach()
list(APPEND plugins_html_pages CHANGELOG.html)
list(APPEND plugins_html_arguments ${CMAKE_SOURCE_DIR}/CHANGELOG.md=CHANGELOG.html)
list(TRANSFORM plugins_html_pages PREPEND ${plugins_html_dir}/ OUTPUT_VARIABLE plugins_html_files)
add_custom_command(
  OUTPUT ${plugins_html_files}
  COMMAND ${PLUGINS_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/lib/docs_html.py --out ${plugins_html_dir}
          --product "plug-ins ${PROJECT_VERSION}" ${plugins_html_arguments}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/lib/docs_html.py ${CMAKE_SOURCE_DIR}/release/README.md
          ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${plugins_doc_sources}
  COMMENT "The release's HTML pages"
  VERBATIM)
add_custom_target(release_html ALL DEPENDS ${plugins_html_files})

install(DIRECTORY ${plugins_html_dir}/ DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/images DESTINATION docs)
# A name that Windows opens with a double click.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/demo/ DESTINATION examples)
