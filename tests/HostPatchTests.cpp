// Faults of Debian's JUCE 7.0.5 plug-in wrappers that cmake/juce-patches fixes, checked through
// the built VST3 and LV2 binaries loaded by JUCE's hosts: an allocation on every VST3 process
// call, a host crash on a damaged VST3 chunk, and LV2 choice values declared in the wrong range.
// Each test fails on a build configured with -DTANDREL_PATCH_JUCE=OFF.
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "state/PluginParameter.h"
#include "PluginProcessor.h"
#include "TestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void prepareStereo(juce::AudioProcessor& p)
{
    p.setPlayConfigDetails(2, 2, sampleRate, blockSize);
    p.prepareToPlay(sampleRate, blockSize);
}

void processBlocks(juce::AudioProcessor& p, int blocks)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        testsupport::fillSine(buffer, sampleRate, 440.0, 0.25f, (long long)b * blockSize);
        p.processBlock(buffer, midi);
    }
}
} // namespace

//==============================================================================
// The hosted VST3 runs in this process, so the counter sees the wrapper's allocations as well
// as the host's and the processor's.
TEST(Vst3Wrapper, ProcessBlockDoesNotAllocate)
{
    TANDREL_SKIP_UNLESS_COUNTING_ALLOCATIONS();
    juce::String error;
    auto plugin = hosttest::load(true, sampleRate, blockSize, error);
    ASSERT_NE(plugin, nullptr) << error;
    prepareStereo(*plugin);
    processBlocks(*plugin, 8); // first blocks may set things up

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    std::size_t allocations = 0;
    constexpr int blocks = 64;
    // Automation at every block start and the host's bypass going on and off, so band glides and
    // bypass fades run inside the counted calls (the host's own calls stay outside them).
    auto* frequency = hosttest::findByName(*plugin, "Band 3: Frequency");
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE(frequency, nullptr);
    ASSERT_NE(bypass, nullptr);
    for (int b = 0; b < blocks; ++b)
    {
        testsupport::fillSine(buffer, sampleRate, 440.0, 0.25f, (long long)b * blockSize);
        frequency->setValueNotifyingHost((float)(b % 16) / 16.0f);
        bypass->setValueNotifyingHost((b / 16) % 2 == 1 ? 1.0f : 0.0f);
        testsupport::ScopedAllocationCounter counter;
        plugin->processBlock(buffer, midi);
        allocations += counter.count();
    }
    EXPECT_EQ(allocations, 0u) << "allocations in " << blocks << " process calls of the hosted VST3";
    EXPECT_GT(testsupport::rms(buffer, 0, 0, blockSize), 0.01); // the blocks did go through
}

//==============================================================================
namespace
{
// A VST3 component chunk as JUCE's wrapper writes it: the plug-in's own state, then a zero word,
// the wrapper's private data (a ValueTree), its size and the "JUCEPrivateData" magic.
const juce::String privateMagic{"JUCEPrivateData"};

juce::MemoryBlock componentChunkOf(const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int)hostState.getSize()))
        if (auto* component = xml->getChildByName("IComponent"))
            chunk.fromBase64Encoding(component->getAllSubText());
    return chunk;
}

juce::MemoryBlock withComponentChunk(const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int)hostState.getSize());
    auto* component = xml->getChildByName("IComponent");
    component->deleteAllTextElements();
    component->addTextElement(chunk.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary(*xml, result);
    return result;
}

struct ChunkLayout
{
    size_t privateStart = 0; // first byte of the zero word before the private data
    size_t sizeField = 0;    // first byte of the stored private-data size
};

bool findLayout(const juce::MemoryBlock& chunk, ChunkLayout& layout)
{
    const auto magicSize = (size_t)privateMagic.length();
    if (chunk.getSize() < magicSize + 16)
        return false;
    const auto* bytes = static_cast<const char*>(chunk.getData());
    if (juce::String(bytes + chunk.getSize() - magicSize, magicSize) != privateMagic)
        return false;
    layout.sizeField = chunk.getSize() - magicSize - 8;
    const auto stored = (size_t)juce::ByteOrder::littleEndianInt64(bytes + layout.sizeField);
    if (stored + 8 > layout.sizeField)
        return false;
    layout.privateStart = layout.sizeField - stored - 8;
    return true;
}

enum class Damage
{
    flipSizeBits,    // bits of the stored private-data size
    flipPrivateBits, // bits anywhere from the zero word to the size
    cutFront,        // bytes missing before the trailer, which still claims the old size
    cutEnd,          // the chunk ends early
};

