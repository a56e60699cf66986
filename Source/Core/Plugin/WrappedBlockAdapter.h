// Hands a block to the wrapped plug-in when the host's buffers cannot go to it as they are: the
// plug-in only accumulates, the host hands no buffer (or one buffer twice) for an output, or the
// plug-in's channel counts are not those the host hands. The plug-in reads the host's own inputs
// (silence for one the host does not hand) and writes the host's outputs where it can, buffers of
// the adapter's own where it cannot. Those buffers are made when processing is prepared, for the
// block size the host announced; a longer block that needs them reaches the plug-in in pieces (one
// that needs none goes whole). Processing neither allocates nor locks, and every call it makes
// to the plug-in moves the block on: no block, of any size, before or after preparing, loops.
#pragma once

#include "VstInterface.h"

#include <vector>

template <typename FloatType>
class WrappedBlockAdapter
{
public:
    // Not while processing: room for this many channels each way and this many frames a piece.
    void Prepare(int maxChannels, int framesPerPiece);

    // Audio thread. The host handed `handedInputs` inputs and `handedOutputs` outputs (either
    // array may be null); every handed output is written, silence where the plug-in has no
    // output for it or cannot process. With `addToOutputs` (the host's accumulating call), the
    // plug-in's output is added to what the host's outputs hold, and the others are left as they
    // are.
    void Process(Vst2::AEffect& plugin, FloatType** inputs, int handedInputs, FloatType** outputs,
                 int handedOutputs, int numSamples, bool addToOutputs) noexcept;

private:
    int channels = 0, frames = 0;
    std::vector<FloatType> scratch; // `channels` outputs of `frames` each
    std::vector<FloatType> silence; // one input of `frames`
    std::vector<FloatType*> ins, outs, copyTo;
};
