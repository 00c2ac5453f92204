// The equalizer's editor.
#include "gui/PluginEditor.h"

#include <BinaryData.h>

#include <array>
#include <cmath>

#include "gui/Images.h"

//==============================================================================
namespace
{
// Named, not decoded: the main panel decodes it only to build its rendition.
Artwork backgroundArtwork()
{
    return Artwork(BinaryData::TandrelEQBackground_png, BinaryData::TandrelEQBackground_pngSize);
}
} // namespace

PluginEditor::PluginEditor(PluginProcessor& p)
    : TandrelBaseGUI(p, backgroundArtwork()), pluginProcessor(p),
      responseCurve(p.getParameterReferences(), p.getEqualizer(), p.selectedBand)
{
    selectedBand.referTo(pluginProcessor.selectedBand);
    tooltipWindow->setMillisecondsBeforeTipAppears(750);

    auto& tree = pluginProcessor.getState();

    // The analyzer installs its own default text face, replacing the light one the base set.
    mainPanel.analyzer = std::make_unique<SpectrumAnalyzer>(&p.leftChannelFifo, &p.rightChannelFifo,
                                                            p.currentSampleRate, true);
    mainPanel.addAndMakeVisible(*mainPanel.analyzer);

    stereoModeButton =
        std::make_unique<ImageToggleButton>(tree, ParamIDs::processStereoMode, ImageToggleButton::Large);
    prePostButton =
        std::make_unique<ImageToggleButton>(tree, ParamIDs::prePostMode, ImageToggleButton::Large);
    content.addAndMakeVisible(*stereoModeButton);
    content.addAndMakeVisible(*prePostButton);
    responseModeSwitch = std::make_unique<ResponseModeSwitch>(tree, ParamIDs::responseMode);
    content.addAndMakeVisible(*responseModeSwitch);

    // Above the switches, below the knobs.
    content.addAndMakeVisible(responseCurve);

    frequencyKnob = std::make_unique<RotaryKnob>(tree, ParamIDs::bandFrequency[0], RotaryKnob::Big);
    qualityKnob = std::make_unique<RotaryKnob>(tree, ParamIDs::bandQuality[0], RotaryKnob::Medium);
    gainKnob = std::make_unique<RotaryKnob>(tree, ParamIDs::bandGain[0], RotaryKnob::Medium);
    dryWetKnob = std::make_unique<RotaryKnob>(tree, ParamIDs::dryWet, RotaryKnob::Analog);
    for (auto* knob : {frequencyKnob.get(), qualityKnob.get(), gainKnob.get(), dryWetKnob.get()})
        content.addAndMakeVisible(knob);

    content.addAndMakeVisible(soloButton);
    soloButton.onClick = [this] { updateAudition(); };
    responseCurve.onAuditionHeld = [this](int band)
    {
        auditionHeld = band;
        updateAudition();
    };

    // One clock for everything that moves on screen: the editor's tick drives the analyzer and
    // the curve (which ticks its strips) instead of their own timers.
    mainPanel.analyzer->stopTimer();
    responseCurve.stopTimer();

    openAtUserScale();

    // Follow the band chosen before this editor opened: every listener of the shared value
    // (this editor and the band strips) updates at once.
    selectedBand.addListener(this);
    selectedBand.getValueSource().sendChangeMessage(true);
}

PluginEditor::~PluginEditor()
{
    // An audition is the open editor's: it ends with it.
    responseCurve.onAuditionHeld = nullptr;
    pluginProcessor.setAuditionedBand(-1);
    stopTimer();
    selectedBand.removeListener(this);
    setLookAndFeel(nullptr);
}

