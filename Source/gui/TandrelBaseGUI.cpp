// The maker's reusable editor and its panels.
#include "gui/TandrelBaseGUI.h"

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
    g.drawText(processor.getVersionString(), designLayout::versionText, juce::Justification::centredLeft,
               false);
}

void TandrelBaseGUI::TopPanel::resized()
{
    presetBox->setBounds(designLayout::presetBox);
}

juce::Rectangle<int> TandrelBaseGUI::TopPanel::getVersionArea() const
{
    // The text's line around the point it is drawn at, as wide as its drawing box.
    const auto anchor = designLayout::versionText;
    return anchor.withSizeKeepingCentre(anchor.getWidth(), 18).getIntersection(getLocalBounds());
}

void TandrelBaseGUI::TopPanel::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(getVersionArea().contains(e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                              : juce::MouseCursor::NormalCursor);
}

void TandrelBaseGUI::TopPanel::mouseDown(const juce::MouseEvent& e)
{
    if ((e.mods.isPopupMenu() || getVersionArea().contains(e.getPosition())) && onSizeMenuRequested)
        onSizeMenuRequested();
}

TandrelBaseGUI::MainPanel::MainPanel(TandrelProcessor& p, const Artwork& background)
    : processor(p), backgroundArtwork(background)
{
    inputMeter = std::make_unique<VUMeter>(processor.inputLevelLeft, processor.inputLevelRight);
    outputMeter = std::make_unique<VUMeter>(processor.outputLevelLeft, processor.outputLevelRight);
    const auto& gains = processor.getStageParameters();
    inputGainSlider = std::make_unique<VerticalSlider>(processor.getState(), VerticalSlider::Gain,
                                                       gains.inGain.getParameterID());
    outputGainSlider = std::make_unique<VerticalSlider>(processor.getState(), VerticalSlider::Gain,
                                                        gains.outGain.getParameterID());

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
    inputMeter->setBounds(designLayout::inputMeter);
    inputGainSlider->setBounds(designLayout::inputGainSlider);
    outputMeter->setBounds(designLayout::outputMeter);
    outputGainSlider->setBounds(designLayout::outputGainSlider);
}

//==============================================================================
TandrelBaseGUI::TandrelBaseGUI(TandrelProcessor& p, const Artwork& background)
    : juce::AudioProcessorEditor(p), topPanel(p), mainPanel(p, background), tandrelProcessor(p)
{
    userScale = settings.getScale();
    addAndMakeVisible(content);
    content.setBounds(0, 0, editorScale::designWidth, editorScale::designHeight);
    content.addAndMakeVisible(topPanel);
    content.addAndMakeVisible(mainPanel);
    topPanel.onSizeMenuRequested = [this] { showSizeMenu(); };
    // Each of these paints every pixel it covers, so nothing behind it is painted in vain when
    // a part of it repaints (the analyzer and meters do, sixty times a second).
    content.setOpaque(true);
    topPanel.setOpaque(true);
    mainPanel.setOpaque(background.isValid());

    savePresetOverlay = std::make_unique<SavePresetOverlay>(*topPanel.presetBox, *p.presetManager);
    deleteOverlay = std::make_unique<PresetActionOverlay>();
    deleteOverlay->message = "Delete preset?";
    connectPresetActions(*topPanel.presetBox, *savePresetOverlay, *deleteOverlay, *p.presetManager);
    content.addChildComponent(*savePresetOverlay);
    content.addChildComponent(*deleteOverlay);

    setLookAndFeel(&lookAndFeel);
    startTimer(tickTimerMs);
}

TandrelBaseGUI::~TandrelBaseGUI()
{
    stopTimer();
    setLookAndFeel(nullptr);
}

void TandrelBaseGUI::paint(juce::Graphics&) {}

void TandrelBaseGUI::openAtUserScale()
{
    // Sizes met on the way (the limits start from an empty editor) are not the user's choice.
    const auto size = editorScale::sizeFor(userScale);
    setSize(size.getWidth(), size.getHeight());
    const auto smallest = editorScale::sizeFor(editorScale::minimum);
    const auto largest = editorScale::sizeFor(editorScale::maximum);
    setResizable(true, true);
    setResizeLimits(smallest.getWidth(), smallest.getHeight(), largest.getWidth(), largest.getHeight());
    getConstrainer()->setFixedAspectRatio((double)editorScale::designWidth / editorScale::designHeight);
    setSize(size.getWidth(), size.getHeight());
    sizeIsUsers = true;
    leaveKeysToHost(*this);
}

