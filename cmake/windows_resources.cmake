# bytesetasm_windows_resources(TARGET NAME name DESCRIPTION text [MANIFEST file.in])
# gives a Windows program its resources from app/program.rc.in: the icon, the
# version information (the project's version) and, when given, the manifest
# (its @PROJECT_VERSION@ filled in). One .rc a program, so that every linker
# takes it.
function(bytesetasm_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "NAME;DESCRIPTION;MANIFEST" "")
  set(BYTESETASM_RC_ICON ${PROJECT_SOURCE_DIR}/app/icons/bytesetasm.ico)
  set(BYTESETASM_RC_NAME ${ARG_NAME})
  set(BYTESETASM_RC_DESCRIPTION ${ARG_DESCRIPTION})
  if(ARG_MANIFEST)
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${ARG_MANIFEST} ${manifest} @ONLY)
    # Resource 1 of type 24: CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST.
    set(BYTESETASM_RC_MANIFEST "1 24 \"${manifest}\"")
  else()
    set(manifest "")
    set(BYTESETASM_RC_MANIFEST "")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/app/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres reads the files the .rc names only when it runs.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${BYTESETASM_RC_ICON};${manifest}")
endfunction()
