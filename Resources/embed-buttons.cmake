# Writes BinaryDataButtons.cpp and BinaryDataButtons.h: the button images as byte arrays in the
# BinaryData namespace, declared like JUCE's own binary data (a pointer plus a size constant) but
# without a name table, so they can live beside the main group's generated code.
#
# Usage: cmake -DOUTPUT_DIR=<dir> -DINPUTS=<file;file;...> -P embed-buttons.cmake

cmake_minimum_required(VERSION 3.22)

if(NOT OUTPUT_DIR OR NOT INPUTS)
    message(FATAL_ERROR "embed-buttons.cmake needs OUTPUT_DIR and INPUTS")
endif()

set(header "// Generated from the button images in Resources/ by embed-buttons.cmake; do not edit.\n\n")
string(APPEND header "#pragma once\n\nnamespace BinaryData\n{\n")
set(source "// Generated from the button images in Resources/ by embed-buttons.cmake; do not edit.\n\n")
string(APPEND source "#include \"BinaryDataButtons.h\"\n\nnamespace BinaryData\n{\n")

foreach(input IN LISTS INPUTS)
    get_filename_component(file_name "${input}" NAME)
    string(MAKE_C_IDENTIFIER "${file_name}" identifier)
    file(SIZE "${input}" size)
    file(READ "${input}" hex HEX)
    # Sixteen bytes per line.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REPEAT "0x[0-9a-f][0-9a-f]," 16 sixteen_bytes)
    string(REGEX REPLACE "(${sixteen_bytes})" "\\1\n    " bytes "${bytes}")

    string(APPEND header "    extern const char* ${identifier};\n    const int ${identifier}Size = ${size};\n\n")
    string(APPEND source "static const unsigned char ${identifier}_bytes[] = {\n    ${bytes}0x00};\n")
    string(APPEND source "const char* ${identifier} = (const char*) ${identifier}_bytes;\n\n")
endforeach()

string(APPEND header "} // namespace BinaryData\n")
string(APPEND source "} // namespace BinaryData\n")

# Rewrite only on change, so unchanged images do not trigger recompiles.
foreach(kind header source)
    if(kind STREQUAL "header")
        set(path "${OUTPUT_DIR}/BinaryDataButtons.h")
    else()
        set(path "${OUTPUT_DIR}/BinaryDataButtons.cpp")
    endif()
    file(WRITE "${path}.tmp" "${${kind}}")
    file(COPY_FILE "${path}.tmp" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${path}.tmp")
endforeach()
