#pragma once

#include <cstdint>
#include <map>

// What the processor learns of the wrapped plug-in when it loads it; all zero and false when
// nothing is wrapped. The control bar and the details page read it.
struct SWrappedVSTInfo
{
    // Keys of the canDo answers.
    enum CanDoKey : std::uint8_t
    {
        SendVstEvents = 1,
        SendVstMidiEvent = 2,
        ReceiveVstEvents = 3,
        ReceiveVstMidiEvent = 4,
        ReceiveVstTimeInfo = 5,
        Offline = 6,
        MidiProgramNames = 7,
        Bypass = 8
    };

    // The effCanDo text asked under a key (1 to 8).
    static const char* CanDoText(std::uint8_t key)
    {
        switch (key)
        {
            case SendVstEvents: return "sendVstEvents";
            case SendVstMidiEvent: return "sendVstMidiEvent";
            case ReceiveVstEvents: return "receiveVstEvents";
            case ReceiveVstMidiEvent: return "receiveVstMidiEvent";
            case ReceiveVstTimeInfo: return "receiveVstTimeInfo";
            case Offline: return "offline";
            case MidiProgramNames: return "midiProgramNames";
            case Bypass: return "bypass";
            default: return "";
        }
    }

    SWrappedVSTInfo() { Clear(); }

    // Back to nothing known, with the eight canDo keys present and false.
    void Clear()
    {
        numPrograms = 0;
        numParameters = 0;
        canReplacing = canDoubleReplacing = noSoundInStop = programChunks = false;
        vstVersion = 0;
        uniqueId = 0;
        canDo.clear();

        for (std::uint8_t key = SendVstEvents; key <= Bypass; ++key)
            canDo[key] = false;

        category = 0;
    }

    std::uint16_t numPrograms;
    std::uint16_t numParameters;
    bool canReplacing;
    bool canDoubleReplacing;
    bool noSoundInStop;
    bool programChunks;
    std::int16_t vstVersion;
    std::int32_t uniqueId;
    std::map<std::uint8_t, bool> canDo;
    std::int16_t category;
};
