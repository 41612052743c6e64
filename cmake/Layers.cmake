# Which library may use which: the one table of the layers. A library sees only its own headers
# and those of the libraries it may use (through links made from this table), so an include
# across the layers fails to build; the `layers` test checks every include against the same
# table and names the file and line.
set(MARLIX_LAYER_catalog)
set(MARLIX_LAYER_kalo)
set(MARLIX_LAYER_generator catalog kalo)
set(MARLIX_LAYER_publish catalog)
set(MARLIX_LAYER_vendorlink catalog)
set(MARLIX_LAYER_exchange catalog generator vendorlink)
set(MARLIX_LAYER_editor catalog generator publish vendorlink exchange)
set(MARLIX_LAYER_cli catalog kalo generator publish vendorlink exchange editor)

# marlix_layer(TARGET FOLDER): TARGET, built from src/FOLDER, exposes the headers of that folder
# alone (as "FOLDER/Name.h") and links the libraries its layer may use. A library's headers
# name types of the libraries below it, so those links are public; an executable's are private.
function(marlix_layer target folder)
    set(dir ${PROJECT_BINARY_DIR}/layers/${folder})
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${dir}/${folder} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(scope PRIVATE)
    else()
        set(scope PUBLIC)
    endif()
    target_include_directories(${target} ${scope} ${dir})
    foreach(lib IN LISTS MARLIX_LAYER_${folder})
        target_link_libraries(${target} ${scope} marlix_${lib})
    endforeach()
endfunction()

# The arguments of the layers test: FOLDER=USES,USES for every folder.
function(marlix_layer_arguments out)
    set(args)
    foreach(folder IN LISTS MARLIX_SUBSYSTEMS)
        list(JOIN MARLIX_LAYER_${folder} "," uses)
        list(APPEND args "${folder}=${uses}")
    endforeach()
    set(${out} ${args} PARENT_SCOPE)
endfunction()
