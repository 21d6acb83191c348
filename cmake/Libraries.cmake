# vesk_sources(TARGET FILE...) compiles the .cpp files and the bindings generated from the .h files.
function(vesk_sources target)
    set(generator ${PROJECT_SOURCE_DIR}/tools/bindgen)
    set(includes -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_SOURCE_DIR}/tools -I${PROJECT_SOURCE_DIR}/tests
        -I${PROJECT_SOURCE_DIR}/bench)

    foreach(file ${ARGN})
        cmake_path(ABSOLUTE_PATH file)
        if(file MATCHES "\\.h$")
            file(RELATIVE_PATH header ${PROJECT_SOURCE_DIR} ${file})
            set(bindings ${PROJECT_BINARY_DIR}/bindings/${header}.cpp)
            add_custom_command(OUTPUT ${bindings}
                COMMAND /usr/bin/python3 -B ${generator}/bindgen.py ${file} ${bindings}
                    ${VESK_FLAGS} ${includes} -include-pch ${VESK_PCH}
                DEPENDS ${file} ${generator}/bindgen.py ${generator}/model.py ${generator}/emit.py ${VESK_PCH}
                DEPFILE ${bindings}.d
                COMMENT "Binding ${header}"
                VERBATIM)
            # Bindings reach the private fields that content fills.
            set_source_files_properties(${bindings} PROPERTIES COMPILE_OPTIONS -fno-access-control)
            set(file ${bindings})
        endif()
        target_sources(${target} PRIVATE ${file})
        set_source_files_properties(${file} PROPERTIES OBJECT_DEPENDS ${VESK_PCH})
    endforeach()

    target_compile_options(${target} PRIVATE ${includes} "SHELL:-include-pch ${VESK_PCH}")
    add_dependencies(${target} vesk_pch)
endfunction()

# vesk_glob(VARIABLE FOLDER [EXCEPT_REGEX...]) lists the C++ files below a folder.
function(vesk_glob variable folder)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
    foreach(exception ${ARGN})
        list(FILTER files EXCLUDE REGEX ${exception})
    endforeach()
    set(${variable} ${files} PARENT_SCOPE)
endfunction()

# vesk_layer(FOLDER [EXCEPT PATH...]) makes the library vesk_<name> from src/FOLDER. Layers are object libraries, since
# nothing refers to a class's registration and an archive would drop it.
function(vesk_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" EXCEPT)
    vesk_glob(files ${PROJECT_SOURCE_DIR}/src/${folder} ${arg_EXCEPT})
    cmake_path(GET folder FILENAME name)
    if(files)
        add_library(vesk_${name} OBJECT)
        vesk_sources(vesk_${name} ${files})
        list(APPEND VESK_LIBRARIES vesk_${name})
    endif()
    set(VESK_LAYERS ${VESK_LAYERS} ${folder} PARENT_SCOPE)
    set(VESK_LIBRARIES ${VESK_LIBRARIES} PARENT_SCOPE)
    set(VESK_LIBRARIES_UP_TO_${folder} ${VESK_LIBRARIES} PARENT_SCOPE)
endfunction()

# vesk_program(NAME FILE... [UP_TO LAYER]) makes build/bin/NAME on every layer, or on one and those below it.
function(vesk_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" UP_TO "")
    if(NOT arg_UP_TO)
        set(arg_UP_TO app)
    endif()
    add_executable(${name})
    vesk_sources(${name} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${VESK_LIBRARIES_UP_TO_${arg_UP_TO}} vesk_third_party)
    add_dependencies(${name} deskey)
    # Stack traces and code patches find functions by name.
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
endfunction()
