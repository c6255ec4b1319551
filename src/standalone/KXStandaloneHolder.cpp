#include "standalone/KXStandaloneHolder.h"

#include "foundation/KXFactoryPresets.h"
#include "foundation/KXGlobal.h"
#include "foundation/KXSafeXml.h"
#include "manager/KXLibraryManager.h"

namespace
{
constexpr double startSampleRate = 44100.0;
constexpr int startBlockSize = 512;

/** The first child of that exact name, or null. */
const juce::XmlElement* childNamed (const juce::XmlElement& parent, juce::StringRef tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName() == tag)
            return child;

    return nullptr;
}
} // namespace

KXStandaloneHolder::KXStandaloneHolder()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor.reset (dynamic_cast<KXProcessor*> (createPluginFilter()));
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    jassert (processor != nullptr);

    manager = &processor->manager;

    processor->disableNonMainBuses();
    processor->setRateAndBufferSizeDetails (startSampleRate, startBlockSize);

    deviceManager.addAudioCallback (this);

    // Opened before the player gets the processor, so that it is prepared with the device's
    // own rate and block size.
    deviceManager.initialiseWithDefaultDevices (0, getNumOutputChannels());
    player.setProcessor (processor.get());

    settingsFile = manager->dataFolder.getChildFile (settingsFileName);
    loadSettings();

    editor.reset (dynamic_cast<KXEditor*> (processor->createEditorIfNeeded()));

    if (editor != nullptr)
        editor->settingsPanel->setStandaloneHolder (this);
}

KXStandaloneHolder::~KXStandaloneHolder()
{
    processor->editorBeingDeleted (editor.get());
    deviceManager.removeAudioCallback (this);

    // The inputs' threads hand messages to the player's collector until they are closed: take
    // them away before the player goes.
    disableAllMidiInputs();
    player.setProcessor (nullptr);
}

int KXStandaloneHolder::getNumOutputChannels() const
{
    return processor->getMainBusNumOutputChannels();
}

void KXStandaloneHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                           float* const* outputChannelData, int numOutputChannels,
                                                           int numSamples,
                                                           const juce::AudioIODeviceCallbackContext& context)
{
    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData, numOutputChannels,
                                             numSamples, context);
}

void KXStandaloneHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    player.audioDeviceAboutToStart (device);
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());
}

void KXStandaloneHolder::audioDeviceStopped()
{
    player.audioDeviceStopped();
}

void KXStandaloneHolder::loadSettings()
{
    const auto root = KXSafeXml::parseFile (settingsFile);

    if (root != nullptr && root->getTagName().equalsIgnoreCase (KXGlobal::stateXmlTag))
    {
        if (const auto* settings = childNamed (*root, "Settings"))
        {
            reopenOutputDevice (settings->getStringAttribute ("audio-device"));

            if (const auto* inputs = childNamed (*settings, "MIDI-Inputs"))
                enableStoredMidiInputs (*inputs);

            if (const auto* mappings = childNamed (*settings, "midiMappings"))
                manager->midiMappingsManager->loadFromXml (const_cast<juce::XmlElement*> (mappings), false);
        }
    }
    else if (settingsFile.exists() && !settingsFile.isDirectory())
    {
        keepUnreadableSettingsFile();
    }

    manager->libraryManager->loadPresetWithName (KXFactoryPresets::presetDefault);
}

void KXStandaloneHolder::reopenOutputDevice (const juce::String& deviceName)
{
    // The framework matches a preferred device name as a wildcard pattern, and a stored name of
    // stars and question marks would keep that match busy for minutes: the device is found here
    // by its exact name and handed over as the setup to open.
    for (auto* type : deviceManager.getAvailableDeviceTypes())
    {
        if (deviceName.isEmpty() || !type->getDeviceNames (false).contains (deviceName))
            continue;

        if (deviceManager.getCurrentAudioDeviceType() != type->getTypeName())
            deviceManager.setCurrentAudioDeviceType (type->getTypeName(), true);

        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = deviceName;
        deviceManager.initialise (0, getNumOutputChannels(), nullptr, true, {}, &setup);
        return;
    }

    deviceManager.initialise (0, getNumOutputChannels(), nullptr, true, {}, nullptr);
}

