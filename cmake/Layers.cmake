# Include roots per layer. Each layer library gets its own folder in the build tree holding only a
# link named like the layer, pointing at src/<layer>; it is that library's public include
# directory. A target therefore sees exactly the layers it links to (its own and, through
# linking, its dependencies'), and an include of a layer it does not depend on fails to compile.
# Includes keep the form "layer/file.h". The layer table in docs/ARCHITECTURE.md says which
# edges are allowed; tests/layers checks the sources against it.
function(tv_layer_root target layer)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${layer})
    file(MAKE_DIRECTORY ${root})
    if(NOT IS_SYMLINK ${root}/${layer})
        file(CREATE_LINK ${TV_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
    else()
        target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
    endif()
endfunction()
