# The layers' headers. A target's own folder is reached by its includers as
# "folder/Name.h" through a directory of its own in the build tree that holds
# that folder alone, so a target sees the headers of what it links and no
# others: the core cannot include a header of the render layer or the
# viewer, nor the model one of the viewer.
function(kivotel_layer Target)
  get_filename_component(Folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(Root ${CMAKE_BINARY_DIR}/layers/${Folder})
  file(MAKE_DIRECTORY ${Root})
  if(NOT EXISTS ${Root}/${Folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${Root}/${Folder} SYMBOLIC)
  endif()
  target_include_directories(${Target} PUBLIC $<BUILD_INTERFACE:${Root}>)
endfunction()
