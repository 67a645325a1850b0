# The kinds of target that the project has. A folder is a target: its sources are the files in and below it.

function(vemo_folder_sources variable)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.c *.cpp)
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# vemo_add_layer(FOLDER): `vemo_layer_FOLDER`, the include path of the folder `src/FOLDER`. It shows that folder and
# those of src/ added before it, each under its own name, and nothing later: an include of a later area fails to build.
set_property(GLOBAL PROPERTY VEMO_LAYERS "")
function(vemo_add_layer folder)
    set_property(GLOBAL APPEND PROPERTY VEMO_LAYERS ${folder})
    get_property(visible GLOBAL PROPERTY VEMO_LAYERS)
    set(view ${PROJECT_BINARY_DIR}/layers/${folder})
    file(MAKE_DIRECTORY ${view})
    file(GLOB stale LIST_DIRECTORIES true ${view}/*)
    if(stale)
        file(REMOVE ${stale}) # removes the links only, never what they point to
    endif()
    foreach(earlier IN LISTS visible)
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${earlier} ${view}/${earlier} SYMBOLIC)
    endforeach()
    add_library(vemo_layer_${folder} INTERFACE)
    target_include_directories(vemo_layer_${folder} INTERFACE ${view} ${PROJECT_SOURCE_DIR}/resources)
endfunction()

# vemo_check_headers(TARGET): preprocesses each header of the current folder alone on TARGET's include path, so that a
# header which only later areas include cannot include a later area either. The tests build the checks.
function(vemo_check_headers target)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(probes "")
    foreach(header IN LISTS headers)
        set(probe ${CMAKE_CURRENT_BINARY_DIR}/headers/${header}.cpp)
        file(CONFIGURE OUTPUT ${probe} CONTENT "#include \"${header}\"\n")
        list(APPEND probes ${probe})
    endforeach()
    add_library(${target}_headers OBJECT ${probes})
    target_include_directories(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_compile_options(${target}_headers PRIVATE -E)
    set_property(GLOBAL APPEND PROPERTY VEMO_HEADER_CHECKS ${target}_headers)
endfunction()

# vemo_add_area(NAME [USES earlier areas...] [LINKS third-party libraries...]): one area of libvemoSystem.so.
function(vemo_add_area name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;LINKS")
    vemo_folder_sources(sources)
    list(TRANSFORM arg_USES PREPEND vemo_)
    add_library(vemo_${name} STATIC ${sources})
    target_link_libraries(vemo_${name} PUBLIC vemo_layer_${name} vemoPlatform ${arg_USES} ${arg_LINKS})
    set_property(GLOBAL APPEND PROPERTY VEMO_AREAS vemo_${name})
    vemo_check_headers(vemo_${name})
endfunction()

# vemo_limit_exports(TARGET SCRIPT): the shared object exports what the version script names, and lacks no symbol.
function(vemo_limit_exports target script)
    cmake_path(ABSOLUTE_PATH script)
    target_link_options(${target} PRIVATE LINKER:--version-script=${script})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
    if(NOT VEMO_FUZZERS) # clang leaves the sanitizer runtime to the program
        target_link_options(${target} PRIVATE LINKER:--no-undefined)
    endif()
endfunction()

# vemo_add_host(NAME SOURCES...): a program that uses the built library as any host does, loading it at run time.
# `vemo_runtime` stands for everything that may be loaded then: the library, its engines and its data files.
add_custom_target(vemo_runtime)
function(vemo_add_host name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE vemoPlatform)
    add_dependencies(${name} vemo_runtime)
endfunction()

# vemo_linked_areas(TARGET OUT): the area libraries that TARGET links, directly or through what it links.
function(vemo_linked_areas target out)
    get_property(areas GLOBAL PROPERTY VEMO_AREAS)
    set(found)
    set(pending ${target})
    set(seen)
    while(NOT pending STREQUAL "")
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        if(current IN_LIST areas)
            list(APPEND found ${current})
        endif()
        get_target_property(type ${current} TYPE)
        set(links)
        if(current STREQUAL target OR type STREQUAL "OBJECT_LIBRARY")
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        list(FILTER links EXCLUDE REGEX "-NOTFOUND$")
        list(FILTER interface EXCLUDE REGEX "-NOTFOUND$")
        foreach(link IN LISTS links interface)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            list(APPEND pending ${link})
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# vemo_check_one_copy(): fails when a test or bench program that loads libvemoSystem.so (`VEMO_HOST_PROGRAMS`) also
# links an area of it, the framework core included, since two copies of that area would then run in one process.
function(vemo_check_one_copy)
    get_property(programs GLOBAL PROPERTY VEMO_HOST_PROGRAMS)
    foreach(program IN LISTS programs)
        vemo_linked_areas(${program} linked)
        if(linked)
            message(FATAL_ERROR "${program} loads the library and also links ${linked}: reach that logic through the "
                                "library, or in an inner program of the area")
        endif()
    endforeach()
endfunction()

# vemo_add_subfolders(): adds every subfolder that has a build file.
function(vemo_add_subfolders)
    file(GLOB build_files CONFIGURE_DEPENDS */CMakeLists.txt)
    foreach(build_file IN LISTS build_files)
        cmake_path(GET build_file PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()
