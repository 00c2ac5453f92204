// What a host or a package manager learns about the plug-in before running it: the name, maker,
// version and category each format declares, read through JUCE's hosts and from the LV2 bundle's
// Turtle files (parsed by serdi, so a syntax slip shows up as well).
#include <gtest/gtest.h>

#include "HostTestSupport.h"

namespace
{
struct Expected
{
    bool vst3;
    const char* format;
    const char* category;
};

// serdi's N-Triples for one of the bundle's files, or an empty string when it does not parse.
juce::String triplesOf(const juce::File& ttl, juce::String& errors)
{
    juce::ChildProcess serdi;
    const auto base = "file://" + ttl.getFullPathName();
    if (!serdi.start(
            juce::StringArray{"serdi", "-i", "turtle", "-o", "ntriples", ttl.getFullPathName(), base}))
    {
        errors = "serdi could not be started (Debian package serdi)";
        return {};
    }
    const auto output = serdi.readAllProcessOutput();
    serdi.waitForProcessToFinish(30000);
    if (serdi.getExitCode() != 0)
    {
        errors = output;
        return {};
    }
    return output;
}

juce::String uriNode()
{
    return "<" TANDREL_LV2_URI ">";
}
} // namespace

class PluginDescriptionTest : public ::testing::TestWithParam<Expected>
{
};

TEST_P(PluginDescriptionTest, NamesTheProductMakerVersionAndCategory)
{
    hosttest::PrivateLv2Home home;
    juce::String error;
    const auto description = hosttest::describe(GetParam().vst3, error);
    ASSERT_NE(description, nullptr) << error;
    EXPECT_EQ(description->pluginFormatName, GetParam().format);
    EXPECT_EQ(description->name, "Tandrel EQ");
    EXPECT_EQ(description->manufacturerName, "Tandrel");
    EXPECT_FALSE(description->isInstrument);
    if (GetParam().vst3) // JUCE's LV2 host leaves the version and the category empty
    {
        EXPECT_EQ(description->version, TANDREL_VERSION);
        EXPECT_EQ(description->category, GetParam().category);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PluginDescriptionTest,
                         ::testing::Values(Expected{true, "VST3", "Fx|EQ"},
                                           Expected{false, "LV2", "lv2:EQPlugin"}),
                         [](const auto& info) { return std::string(info.param.format); });

TEST(Lv2Bundle, TurtleFilesParseAndDeclareAnEqualizer)
{
    const auto bundle = hosttest::lv2Bundle();
    const auto ttlFiles = bundle.findChildFiles(juce::File::findFiles, false, "*.ttl");
    ASSERT_GE(ttlFiles.size(), 2) << bundle.getFullPathName(); // manifest.ttl and dsp.ttl at least

    juce::String allTriples;
    for (const auto& file : ttlFiles)
    {
        SCOPED_TRACE(file.getFileName());
        juce::String errors;
        const auto triples = triplesOf(file, errors);
        EXPECT_TRUE(errors.isEmpty()) << errors;
        EXPECT_TRUE(triples.isNotEmpty());
        allTriples << triples;
    }

    const auto rdfType = juce::String("<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>");
    const auto lv2 = juce::String("http://lv2plug.in/ns/lv2core#");
    const auto doap = juce::String("http://usefulinc.com/ns/doap#");
    const juce::StringArray expectedTriples{
        uriNode() + " " + rdfType + " <" + lv2 + "Plugin> .",
        uriNode() + " " + rdfType + " <" + lv2 + "EQPlugin> .",
        uriNode() + " <" + doap + "name> \"Tandrel EQ\" .",
    };
    for (const auto& triple : expectedTriples)
        EXPECT_TRUE(allTriples.contains(triple)) << triple;

    // The maker and the release are blank nodes: doap:maintainer [ foaf:name ... ],
    // doap:release [ doap:revision ... ].
    EXPECT_TRUE(allTriples.contains("<http://xmlns.com/foaf/0.1/name> \"Tandrel\" ."));
    EXPECT_TRUE(allTriples.contains("<" + doap + "revision> \"" TANDREL_VERSION "\" ."));
}