void TandrelBaseGUI::leaveKeysToHost(juce::Component& root)
{
    // On Linux a component taking the keyboard focus takes the X input focus with it, and keys
    // then go to the plug-in's window instead of the host's: the space bar stops starting the
    // transport. So no widget wants the focus or grabs it on a click (a click would otherwise
    // hand it to the first widget that wants it). Text fields are the exception: the preset
    // name field takes the focus while the save box is open, and gives it up when it closes.
    if (dynamic_cast<juce::TextEditor*>(&root) == nullptr)
    {
        root.setWantsKeyboardFocus(false);
        root.setMouseClickGrabsKeyboardFocus(false);
    }
    for (auto* child : root.getChildren())
        leaveKeysToHost(*child);
}

void TandrelBaseGUI::setUserScale(double scale)
{
    userScale = editorScale::limit(scale);
    settings.setScale(userScale);
    const auto size = editorScale::sizeFor(userScale);
    if (getWidth() == size.getWidth() && getHeight() == size.getHeight())
        scaleContentToEditor();
    else
        setSize(size.getWidth(), size.getHeight());
}

juce::PopupMenu TandrelBaseGUI::createSizeMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Editor size");
    for (const int percent : editorScale::menuSteps)
    {
        const double scale = percent / 100.0;
        menu.addItem(juce::String(percent) + " %", true, std::abs(scale - userScale) < 0.005,
                     [safeThis = juce::Component::SafePointer<TandrelBaseGUI>(this), scale]
                     {
                         if (safeThis != nullptr)
                             safeThis->setUserScale(scale);
                     });
    }
    return menu;
}

void TandrelBaseGUI::showSizeMenu()
{
    createSizeMenu().showMenuAsync(
        juce::PopupMenu::Options()
            .withTargetComponent(&topPanel)
            .withTargetScreenArea(topPanel.localAreaToGlobal(topPanel.getVersionArea()))
            .withMinimumWidth(120));
}

void TandrelBaseGUI::scaleContentToEditor()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto wanted = editorScale::sizeFor(userScale);
    if (sizeIsUsers && (getWidth() != wanted.getWidth() || getHeight() != wanted.getHeight()))
    {
        userScale = editorScale::scaleForSize(getWidth(), getHeight());
        settings.setScale(userScale);
    }
    content.setTransform(juce::AffineTransform::scale((float)userScale));
}

void TandrelBaseGUI::layOutPanelsAndOverlays()
{
    topPanel.setBounds(designLayout::topPanel);
    mainPanel.setBounds(designLayout::mainPanel);
    savePresetOverlay->setBounds(content.getLocalBounds());
    deleteOverlay->setBounds(content.getLocalBounds());
}

void TandrelBaseGUI::resized()
{
    scaleContentToEditor();
    layOutPanelsAndOverlays();
}

void TandrelBaseGUI::timerCallback()
{
    if (juce::Time::getMillisecondCounterHiRes() - lastDisplayTickMs < 100.0)
        return;
    // The display stopped refreshing the editor (it left the screen): the timer ticks again.
    if (getTimerInterval() == watchTimerMs)
        startTimer(tickTimerMs);
    tick();
}

void TandrelBaseGUI::tick()
{
    repaintMetersThatMoved();
}

void TandrelBaseGUI::displayRefreshed()
{
    // The display drives the clock while the editor is on screen; ticking the timer as well
    // would only add wake-ups (and round trips through the message queue) of its own.
    if (getTimerInterval() == tickTimerMs)
        startTimer(watchTimerMs);
    // Ticks follow a schedule of sixty a second: a display refreshing faster (or the 100 Hz the
    // framework falls back to when a display names no rate) skips refreshes, so anything that
    // moves a step per tick moves as fast on every display. A millisecond of slack takes a
    // refresh that comes a little early; after a pause the schedule starts afresh.
    const auto now = juce::Time::getMillisecondCounterHiRes();
    if (now + 1.0 < nextTickMs)
        return;
    nextTickMs = now - nextTickMs > tickPeriodMs ? now + tickPeriodMs : nextTickMs + tickPeriodMs;
    lastDisplayTickMs = now;
    ++displayTicks;
    tick();
}

void TandrelBaseGUI::repaintMetersThatMoved()
{
    for (auto* meter : {mainPanel.inputMeter.get(), mainPanel.outputMeter.get()})
        if (meter->hasSomethingNewToShow())
            meter->repaint();
}
