#pragma once

#include "SImportResult.h"

namespace Nelvo
{
class ImportBanksAndPresetsComponent;

// Told on the message thread that an import or load job of the component has ended.
class IImportBanksAndPresetsListener
{
public:
    virtual void importFinished(ImportBanksAndPresetsComponent* component, const SImportResult& result) = 0;
    virtual ~IImportBanksAndPresetsListener() = default;
};
} // namespace Nelvo
