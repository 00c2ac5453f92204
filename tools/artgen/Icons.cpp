// The five band-type icons shown in the band strips. Each is a small SVG document: a dark
// rounded square with the filter's response drawn as a white line and a soft white glow under
// it. Renderers without filter support (JUCE's own SVG parser among them) simply draw the line.
#include "ArtGen.h"

namespace artgen
{
namespace
{
struct IconSpec
{
    const char* fileName;
    const char* width; // document width in user units; the square sits centred in it
    float strokeWidth;
    // The response curve inside a 31 x 31 square, with 0 dB at y = 15.5.
    const char* curve;
};

// Curves are written for a square whose left edge is at x = 0 and shifted into place below.
const IconSpec icons[] = {
    {"highShelf.svg", "39.214", 1.6f, "M5 20.5 H11.5 C15 20.5 16 10.5 19.5 10.5 H26"},
    {"highcut.svg", "39.389", 1.0f, "M5 11.5 H15 C19.5 11.5 22 14 25 25"},
    {"lowCut.svg", "39.183", 1.6f, "M6 25 C9 14 11.5 11.5 16 11.5 H26"},
    {"lowShelf.svg", "39.214", 1.6f, "M5 10.5 H11.5 C15 10.5 16 20.5 19.5 20.5 H26"},
    {"peak.svg", "38.429", 1.6f, "M5 20.5 H10 C12.8 20.5 13.4 8 15.5 8 C17.6 8 18.2 20.5 21 20.5 H26"},
};

juce::String makeIcon(const IconSpec& spec)
{
    const double width = juce::String(spec.width).getDoubleValue();
    const auto offset = juce::String((width - 31.0) / 2.0, 3);
    const auto stroke = juce::String(spec.strokeWidth, 1);

    juce::String svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << spec.width
        << "\" height=\"31\" viewBox=\"0 0 " << spec.width << " 31\">\n"
        << "  <defs>\n"
        << "    <filter id=\"glow\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\" "
           "color-interpolation-filters=\"sRGB\">\n"
        << "      <feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"3\" result=\"blur\"/>\n"
        << "      <feFlood flood-color=\"#ffffff\" flood-opacity=\"0.502\"/>\n"
        << "      <feComposite in2=\"blur\" operator=\"in\" result=\"halo\"/>\n"
        << "      <feMerge>\n"
        << "        <feMergeNode in=\"halo\"/>\n"
        << "        <feMergeNode in=\"SourceGraphic\"/>\n"
        << "      </feMerge>\n"
        << "    </filter>\n"
        << "    <clipPath id=\"square\">\n"
        << "      <rect x=\"0\" y=\"0\" width=\"31\" height=\"31\" rx=\"1\"/>\n"
        << "    </clipPath>\n"
        << "  </defs>\n"
        << "  <g transform=\"translate(" << offset << " 0)\">\n"
        << "    <rect x=\"0\" y=\"0\" width=\"31\" height=\"31\" rx=\"1\" fill=\"#0a0a0a\"/>\n"
        << "    <g clip-path=\"url(#square)\">\n"
        << "      <path d=\"M4 15.5 H27\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.18\" "
           "stroke-width=\"0.6\"/>\n"
        << "      <path d=\"" << spec.curve << "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"" << stroke
        << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" filter=\"url(#glow)\"/>\n"
        << "    </g>\n"
        << "  </g>\n"
        << "</svg>\n";
    return svg;
}
} // namespace

std::vector<NamedText> makeBandTypeIcons()
{
    std::vector<NamedText> result;
    for (const auto& spec : icons)
        result.push_back({spec.fileName, makeIcon(spec)});
    return result;
}

} // namespace artgen
