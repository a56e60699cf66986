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
    effect.uniqueID = identity.uniqueId;
    effect.version = identity.version;
    effect.numPrograms = identity.numPrograms;
    effect.numParams = identity.numParameters;
    effect.numInputs = identity.numInputs;
    effect.numOutputs = identity.numOutputs;
    effect.flags = identity.flags;
}
} // namespace EffectIdentity
