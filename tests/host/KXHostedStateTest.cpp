/*
 * Tests how the hosted plug-in handles state that a host hands it, and checks its VST3 program
 * list. componentStateOf takes apart the state that JUCE's VST3 host saves: binary XML carrying a
 * base64 IComponent chunk, which ends in the VST3 wrapper's trailer. It splits that chunk into the
 * processor's part and the trailer. restoreComponentState builds the same shape back up around a
 * replacement processor part. wrappedDocument and documentOf convert between a processor part and
 * its XML text. With these, the tests feed crafted, damaged and randomly mutated documents to an
 * instance and require that its saved processor state is unchanged, its audio stays finite and
 * nothing hangs.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include "KXHostedPlugin.h"
#include "support/KXHostileInput.h"
#include "support/KXTestHelpers.h"

namespace
{
// Copies all bytes, including zero bytes, so binary data survives `compare` and `substr`.
std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** The state the VST3 host keeps for the plug-in's component: what the processor wrote (the
    framework's binary XML wrapper) followed by the VST3 wrapper's own trailer. The wrapper
    trusts the sizes in its trailer, so damage is only ever done to the processor's part. */
struct ComponentState
{
    std::string processor;
    std::string trailer;
};

// Any failure to parse gives an empty pair, which the tests catch with their `empty()` checks.
ComponentState componentStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);

    // The host's own wrapper around the component's state, written by this test's framework.
    const auto head =
        juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    juce::MemoryBlock component;

    if (head == nullptr || head->getChildByName ("IComponent") == nullptr ||
        !component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText()))
        return {};

    // ... "JUCEPrivateData" preceded by the size of the private data, which the 8 bytes before
    // the private data precede.
    const std::string identifier = "JUCEPrivateData";
    const auto bytes = bytesOf (component);

    // The chunk must hold at least the identifier and the two 8-byte fields before it.
    if (bytes.size() < identifier.size() + 16 ||
        bytes.compare (bytes.size() - identifier.size(), identifier.size(), identifier) != 0)
        return {};

    juce::uint64 privateBytes = 0;
    // The 64-bit size sits in the 8 bytes just before the identifier; swapIfBigEndian reads it as
    // little-endian on any machine.
    std::memcpy (&privateBytes, bytes.data() + bytes.size() - identifier.size() - 8, 8);
    // For example, a 40-byte private size gives a trailer of 15 + 16 + 40 = 71 bytes, taken from
    // the end of the chunk.
    const auto trailerBytes =
        identifier.size() + 16 + static_cast<size_t> (juce::ByteOrder::swapIfBigEndian (privateBytes));

    // This keeps `bytes.size() - trailerBytes` from wrapping around when the stored size is larger
    // than the chunk.
    if (trailerBytes > bytes.size())
        return {};

    return {bytes.substr (0, bytes.size() - trailerBytes), bytes.substr (bytes.size() - trailerBytes)};
}

/** Prepares the instance and saves its state once, which settles a new instance on the default
    preset; gives that state. */
ComponentState prepareAndSettle (juce::AudioPluginInstance& plugin, int blockSize)
{
    plugin.prepareToPlay (44100.0, blockSize);
    juce::MemoryBlock first;
    // This first state is discarded; saving is done only for the effect described above, so the
    // state read next is the settled one.
    plugin.getStateInformation (first);
    return componentStateOf (plugin);
}

void restoreComponentState (juce::AudioPluginInstance& plugin, const std::string& processorState,
                            const std::string& trailer)
{
    // The trailer is appended unchanged, so any damage reaches only the processor's part.
    const auto bytes = processorState + trailer;
    juce::XmlElement head ("VST3PluginState");
    head.createNewChildElement ("IComponent")
        ->addTextElement (juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (head, hostState);
    plugin.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
}

/** The processor's part for a document: the framework's binary XML wrapper around its bytes. */
std::string wrappedDocument (const std::string& document)
{
    // The 8-byte header holds the 32-bit magic value followed by the document length, both
    // little-endian. The document follows, then a terminating NUL that the length does not
    // include. For example, a 100-byte document becomes 109 bytes.
    std::string bytes (8, '\0');
    const auto magic = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (0x21324356));
    const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (document.size()));
    std::memcpy (bytes.data(), &magic, 4);
    std::memcpy (bytes.data() + 4, &length, 4);
    return bytes + document + '\0';
}

