/*
 * Loads presets stored in the database into a wrapped VST2 plug-in, and keeps the preset filter's
 * list of database rows and its selection in step. LoadDbPresetRow picks a row of the filtered
 * list. LoadPresetDataIntoVST reads that row's stored data and hands the chunk or the parameter
 * values to the plug-in under the row's name. On success, the filter's current row, selection and
 * preset ID move to that row. RefreshDbPresetList selects the list again from the filter's tags,
 * banks or authors, ratings and name pattern, and finds the current preset's row again.
 */
#include "NelvoPilot.h"

#include "LogFunctions.h"
#include "NelvoDb.h"
#include "NelvoProcessor.h"
#include "StoredPresetData.h"

namespace
{
// Marks a failure caused by stored data that do not fit the plug-in, which callers report as a
// native load problem, and returns false.
bool sizeFailed(bool* sizeFailure)
{
    if (sizeFailure != nullptr)
        *sizeFailure = true;
    return false;
}

void nameCurrentProgram(juce::AudioPluginInstance& wrapped, const juce::String& name)
{
    wrapped.changeProgramName(wrapped.getCurrentProgram(), name);
}
} // namespace

bool NelvoPilot::LoadPresetDataIntoVST(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                       std::int64_t presetId, const juce::String& name, bool* sizeFailure)
{
    // Reset first, so only the failures below that set it count as size failures; a missing
    // database or plug-in is a plain failure.
    if (sizeFailure != nullptr)
        *sizeFailure = false;
    if (wrapped == nullptr || context == nullptr || context->db == nullptr)
        return false;

    std::vector<std::uint8_t> data;
    DbError error;
    if (!context->db->GetPresetData(presetId, data, error))
    {
        LogError(("'GetPresetData' failed with the following error: " + error.ToString()).c_str(),
                 context->instance);
        return false;
    }
    // An empty result without an error is taken as no preset with that ID.
    if (data.empty())
    {
        LogError(("'GetPresetData' couldn't find the preset with ID '" + std::to_string(presetId)
                  + "' and thus the preset data could not be loaded.")
                     .c_str(),
                 context->instance);
        return false;
    }

    NelvoProcessor::Visitor visitor;
    wrapped->getExtensions(visitor);
    StoredPresetData stored;
    // A plug-in without a VST2 effect, or stored data that cannot be read, counts as a size
    // failure.
    if (visitor.effect == nullptr || !StoredPresetData::Read(data.data(), data.size(), stored))
        return sizeFailed(sizeFailure);

    if (stored.isChunk)
    {
        // A chunk means nothing to a plug-in that keeps its programs as parameters: nothing
        // would load while the name changed.
        if ((visitor.effect->flags & Vst2::effFlagsProgramChunks) == 0)
            return sizeFailed(sizeFailure);
        // An empty chunk is not handed over, but the program is still renamed. With true,
        // setChunkData hands the chunk over as a single program.
        if (stored.chunkSize > 0)
            juce::VSTPluginFormat::setChunkData(wrapped, stored.chunk, stored.chunkSize, true);
        nameCurrentProgram(*wrapped, name);
    }
    else
    {
        nameCurrentProgram(*wrapped, name);
        const auto& parameters = wrapped->getParameters();
        // Stored values past the plug-in's parameter count are dropped, and parameters past the
        // stored count keep their values.
        for (std::int32_t i = 0; i < stored.parameterCount && i < parameters.size(); ++i)
            if (auto* parameter = parameters[i])
                parameter->setValue(stored.Parameter(static_cast<std::size_t>(i)));
    }
    NelvoProcessor::AnnounceLoad(*wrapped);
    return true;
}

bool NelvoPilot::LoadDbPresetRow(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                 CPresetFilter& filter, const std::vector<Nelvo::CDbPreset>& dbPresets,
                                 std::vector<Nelvo::CDbPreset>& internalPresets, std::uint64_t row)
{
    // Rows are database rows only in mode 0, so any other mode, or a row past the list, fails.
    if (filter.mode != 0 || row >= dbPresets.size())
        return false;

    // preset is a copy, so its ID and name do not depend on dbPresets while the load runs.
    const Nelvo::CDbPreset preset = dbPresets[static_cast<std::size_t>(row)];
    const juce::String name =
        juce::String::fromUTF8(preset.Name.c_str(), static_cast<int>(preset.Name.size()));
    bool sizeFailure = false;
    if (!LoadPresetDataIntoVST(context, wrapped, preset.ID, name, &sizeFailure))
    {
        if (sizeFailure)
        {
            SFileTestResult outcome;
            outcome.Result = TestResult::NativeLoadProblem;
            // The label uses the 1-based row and the name, e.g. 'DbPreset 3: Name' for row 2.
            HandleLoadBankOrPresetIntoVSTError(context, "DbPreset " + juce::String(row + 1) + ": " + name,
                                               false, outcome);
        }
        return false;
    }

    filter.currentDatabaseRow = row;
    filter.selectedPresetRows = {row};
    filter.currentPresetId = preset.ID;
    // The internal preset at the plug-in's current program takes the loaded preset's name,
    // matching the rename done by the load.
    const int program = wrapped->getCurrentProgram();
    if (program >= 0 && static_cast<std::size_t>(program) < internalPresets.size())
        internalPresets[static_cast<std::size_t>(program)].Name = preset.Name;
    return true;
}

bool NelvoPilot::RefreshDbPresetList(const SImportContext* context, CPresetFilter& filter,
                                     std::vector<Nelvo::CDbPreset>& dbPresets)
{
    if (context == nullptr || context->db == nullptr || context->db->Handle == nullptr)
        return false;

    // Converts one of the filter's ID lists into the set type that SelectPresets takes.
    auto ids = [](const CPresetFilter::Ids& from) { return std::set<long long>(from.begin(), from.end()); };
    const std::set<long long> none;
    std::optional<std::size_t> currentRow;
    DbError error;
    // Banks and authors exclude each other: whichever one authorsInsteadOfBanks does not choose is
    // passed as an empty set. currentPresetId lets SelectPresets report the current preset's row
    // in the new list.
    context->db->SelectPresets(dbPresets, ids(filter.tagIds), filter.TagsAnded,
                               filter.authorsInsteadOfBanks ? none : ids(filter.bankIds),
                               filter.authorsInsteadOfBanks ? ids(filter.authorIds) : none,
                               filter.BankOrAuthorsAnded, currentRow, error, filter.currentPresetId,
                               filter.namePattern, ids(filter.ratings), ids(filter.excludedTagGroupIds));
    if (error.Code != 0)
    {
        LogInternalError(("'SelectPresets' failed with the following error: " + error.ToString()).c_str(),
                         context->instance, __FILE__, __LINE__);
        return false;
    }

    // The rows are rows of the filtered list: in internal-bank mode the program row and the
    // selection (which are program indexes there) stay.
    filter.currentDatabaseRow =
        currentRow.has_value() ? CPresetFilter::OptionalRow(*currentRow) : CPresetFilter::OptionalRow();
    // Only in mode 0 does the selection become the current row alone, or empty when the current
    // preset is no longer listed.
    if (filter.mode == 0)
    {
        filter.selectedPresetRows.clear();
        if (filter.currentDatabaseRow.has_value())
            filter.selectedPresetRows.insert(*filter.currentDatabaseRow);
    }
    return true;
}
