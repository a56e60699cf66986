#pragma once

#include "SImportItemFindings.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace juce
{
class Component;
}

namespace Nelvo
{
class NelvoDb;
class CDbTagContainer;
class CDbAuthorContainer;

// What the import dialog needs of the control bar that owns it: the instance number for the log,
// the presets database and the containers behind the option lists, the wrapped plug-in's name
// and the editor to centre on, and the bar's share of each job item. The control bar implements
// it; message thread only.
class IImportBar
{
public:
    virtual ~IImportBar() = default;

    virtual std::uint16_t getImportInstance() const = 0;
    // The presets database and its containers (the database may be closed).
    virtual NelvoDb& GetDb() = 0;
    virtual CDbTagContainer* getImportTags() = 0;
    virtual CDbAuthorContainer* getImportAuthors() = 0;
    // The wrapped plug-in's name, for the dialog's title.
    virtual juce::String getWrappedName() const = 0;
    // The editor that the job dialog is centred over; null when there is none.
    virtual juce::Component* getJobDialogCentre() = 0;
    virtual bool hasWrappedPlugin() const = 0;

    // One job item, with the bar's accepted IDs and bank copy: true when it succeeded. The bank
    // entries write the wrapped plug-in's program count; every entry writes what it found besides
    // what it stored (findings: presets already stored, programs repeated within the bank, the
    // name an already stored preset has, a presets file another instance held: nothing logged).
    virtual bool ImportOrLoadBankFile(std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                      bool loadOnly, const juce::String& path, std::int32_t* programCount,
                                      SImportItemFindings* findings) = 0;
    virtual bool ImportOrLoadPresetFile(std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                        bool loadOnly, const juce::String& path,
                                        SImportItemFindings* findings) = 0;
    virtual bool ImportInternalBank(std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                    const juce::String& bankName, std::int32_t* programCount,
                                    SImportItemFindings* findings) = 0;
    virtual bool ImportInternalPreset(std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                      const juce::String& name, SImportItemFindings* findings) = 0;
    // Puts back the bank that an import set aside, with the program that was current before;
    // nothing when no copy is kept.
    virtual void RestoreWrappedBank() = 0;
};
} // namespace Nelvo
