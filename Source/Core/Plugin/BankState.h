// A snapshot of the wrapped VST 2.4 plug-in's whole bank, kept in memory only, and its restore.
//
// Chunk form (the plug-in keeps its programs as chunks): the plug-in's bank chunk, at most
// 128 MiB. Record form (otherwise): one record per program, in program order, no header:
// 64 bytes of UTF-8 name (at most 62 bytes of whole characters and a NUL), then each
// parameter's normalised value as a 32-bit float in the machine's byte order.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Takes the snapshot. True when it was taken: then the block holds the bank, and is empty only
// for a plug-in in record form without programs (there is nothing to put back). False when the
// instance is no VST 2.4 plug-in, or a chunk plug-in gives no chunk, an empty one (which could
// never be put back) or one above 128 MiB; the block is then unchanged. The plug-in is left on
// its last program in record form.
bool getBankState(juce::AudioPluginInstance& instance, juce::MemoryBlock& state);

// The wrapped plug-in's bank as kept across an import job: taken at most once, before the job's
// first bank file replaces the plug-in's programs, and put back when the job ends. taken tells
// a snapshot that is empty because the plug-in has no programs from one not taken (yet);
// currentProgram is the program that was current before the snapshot (-1 when none).
struct BankSnapshot
{
    juce::MemoryBlock state;
    bool taken = false;
    int currentProgram = -1;
};

// Puts a snapshot back. False, with nothing changed, when the instance is no VST 2.4 plug-in,
// the block is empty, or (record form) the block's size does not match the plug-in's current
// program and parameter counts.
bool setBankState(juce::AudioPluginInstance& instance, const juce::MemoryBlock& state);