/** The processor's XML text, as the plug-in wrote it. */
std::string documentOf (const ComponentState& state)
{
    // This reverses wrappedDocument by dropping the 8-byte header and the final NUL, so 109 bytes
    // give back the 100-byte document. A part of 9 bytes or less gives an empty string.
    return state.processor.size() > 9 ? state.processor.substr (8, state.processor.size() - 9) : std::string();
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}

bool processesFiniteAudio (juce::AudioPluginInstance& plugin, int blocks, int blockSize)
{
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            // Every block is refilled with the same sine from index 0 and a constant right
            // channel, so any non-finite output comes from the restored state, not from the input.
            buffer.setSample (0, i, std::sin (0.05f * static_cast<float> (i)));
            buffer.setSample (1, i, 0.25f);
        }

        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);

        if (!allFinite (buffer))
            return false;
    }

    return true;
}

struct HostileState
{
    const char* name;
    std::string document;
};

std::vector<HostileState> hostileStates (const std::string& good, const juce::File& secret)
{
    const std::string tag = "korlendaxis.vellip_State";
    // Inserts the text just after the first `pv="` in the good document, inside that attribute's
    // value. If the document has no `pv="`, it is returned unchanged.
    const auto withInside = [&good] (const std::string& inserted)
    {
        auto text = good;
        const auto at = text.find ("pv=\"");
        return at == std::string::npos ? text : text.insert (at + 4, inserted);
    };

    // About 700 KB of nesting: under the size limit, far over the depth limit.
    const int levels = 700 * 1024 / 7;

    // This gives 102400 levels of nesting.
    return {
        {"truncated multi-byte sequence", withInside ("\xe2\x82")},
        {"lone continuation byte", withInside ("\x80")},
        {"byte 0xFF", withInside ("\xff")},
        {"700 KB of nested elements", "<" + tag + ">" + KXHostileInput::nested (levels) + "</" + tag + ">"},
        {"internal entities", KXHostileInput::expandingEntities (tag)},
        {"external entity in a quick preset",
         "<!DOCTYPE " + tag + " [<!ENTITY secret SYSTEM \"" + secret.getFullPathName().toStdString() + "\">]><" + tag +
             " noQuickPresetsLoaded=\"0\"><quickPresetsStatus quickPreset_occupied0=\"1\"/><quickPresets>"
             "<quickPreset0 pv=\"&secret;\" index=\"0\"/></quickPresets></" +
             tag + ">"},
        {"DOCTYPE", "<!DOCTYPE " + tag + "><" + tag + " editor-h=\"300\"/>"},
        {"oversized state", withInside (std::string (1100 * 1024, '1'))},
    };
}
// What the host hands the plug-in: its saved state, and what it asks of its programs.
using KXHostedState = KXHostedPlugin;
} // namespace

TEST_F (KXHostedState, TheProgramListNamesItsProgram)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    struct Component : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    // The visitor captures the IComponent that the hosted VST3 plug-in exposes.
    plugin->getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    // queryInterface adds a reference to `units`, which the release at the end balances.
    ASSERT_EQ (visitor.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)),
               Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list{};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultTrue);
    // Exactly one program list with exactly one program.
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::UnitInfo root{};
    ASSERT_EQ (units->getUnitInfo (0, root), Steinberg::kResultTrue);
    EXPECT_EQ (root.programListId, list.id);

    Steinberg::Vst::String128 name{};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultTrue);
    // String128 holds UTF-16 characters, so the name is converted before it is compared.
    EXPECT_EQ (
        juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))),
        "Default");

    units->release();
}

