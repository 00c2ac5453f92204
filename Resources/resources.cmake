# Embedded resources of the plug-in: artwork, fonts, band-type icons and the factory presets.
#
# Two libraries put everything into the BinaryData namespace:
#  - TandrelEQ_BinaryData, made by JUCE's binary-data generator from the main group. The order of
#    TANDREL_NAMED_RESOURCES is the order of BinaryData::namedResourceList and originalFilenames.
#  - TandrelEQ_ButtonData, the small button images and their double-resolution drawings. They
#    deliberately have no name table: a second JUCE generator run would emit a second
#    namedResourceList in the same namespace, so these arrays are written by embed-buttons.cmake
#    instead and declared in BinaryDataButtons.h.
#
# The files themselves are drawn by tools/artgen and committed; scripts/regenerate-resources.sh
# redraws them. A normal build only embeds what is here.

set(TANDREL_RESOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The fonts are kept under the names of the faces they hold (fonts/OpenSans-*.ttf) and embedded
# under the resource names the code and the name table use; the copies live in the build tree.
set(tandrel_embedded_dir "${CMAKE_CURRENT_BINARY_DIR}/embedded_resources")
foreach(pair "OpenSans-Light.ttf|Myriad_Pro_Light.ttf" "OpenSans-Regular.ttf|Segoe_UI.ttf"
             "OpenSans-Bold.ttf|Segoe_UI_Bold.ttf")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 face_file)
    list(GET pair 1 resource_file)
    if(EXISTS "${TANDREL_RESOURCE_DIR}/fonts/${face_file}")
        configure_file("${TANDREL_RESOURCE_DIR}/fonts/${face_file}" "${tandrel_embedded_dir}/${resource_file}" COPYONLY)
    endif()
endforeach()

set(TANDREL_NAMED_RESOURCES
    TandrelEQBackground.png
    highShelf.svg
    highcut.svg
    lowCut.svg
    lowShelf.svg
    peak.svg
    Analog_Slider_128.png
    SliderThumb.png
    analog_down.png
    analog_up.png
    big_tandrel.png
    deletePreset.png
    deletePresetHighlight.png
    medium_tandrel.png
    nextPreset.png
    nextPresetOver.png
    prevPreset.png
    prevPresetOver.png
    savePreset.png
    savePresetHighlight.png
    savePresetOver.png
    toggle_01.png
    toggle_02.png
    Myriad_Pro_Light.ttf
    Segoe_UI.ttf
    Segoe_UI_Bold.ttf
    FactoryPresets.xml)

set(TANDREL_BUTTON_RESOURCES
    buttonOff.png
    buttonOn.png
    delete_clicked.png
    delete_off.png
    save_clicked.png
    save_off.png
    save_over.png
    # Double-resolution drawings of the pictures shown with more physical pixels than they have
    # from 125 % up.
    SliderThumb_2x.png
    nextPreset_2x.png
    nextPresetOver_2x.png
    prevPreset_2x.png
    prevPresetOver_2x.png
    buttonOff_2x.png
    buttonOn_2x.png
    delete_clicked_2x.png
    delete_off_2x.png
    save_clicked_2x.png
    save_off_2x.png
    save_over_2x.png)

set(tandrel_named_files)
foreach(name IN LISTS TANDREL_NAMED_RESOURCES)
    if(name MATCHES "\\.ttf$")
        list(APPEND tandrel_named_files "${tandrel_embedded_dir}/${name}")
    else()
        list(APPEND tandrel_named_files "${TANDREL_RESOURCE_DIR}/${name}")
    endif()
endforeach()
list(TRANSFORM TANDREL_BUTTON_RESOURCES PREPEND "${TANDREL_RESOURCE_DIR}/" OUTPUT_VARIABLE tandrel_button_files)

# Before the first generation there is nothing to embed; the generator itself still builds.
set(tandrel_missing_resources)
foreach(file IN LISTS tandrel_named_files tandrel_button_files)
    if(NOT EXISTS "${file}")
        list(APPEND tandrel_missing_resources "${file}")
    endif()
endforeach()
if(tandrel_missing_resources)
    message(WARNING "Resources missing, the plug-in is built without them; run scripts/regenerate-resources.sh:\n"
                    "${tandrel_missing_resources}")
    return()
endif()

# Main group with its name table.
juce_add_binary_data(TandrelEQ_BinaryData
    NAMESPACE BinaryData
    HEADER_NAME BinaryData.h
    SOURCES ${tandrel_named_files})
set_target_properties(TandrelEQ_BinaryData PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
# JUCE's rule only depends on the list of file names; make edited files re-embed as well.
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_TandrelEQ_BinaryData/JuceLibraryCode/BinaryData1.cpp"
    APPEND
    DEPENDS ${tandrel_named_files})

# Button group without a name table.
set(tandrel_button_dir "${CMAKE_CURRENT_BINARY_DIR}/tandrel_button_data")
add_custom_command(
    OUTPUT "${tandrel_button_dir}/BinaryDataButtons.cpp" "${tandrel_button_dir}/BinaryDataButtons.h"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT_DIR=${tandrel_button_dir}" "-DINPUTS=${tandrel_button_files}"
            -P "${TANDREL_RESOURCE_DIR}/embed-buttons.cmake"
    DEPENDS ${tandrel_button_files} "${TANDREL_RESOURCE_DIR}/embed-buttons.cmake"
    COMMENT "Embedding the button images"
    VERBATIM)
add_library(TandrelEQ_ButtonData STATIC "${tandrel_button_dir}/BinaryDataButtons.cpp")
set_target_properties(TandrelEQ_ButtonData PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
target_include_directories(TandrelEQ_ButtonData INTERFACE "${tandrel_button_dir}")
target_compile_features(TandrelEQ_ButtonData PRIVATE cxx_std_17)

# PUBLIC so that the plug-in formats, tests, benchmarks and tools all see the headers and data.
target_link_libraries(TandrelEQ PUBLIC TandrelEQ_BinaryData TandrelEQ_ButtonData)
