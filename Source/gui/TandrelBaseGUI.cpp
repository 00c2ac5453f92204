// The maker's reusable editor and its panels.
#include "gui/TandrelBaseGUI.h"

#include "state/PluginParameter.h"

#include <cmath>

//==============================================================================
TandrelBaseGUI::TopPanel::TopPanel(TandrelProcessor& p) : processor(p)
{
    presetBox = std::make_unique<PresetBox>(*processor.presetManager);
    addAndMakeVisible(*presetBox);
}

TandrelBaseGUI::TopPanel::~TopPanel() = default;

void TandrelBaseGUI::TopPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff242832));
    g.setColour(juce::Colour(0xffd3d3d3));
    g.setFont(juce::Font());
    g.drawText(processor.getVersionString(), relativeBounds(getWidth(), getHeight(), 0.01f, 0.5f, 0.2f, 0.1f),
               juce::Justification::centredLeft, false);
}

void TandrelBaseGUI::TopPanel::resized()
{
    presetBox->setBounds(relativeBounds(getWidth(), getHeight(), 0.288f, 0.2f, 0.3f, 0.7f));
}

TandrelBaseGUI::MainPanel::MainPanel(TandrelProcessor& p, const juce::Image& background)
    : processor(p), backgroundArtwork(background)
{
    inputMeter = std::make_unique<VUMeter>(processor.inputLevelLeft, processor.inputLevelRight);
    outputMeter = std::make_unique<VUMeter>(processor.outputLevelLeft, processor.outputLevelRight);
    inputGainSlider =
        std::make_unique<VerticalSlider>(processor.getState(), VerticalSlider::Gain, ParamIDs::inGain);
    outputGainSlider =
        std::make_unique<VerticalSlider>(processor.getState(), VerticalSlider::Gain, ParamIDs::outGain);

    // Each slider lies over its meter, added later, so its thumb moves in front of the bars.
    for (auto* child : std::initializer_list<juce::Component*>{inputMeter.get(), outputMeter.get(),
                                                               inputGainSlider.get(), outputGainSlider.get()})
        addAndMakeVisible(child);
}

TandrelBaseGUI::MainPanel::~MainPanel() = default;

void TandrelBaseGUI::MainPanel::paint(juce::Graphics& g)
{
    if (!backgroundArtwork.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt((float)getWidth() * scale);
    const int height = juce::roundToInt((float)getHeight() * scale);
    if (scaledBackground.getWidth() != width || scaledBackground.getHeight() != height)
        scaledBackground = rescaledRendition(backgroundArtwork, width, height, scale);

    g.drawImage(scaledBackground, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void TandrelBaseGUI::MainPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    inputMeter->setBounds(relativeBounds(w, h, 0.0615f, 0.115f, 0.014f, 0.73f));
    inputGainSlider->setBounds(relativeBounds(w, h, 0.064f, 0.12f, 0.01f, 0.73f));
    outputMeter->setBounds(relativeBounds(w, h, 0.929f, 0.12f, 0.014f, 0.75f));
    outputGainSlider->setBounds(relativeBounds(w, h, 0.931f, 0.11f, 0.01f, 0.75f));
}

//==============================================================================
TandrelBaseGUI::TandrelBaseGUI(TandrelProcessor& p, const juce::Image& background)
    : juce::AudioProcessorEditor(p), topPanel(p), mainPanel(p, background), tandrelProcessor(p)
{
    addAndMakeVisible(topPanel);
    addAndMakeVisible(mainPanel);

    savePresetOverlay = std::make_unique<SavePresetOverlay>(*topPanel.presetBox, *p.presetManager);
    deleteOverlay = std::make_unique<PresetActionOverlay>();
    deleteOverlay->message = "Delete preset?";
    connectPresetActions(*topPanel.presetBox, *savePresetOverlay, *deleteOverlay, *p.presetManager);
    addChildComponent(*savePresetOverlay);
    addChildComponent(*deleteOverlay);

    setLookAndFeel(&lookAndFeel);
    startTimer(16);
}

TandrelBaseGUI::~TandrelBaseGUI()
{
    stopTimer();
    cancelPendingUpdate();
    setLookAndFeel(nullptr);
}

void TandrelBaseGUI::paint(juce::Graphics&) {}

void TandrelBaseGUI::layOutPanelsAndOverlays()
{
    const int w = getWidth(), h = getHeight();
    topPanel.setBounds(relativeBounds(w, h, 0.0f, 0.0f, 1.0f, 0.1f));
    mainPanel.setBounds(relativeBounds(w, h, 0.0f, 0.1f, 1.0f, 0.9f));
    savePresetOverlay->setBounds(getLocalBounds());
    deleteOverlay->setBounds(getLocalBounds());
}

void TandrelBaseGUI::resized()
{
    layOutPanelsAndOverlays();
}

void TandrelBaseGUI::timerCallback()
{
    mainPanel.inputMeter->repaint();
    mainPanel.outputMeter->repaint();
}