TEST_F (KXHostedState, DamagedAndCraftedHostStatesChangeNothing)
{
    // The secret file sits in the test's home directory; its path is built into the
    // external-entity row, and its text must never show up in a saved state.
    const auto secret = KXTest::home().getChildFile ("secret.txt");
    const std::string secretText = "the user's private text 51c0de";
    ASSERT_TRUE (secret.replaceWithText (secretText));

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto good = prepareAndSettle (*plugin, 256);
    ASSERT_FALSE (good.processor.empty());
    ASSERT_FALSE (good.trailer.empty());

    // The guard is constructed before the loop of hostile rows, and `hung()` is checked only after
    // they have all run.
    const KXHostileInput::HangGuard guard;

    for (const auto& row : hostileStates (documentOf (good), secret))
    {
        SCOPED_TRACE (row.name);
        // Every row keeps the good trailer, so the wrapper reads its part correctly and only the
        // processor's document is hostile.
        restoreComponentState (*plugin, wrappedDocument (row.document), good.trailer);
        EXPECT_TRUE (processesFiniteAudio (*plugin, 4, 256));

        const auto after = componentStateOf (*plugin);
        // Each row must be refused as a whole; no partly applied value may reach the saved
        // processor part.
        EXPECT_EQ (after.processor, good.processor) << "a refused state leaves the instance as it was";
        EXPECT_EQ (after.processor.find (secretText), std::string::npos);
    }

    // The instance still restores and saves a good state.
    restoreComponentState (*plugin, good.processor, good.trailer);
    EXPECT_EQ (componentStateOf (*plugin).processor, good.processor);
    EXPECT_FALSE (guard.hung());
}

TEST_F (KXHostedState, MutatedHostStatesNeverBreakTheAudio)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto good = prepareAndSettle (*plugin, 128);
    ASSERT_FALSE (good.processor.empty());

    // A fixed seed makes the 3000 mutations the same on every run, so a failing iteration number
    // can be reproduced.
    juce::Random random (20261213);
    constexpr int iterations = 3000;

    // `bytes` is taken by value, so `good.processor` is never changed. Each call makes 1 to 4
    // edits.
    const auto mutate = [&random] (std::string bytes)
    {
        for (int edits = 1 + random.nextInt (4); edits > 0; --edits)
        {
            const auto size = static_cast<int> (bytes.size());
            // `at` lies in [0, size), or is 0 when the string is empty.
            const auto at = static_cast<size_t> (random.nextInt (juce::jmax (1, size)));

            switch (random.nextInt (5))
            {
            case 0: // bit flips
                if (!bytes.empty())
                    bytes[at] = static_cast<char> (bytes[at] ^ (1 << random.nextInt (8)));
                break;
            case 1: // inserted bytes
                // Inserts 1 to 16 copies of a single random byte.
                bytes.insert (std::min (at, bytes.size()), static_cast<size_t> (1 + random.nextInt (16)),
                              static_cast<char> (random.nextInt (256)));
                break;
            case 2: // deleted bytes
                if (!bytes.empty())
                    bytes.erase (at, static_cast<size_t> (1 + random.nextInt (64)));
                break;
            case 3: // truncation
                bytes.resize (std::min (at, bytes.size()));
                break;
            default: // a run of random bytes
                // Overwrites 1 to 32 bytes, stopping at the end of the string; for an empty string
                // the loop does not run.
                for (auto i = at, end = std::min (bytes.size(), at + static_cast<size_t> (1 + random.nextInt (32)));
                     i < end; ++i)
                    bytes[i] = static_cast<char> (random.nextInt (256));
                break;
            }
        }

        return bytes;
    };

    for (int i = 0; i < iterations; ++i)
    {
        restoreComponentState (*plugin, mutate (good.processor), good.trailer);
        // ASSERT ends the loop at the first failure and reports its iteration.
        ASSERT_TRUE (processesFiniteAudio (*plugin, 2, 128)) << "iteration " << i;
    }

    // After all the mutations, the good state must still restore and be saved back byte for byte.
    restoreComponentState (*plugin, good.processor, good.trailer);
    EXPECT_EQ (componentStateOf (*plugin).processor, good.processor);
}