juce::MemoryBlock damage(const juce::MemoryBlock& chunk, const ChunkLayout& layout, Damage kind,
                         juce::Random& random)
{
    juce::MemoryBlock damaged(chunk);
    auto* bytes = static_cast<unsigned char*>(damaged.getData());
    auto flipBits = [&](size_t start, size_t length)
    {
        for (int i = 0, n = 1 + random.nextInt(3); i < n; ++i)
        {
            const auto bit = (size_t)random.nextInt((int)(length * 8));
            bytes[start + bit / 8] ^= (unsigned char)(1u << (bit % 8));
        }
    };
    switch (kind)
    {
    case Damage::flipSizeBits:
        flipBits(layout.sizeField, 8);
        break;
    case Damage::flipPrivateBits:
        flipBits(layout.privateStart, layout.sizeField + 8 - layout.privateStart);
        break;
    case Damage::cutFront:
        damaged.removeSection(0, (size_t)random.nextInt((int)layout.sizeField) + 1);
        break;
    case Damage::cutEnd:
        damaged.setSize((size_t)random.nextInt((int)chunk.getSize()));
        break;
    }
    return damaged;
}

constexpr const char* fuzzChildVariable = "TANDREL_DAMAGED_CHUNK_CHILD";
constexpr int chunksPerKind = 150;
} // namespace

// Runs only inside the child started by SurvivesDamagedPrivateData: a crash here kills the
// child, not the test run. Prints one line per chunk so the parent can say which one crashed.
TEST(Vst3Wrapper, DamagedChunksInThisProcess)
{
    if (std::getenv(fuzzChildVariable) == nullptr)
        GTEST_SKIP() << "runs as the child process of Vst3Wrapper.SurvivesDamagedPrivateData";

    juce::String error;
    auto plugin = hosttest::load(true, sampleRate, blockSize, error);
    ASSERT_NE(plugin, nullptr) << error;
    auto* gain = hosttest::findByName(*plugin, "Band 3: Gain");
    ASSERT_NE(gain, nullptr);
    gain->setValueNotifyingHost(0.8f);

    juce::MemoryBlock original;
    plugin->getStateInformation(original);
    const auto chunk = componentChunkOf(original);
    ChunkLayout layout;
    ASSERT_TRUE(findLayout(chunk, layout)) << "the wrapper's private data was not found in the chunk";

    juce::Random random(20240611);
    int tried = 0;
    for (auto kind : {Damage::flipSizeBits, Damage::flipPrivateBits, Damage::cutFront, Damage::cutEnd})
        for (int i = 0; i < chunksPerKind; ++i)
        {
            const auto damaged = damage(chunk, layout, kind, random);
            std::printf("chunk %d kind %d size %d\n", tried, (int)kind, (int)damaged.getSize());
            std::fflush(stdout);
            const auto hostState = withComponentChunk(original, damaged);
            plugin->setStateInformation(hostState.getData(), (int)hostState.getSize());
            ++tried;
        }

    // Still a working plug-in: the undamaged state comes back.
    gain->setValueNotifyingHost(0.1f);
    plugin->setStateInformation(original.getData(), (int)original.getSize());
    EXPECT_NEAR(gain->getValue(), 0.8f, 1e-4f);
    std::printf("survived %d damaged chunks\n", tried);
}

TEST(Vst3Wrapper, SurvivesDamagedPrivateData)
{
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    testsupport::TemporaryFolder folder;
    const auto log = folder.get().getChildFile("child.log");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Only async-signal-safe calls between fork and exec.
        const auto fd = ::open(log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
        {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        setenv(fuzzChildVariable, "1", 1);
        execl(self.toRawUTF8(), self.toRawUTF8(), "--gtest_filter=Vst3Wrapper.DamagedChunksInThisProcess",
              (char*)nullptr);
        _exit(127);
    }

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const auto output = log.loadFileAsString();
    const auto lastChunk =
        output.fromLastOccurrenceOf("chunk ", true, false).upToFirstOccurrenceOf("\n", false, false);

    ASSERT_FALSE(WIFSIGNALED(status))
        << "the host process died with signal " << WTERMSIG(status) << " while loading damaged " << lastChunk;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output.getLastCharacters(2000);
    EXPECT_TRUE(output.contains("survived " + juce::String(4 * chunksPerKind) + " damaged chunks"))
        << output.getLastCharacters(2000);
}

//==============================================================================
namespace
{
struct ScalePoint
{
    juce::String label;
    float value;
};

struct DeclaredParameter
{
    float minimum = 0.0f, maximum = 0.0f;
    std::vector<ScalePoint> points;
};

// One parameter's declaration in dsp.ttl, as JUCE's LV2 wrapper writes it:
// plug:<id> ... lv2:minimum a ; lv2:maximum b ; ... lv2:scalePoint [ rdfs:label "x" ; rdf:value v ; ], ...
DeclaredParameter readDeclaration(const juce::String& ttl, const juce::String& id)
{
    const auto block = ttl.fromFirstOccurrenceOf("plug:" + id + "\n", false, false)
                           .upToFirstOccurrenceOf(" .\n", false, false);
    DeclaredParameter declared;
    declared.minimum = block.fromFirstOccurrenceOf("lv2:minimum ", false, false).getFloatValue();
    declared.maximum = block.fromFirstOccurrenceOf("lv2:maximum ", false, false).getFloatValue();
    auto rest = block.fromFirstOccurrenceOf("lv2:scalePoint", false, false);
    while (rest.contains("rdfs:label"))
    {
        rest = rest.fromFirstOccurrenceOf("rdfs:label \"", false, false);
        ScalePoint point;
        point.label = rest.upToFirstOccurrenceOf("\"", false, false);
        point.value = rest.fromFirstOccurrenceOf("rdf:value ", false, false).getFloatValue();
        declared.points.push_back(point);
    }
    return declared;
}

// The plug-in's own state inside the Turtle state JUCE's LV2 host returns: a base64 string
// stored under <plug-in URI>:StateString.
juce::MemoryBlock pluginStateOf(juce::AudioPluginInstance& lv2Plugin)
{
    juce::MemoryBlock hostState;
    lv2Plugin.getStateInformation(hostState);
    const auto turtle = hostState.toString();
    const auto text = turtle.fromFirstOccurrenceOf("StateString", false, false)
                          .fromFirstOccurrenceOf("\"", false, false)
                          .upToFirstOccurrenceOf("\"", false, false);
    juce::MemoryBlock state;
    state.fromBase64Encoding(text);
    return state;
}

void runOneBlock(juce::AudioProcessor& p)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
}
} // namespace

