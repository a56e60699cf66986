/*
 * Reads an AEffect's identity fields into an SWrappedIdentity (Of) and writes them back into
 * another AEffect (Show), the same seven fields each way.
 */
#include "EffectIdentity.h"

namespace EffectIdentity
{
SWrappedIdentity Of(const Vst2::AEffect& effect)
{
    SWrappedIdentity identity;
    identity.uniqueId = effect.uniqueID;
    identity.version = effect.version;
    identity.numPrograms = effect.numPrograms;
    identity.numParameters = effect.numParams;
    identity.numInputs = effect.numInputs;
    identity.numOutputs = effect.numOutputs;
    identity.flags = effect.flags;
    return identity;
}

void Show(const SWrappedIdentity& identity, Vst2::AEffect& effect) noexcept
{
    // Each store goes through SetField, a relaxed atomic_ref store, so a thread copying these
    // fields meanwhile never sees half a value.
    SetField(effect.uniqueID, identity.uniqueId);
    SetField(effect.version, identity.version);
    SetField(effect.numPrograms, identity.numPrograms);
    SetField(effect.numParams, identity.numParameters);
    SetField(effect.numInputs, identity.numInputs);
    SetField(effect.numOutputs, identity.numOutputs);
    SetField(effect.flags, identity.flags);
}
} // namespace EffectIdentity