void KXStandaloneHolder::enableStoredMidiInputs (const juce::XmlElement& inputs)
{
    const auto available = juce::MidiInput::getAvailableDevices();

    for (auto* entry : inputs.getChildIterator())
    {
        if (entry->isTextElement())
            continue;

        const auto identifier = entry->getAllSubText();

        // An empty identifier would enable every input.
        if (identifier.isEmpty())
            continue;

        const auto found = findMidiInput (available, identifier, entry->getStringAttribute ("name"));

        if (found.isNotEmpty())
            setMidiInputEnabled (found, true);
    }
}

juce::String KXStandaloneHolder::findMidiInput (const juce::Array<juce::MidiDeviceInfo>& available,
                                                const juce::String& identifier, const juce::String& name)
{
    for (const auto& device : available)
        if (device.identifier == identifier && (name.isEmpty() || device.name == name))
            return identifier;

    if (name.isNotEmpty())
        for (const auto& device : available)
            if (device.name == name)
                return device.identifier;

    return {};
}

void KXStandaloneHolder::keepUnreadableSettingsFile() const
{
    // Moved aside rather than copied: the file may be of any size. The next save writes a new
    // one in its place.
    settingsFile.moveFileTo (settingsFile.getSiblingFile (unreadableSettingsFileName));
}

std::unique_ptr<juce::XmlElement> KXStandaloneHolder::createSettingsXml()
{
    auto root = std::make_unique<juce::XmlElement> (KXGlobal::stateXmlTag);
    manager->saveStateToXml (root.get(), false);

    auto* settings = root->createNewChildElement ("Settings");
    settings->setAttribute ("audio-device", getOpenDeviceName());

    auto* inputs = settings->createNewChildElement ("MIDI-Inputs");

    for (const auto& device : juce::MidiInput::getAvailableDevices())
    {
        if (!isMidiInputEnabled (device.identifier))
            continue;

        // The name goes with the identifier, which the system may give to another device in
        // the next run.
        auto* input = inputs->createNewChildElement ("I");
        input->setAttribute ("name", device.name);
        input->addTextElement (device.identifier);
    }

    manager->midiMappingsManager->saveToXml (settings->createNewChildElement ("midiMappings"), false);
    return root;
}

void KXStandaloneHolder::saveSettings()
{
    KXLibraryManager::saveXmlInFile (settingsFile, *createSettingsXml());
}

juce::String KXStandaloneHolder::getOpenDeviceName() const
{
    if (auto* device = deviceManager.getCurrentAudioDevice())
        if (device->getName().isNotEmpty())
            return device->getName();

    return noDeviceName;
}

void KXStandaloneHolder::setMidiInputEnabled (const juce::String& identifier, bool enabled)
{
    // The device manager reads an empty identifier as every input.
    if (identifier.isEmpty())
        return;

    auto* collector = &player.getMidiMessageCollector();
    deviceManager.setMidiInputDeviceEnabled (identifier, enabled);

    // Never registered twice: each registration would deliver every message once more.
    deviceManager.removeMidiInputDeviceCallback (identifier, collector);
    midiInputsWithCallback.removeString (identifier);

    if (enabled && deviceManager.isMidiInputDeviceEnabled (identifier))
    {
        deviceManager.addMidiInputDeviceCallback (identifier, collector);
        midiInputsWithCallback.add (identifier);
    }
}

bool KXStandaloneHolder::isMidiInputEnabled (const juce::String& identifier) const
{
    return deviceManager.isMidiInputDeviceEnabled (identifier);
}

void KXStandaloneHolder::disableAllMidiInputs()
{
    for (const auto& identifier : juce::StringArray (midiInputsWithCallback))
        setMidiInputEnabled (identifier, false);
}