// A host offers the choices listed in dsp.ttl and sends the chosen point's value as written.
// Each value must select its own band type in the plug-in, and a host restoring the session
// must see the restored choice.
TEST(Lv2Wrapper, ScalePointsSelectTheirBandType)
{
    ASSERT_FALSE(hosttest::PrivateLv2Home::systemHasAnotherCopy());
    hosttest::PrivateLv2Home home;
    const auto ttl = hosttest::lv2Bundle().getChildFile("dsp.ttl").loadFileAsString();

    juce::String error;
    auto plugin = hosttest::load(false, sampleRate, blockSize, error);
    ASSERT_NE(plugin, nullptr) << error;
    prepareStereo(*plugin);

    for (int band = 0; band < (int)ParamIDs::bandType.size(); ++band)
    {
        const juce::String id = ParamIDs::bandType[(size_t)band];
        SCOPED_TRACE(id);
        const auto declared = readDeclaration(ttl, id);
        PluginProcessor reference;
        auto* referenceParameter = reference.getState().getParameter(id);
        ASSERT_NE(referenceParameter, nullptr);
        ASSERT_EQ((int)declared.points.size(), referenceParameter->getNumSteps());
        ASSERT_GT(declared.maximum, declared.minimum);

        auto* hosted = hosttest::findByName(*plugin, "Band " + juce::String(band + 1) + ": Type");
        ASSERT_NE(hosted, nullptr);

        for (int index = 0; index < (int)declared.points.size(); ++index)
        {
            const auto& point = declared.points[(size_t)index];
            SCOPED_TRACE(("point " + juce::String(index) + " \"" + point.label + "\" value " +
                          juce::String(point.value))
                             .toStdString());
            // JUCE's LV2 host maps the plain range linearly onto 0..1.
            hosted->setValueNotifyingHost((point.value - declared.minimum) /
                                          (declared.maximum - declared.minimum));
            runOneBlock(*plugin);

            const auto state = pluginStateOf(*plugin);
            PluginProcessor local;
            local.setStateInformation(state.getData(), (int)state.getSize());
            auto* parameter = local.getState().getParameter(id);
            EXPECT_EQ(juce::roundToInt(parameter->convertFrom0to1(parameter->getValue())), index);
            EXPECT_EQ(parameter->getCurrentValueAsText(), point.label);

            // A host restoring that session: a fresh instance shows the restored choice.
            auto restored = hosttest::load(false, sampleRate, blockSize, error);
            ASSERT_NE(restored, nullptr) << error;
            juce::MemoryBlock hostState;
            plugin->getStateInformation(hostState);
            prepareStereo(*restored);
            restored->setStateInformation(hostState.getData(), (int)hostState.getSize());
            runOneBlock(*restored); // the wrapper announces values on its output port in a block
            auto* restoredParameter = hosttest::findByName(*restored, hosted->getName(100));
            ASSERT_NE(restoredParameter, nullptr);
            EXPECT_NEAR(restoredParameter->getValue() * (declared.maximum - declared.minimum) +
                            declared.minimum,
                        (float)index, 1e-4f);
        }
    }
}