void PluginEditor::paint(juce::Graphics& g)
{
    // Only what the scaled content leaves uncovered: part of a pixel at some sizes.
    const auto covered = getLocalArea(&content, content.getLocalBounds().toFloat());
    g.excludeClipRegion(juce::Rectangle<int>::leftTopRightBottom(
        (int)std::ceil(covered.getX()), (int)std::ceil(covered.getY()), (int)std::floor(covered.getRight()),
        (int)std::floor(covered.getBottom())));
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void PluginEditor::paintContent(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

juce::Rectangle<int> PluginEditor::getFrequencyReadoutArea() const
{
    return designLayout::frequencyReadout;
}

juce::Rectangle<int> PluginEditor::getFrequencyRefreshArea() const
{
    return designLayout::frequencyReadoutRefresh;
}

void PluginEditor::paintContentOverChildren(juce::Graphics& g)
{
    // Most paints are strips of the analyzer sixty times a second: a text outside the area being
    // painted is neither formatted nor laid out.
    const auto readout = [&g](juce::Slider& slider, juce::Rectangle<int> area)
    {
        if (g.clipRegionIntersects(area))
            g.drawText(slider.getTextFromValue(slider.getValue()), area, juce::Justification::centred, false);
    };

    g.setColour(juce::Colours::white);
    g.setFont(juce::Font());
    readout(*mainPanel.inputGainSlider, designLayout::inputGainReadout);
    readout(*mainPanel.outputGainSlider, designLayout::outputGainReadout);

    g.setColour(juce::Colour(0xffd2d2d2));
    g.setFont(juce::Font(16.0f));
    readout(*frequencyKnob, getFrequencyReadoutArea());

    if (!g.clipRegionIntersects(designLayout::placementReadout))
        return;
    const auto placement = placementText();
    if (placement.isNotEmpty())
    {
        g.setFont(juce::Font(13.0f));
        g.drawText(placement, designLayout::placementReadout, juce::Justification::centred, false);
    }
}

juce::String PluginEditor::placementText() const
{
    const int band = (int)selectedBand.getValue();
    if (band < 0 || band >= ParamIDs::numBands)
        return {};
    const auto& placement = pluginProcessor.getParameterReferences().bands[(size_t)band].placement;
    return placement.getIndex() == placementIndex(Placement::Stereo)
               ? juce::String()
               : "Band " + juce::String(band + 1) + " on " + placement.getCurrentChoiceName();
}

void PluginEditor::resized()
{
    TandrelBaseGUI::resized();

    mainPanel.analyzer->setBounds(designLayout::analyzer);
    responseCurve.setBounds(designLayout::responseCurve);
    frequencyKnob->setBounds(designLayout::frequencyKnob);
    qualityKnob->setBounds(designLayout::qualityKnob);
    gainKnob->setBounds(designLayout::gainKnob);
    stereoModeButton->setBounds(designLayout::stereoModeButton);
    prePostButton->setBounds(designLayout::prePostButton);
    responseModeSwitch->setBounds(designLayout::responseModeSwitch);
    dryWetKnob->setBounds(designLayout::dryWetKnob);
    soloButton.setBounds(designLayout::soloButton);
}

void PluginEditor::updateAudition()
{
    const int selected = (int)selectedBand.getValue();
    int band = -1;
    if (auditionHeld >= 0)
        band = auditionHeld;
    else if (soloButton.getToggleState() && selected >= 0 && selected < ParamIDs::numBands)
        band = selected;
    pluginProcessor.setAuditionedBand(band);
    responseCurve.setAuditionedBand(band);
}

void PluginEditor::tick()
{
    mainPanel.analyzer->timerCallback();
    responseCurve.timerCallback();
    repaintMetersThatMoved();

    // A readout is repainted when its text is not the one last asked for.
    const std::array<std::pair<juce::Slider*, juce::Rectangle<int>>, 3> readouts{{
        {mainPanel.inputGainSlider.get(), designLayout::inputGainReadout},
        {mainPanel.outputGainSlider.get(), designLayout::outputGainReadout},
        {frequencyKnob.get(), getFrequencyRefreshArea()},
    }};
    for (size_t i = 0; i < readouts.size(); ++i)
    {
        // The text is made only when the value moved: formatting it every tick costs more than
        // all the rest of the tick.
        auto* slider = readouts[i].first;
        const auto value = slider->getValue();
        if (value == readoutValues[i] && readoutTexts[i].isNotEmpty())
            continue;
        readoutValues[i] = value;
        const auto text = slider->getTextFromValue(value);
        if (text == readoutTexts[i])
            continue;
        readoutTexts[i] = text;
        const auto area = readouts[i].second.getIntersection(content.getLocalBounds());
        if (!area.isEmpty())
            content.repaint(area);
    }

    // Remembered here, not in paint: a paint of some other part of the content does not draw it.
    if (auto text = placementText(); text != shownPlacementText)
    {
        shownPlacementText = std::move(text);
        content.repaint(designLayout::placementReadout);
    }
}

void PluginEditor::valueChanged(juce::Value&)
{
    updateAudition(); // a latched solo follows the selection
    const int band = (int)selectedBand.getValue();
    if (band < 0 || band >= ParamIDs::numBands)
        return;

    const auto& parameters = pluginProcessor.getParameterReferences().bands[(size_t)band];
    content.repaint(designLayout::placementReadout);
    frequencyKnob->replaceAttachment(parameters.frequency.getParameterID());
    qualityKnob->replaceAttachment(parameters.quality.getParameterID());
    gainKnob->replaceAttachment(parameters.gain.getParameterID());
}
