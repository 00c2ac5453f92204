// Command-line entry of the artwork generator.
//
//   tandrel_artgen <resources folder> <contact sheet file> [<icon theme folder>]
//
// With the third argument, the Standalone's application icon is also written there, one PNG
// per size as hicolor/<size>x<size>/apps/tandrel-eq.png.
// The fonts must already be in the resources folder (the regenerate script copies them there);
// they are used for the lettering in the bitmaps. Everything else in the folder that this tool
// owns is rewritten: the PNG images, the SVG band-type icons and the factory preset document.
// The output depends only on this source and the font files, so running it twice gives
// identical files.
#include "ArtGen.h"

#include <iostream>

namespace
{
bool writeBytes(const juce::File& file, const void* data, size_t size)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && out.write(data, size) && (out.flush(), out.getStatus().wasOk());
}

bool writePng(const juce::File& file, const juce::Image& image)
{
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    return png.writeImageToStream(image, bytes) && writeBytes(file, bytes.getData(), bytes.getDataSize());
}

bool writeText(const juce::File& file, const juce::String& text)
{
    return writeBytes(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4)
    {
        std::cerr << "usage: tandrel_artgen <resources folder> <contact sheet file> [<icon theme folder>]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File resources(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const juce::File sheetFile(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));

    artgen::Fonts fonts;
    if (!fonts.load(resources))
    {
        std::cerr << "tandrel_artgen: the three font files are missing from " << resources.getFullPathName()
                  << "\n";
        return 1;
    }

    bool ok = true;
    const auto images = artgen::drawAllImages(fonts);
    for (const auto& named : images)
        ok = writePng(resources.getChildFile(named.fileName), named.image) && ok;

    const auto icons = artgen::makeBandTypeIcons();
    for (const auto& icon : icons)
        ok = writeText(resources.getChildFile(icon.fileName), icon.text) && ok;

    ok = writeText(resources.getChildFile("FactoryPresets.xml"), artgen::makeFactoryPresetDocument()) && ok;

    if (argc == 4)
    {
        const juce::File themes(juce::File::getCurrentWorkingDirectory().getChildFile(argv[3]));
        for (const auto size : artgen::appIconSizes)
        {
            const auto folder = themes.getChildFile("hicolor").getChildFile(juce::String(size) + "x" +
                                                                            juce::String(size) + "/apps");
            ok = folder.createDirectory().wasOk() &&
                 writePng(folder.getChildFile("tandrel-eq.png"), artgen::drawAppIcon(size)) && ok;
        }
    }

    sheetFile.getParentDirectory().createDirectory();
    ok = writePng(sheetFile, artgen::drawContactSheet(images, icons, fonts)) && ok;

    if (!ok)
        std::cerr << "tandrel_artgen: some files could not be written\n";
    return ok ? 0 : 1;
}
