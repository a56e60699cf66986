// The project's VST 2.4 ABI header (Source/Core/Vst2) carries the 2.4 values where FST has
// placeholders, and the eight-entry VstSpeakerArrangement. The header's static_asserts pin
// every value at compile time; this test states the ones JUCE's hosting depends on once more
// at run time so that a failure reads plainly.
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <cstddef>

TEST(AbiHeader, SpeakerArrangementHasEightSpeakers)
{
    EXPECT_EQ(sizeof(VstSpeakerProperties), 112u);
    EXPECT_EQ(sizeof(VstSpeakerArrangement), 8u + 8u * 112u);
    VstSpeakerArrangement a{};
    EXPECT_EQ(sizeof(a.speakers) / sizeof(a.speakers[0]), 8u);
}

TEST(AbiHeader, OpcodesHaveTheirVst24Values)
{
    EXPECT_EQ((int)effGetTailSize, 52);
    EXPECT_EQ((int)effSetBypass, 44);
    EXPECT_EQ((int)effIdle, 53);
    EXPECT_EQ((int)effBeginSetProgram, 67);
    EXPECT_EQ((int)effEndSetProgram, 68);
    EXPECT_EQ((int)effGetNumMidiInputChannels, 78);
    EXPECT_EQ((int)effGetNumMidiOutputChannels, 79);
    EXPECT_EQ((int)audioMasterIOChanged, 13);
    EXPECT_EQ((int)audioMasterIdle, 3);
    EXPECT_EQ((int)audioMasterGetInputSpeakerArrangement, 49);
    EXPECT_EQ((int)audioMasterUpdateDisplay, 42);
    EXPECT_EQ((int)kEffectMagic, 0x56737450);
}

TEST(AbiHeader, AEffectLayout)
{
    if (sizeof(void*) == 8)
    {
        EXPECT_EQ(offsetof(AEffect, flags), 56u);
        EXPECT_EQ(offsetof(AEffect, initialDelay), 80u);
        EXPECT_EQ(offsetof(AEffect, object), 96u);
        EXPECT_EQ(offsetof(AEffect, user), 104u);
        EXPECT_EQ(offsetof(AEffect, uniqueID), 112u);
        EXPECT_EQ(offsetof(AEffect, processReplacing), 120u);
        EXPECT_EQ(offsetof(AEffect, processDoubleReplacing), 128u);
    }
    else
    {
        EXPECT_EQ(offsetof(AEffect, flags), 36u);
        EXPECT_EQ(offsetof(AEffect, initialDelay), 48u);
        EXPECT_EQ(offsetof(AEffect, object), 64u);
        EXPECT_EQ(offsetof(AEffect, user), 68u);
        EXPECT_EQ(offsetof(AEffect, uniqueID), 72u);
        EXPECT_EQ(offsetof(AEffect, processReplacing), 80u);
        EXPECT_EQ(offsetof(AEffect, processDoubleReplacing), 84u);
    }
    EXPECT_EQ(sizeof(VstMidiEvent), 32u);
    EXPECT_EQ(offsetof(VstMidiEvent, midiData), 24u);
}
