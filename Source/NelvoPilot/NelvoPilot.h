#pragma once

#include "BankState.h"
#include "SFileTestResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Nelvo
{
class NelvoDb;
}

// The control bar. The members below use no state of a bar object: testing bank and preset
// files, reporting their failures, and importing banks, preset files and the wrapped plug-in's
// programs into the presets database. They run on the message thread.
class NelvoPilot
{
public:
    // What the bar hands to the import functions: its instance number (for the log) and its
    // presets database.
    struct SImportContext
    {
        std::uint16_t instance = 0;
        Nelvo::NelvoDb* db = nullptr;
    };

    // ---- Bank and preset file test -------------------------------------------------------

    // Tests file (an absolute path) as a bank or preset file of one of acceptedIds (the wrapped
    // plug-in's own ID first). True when it passed (outcome untouched); otherwise writes
    // outcome->Result (with DifferentVst also ForeignUniqueID) and returns false. data, when
    // given, receives the file's bytes and keeps them also when a later check fails; name,
    // when given, receives a passing preset's name.
    static bool TestBankOrPresetFile(const juce::String& file, bool isBank,
                                     const std::vector<std::int32_t>& acceptedIds,
                                     SFileTestResult* outcome, juce::String* name,
                                     juce::MemoryBlock* data);

    // Logs the one message of a failed outcome under the context's instance number (nothing for
    // Passed). file is the text named in the message.
    static void HandleLoadBankOrPresetIntoVSTError(const SImportContext* context, const juce::String& file,
                                                   bool isBank, const SFileTestResult& outcome);

    // The name under which a passing preset file is imported: its program name, unless that is
    // empty or a shorter beginning of the file name, in which case the file name (without its
    // extension).
    static juce::String ChoosePresetName(const juce::String& file, const std::uint8_t* data, std::size_t size);

    // ---- Import into the database ---------------------------------------------------------

    // Stores one preset: image (a preset image, or null for the wrapped plug-in's current
    // program) with its hash, found as a duplicate when an equal preset is stored, linked into
    // bank bankId at programIndex (bankId 0: no bank), with its type tags and author when new.
    // name empty: the wrapped plug-in's name of program programIndex. True when the preset is in
    // the database afterwards (and linked, within a bank file).
    static bool ImportBankOrPresetDataIntoDb(const SImportContext* context, std::int32_t authorId,
                                             bool autoAssign, std::int32_t typeId,
                                             juce::AudioPluginInstance* wrapped, std::int64_t importedBy,
                                             std::int64_t importedAt, std::int64_t bankId,
                                             std::size_t programIndex, const juce::String& bankName,
                                             const juce::String& name, juce::MemoryBlock* image,
                                             bool virtualBank);

    // The wrapped plug-in's current program (or image) as a preset without a bank.
    static bool ImportCurrentProgramIntoDb(const SImportContext* context, std::int32_t authorId,
                                           bool autoAssign, std::int32_t typeId,
                                           juce::AudioPluginInstance* wrapped, bool virtualBank,
                                           std::int64_t importedBy, std::int64_t importedAt,
                                           const juce::String& name, juce::MemoryBlock* image);

    // ---- Bank load and import --------------------------------------------------------------

    // Loads the bank file bankText into the wrapped plug-in (loadMode), or imports it, or, when
    // bankText is no absolute path, imports the wrapped plug-in's internal bank under that
    // name, as one transaction. programCount receives the wrapped plug-in's program count.
    static bool LoadOrImportBank(const SImportContext* context, std::int32_t authorId, bool autoAssign,
                                 std::int32_t typeId, juce::AudioPluginInstance* wrapped,
                                 const std::vector<std::int32_t>& acceptedIds, bool loadMode,
                                 const juce::String& bankText, std::int32_t* programCount);

    // Hands bytes of a tested bank or preset file to the wrapped plug-in, as a copy that holds
    // only what the file's header declares and was checked to be present. False when the image
    // is unsound, the plug-in is no VST 2 plug-in, or it refuses the data.
    static bool LoadFileDataIntoVST(juce::AudioPluginInstance* wrapped, const juce::MemoryBlock& data,
                                    bool isBank);

    // ---- One job item, with the bar's state passed in ------------------------------------

    // A preset file: tested, then imported (with the wrapped plug-in's current program as its
    // index) or loaded into the wrapped plug-in.
    static bool ImportOrLoadPresetFile(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                       const std::vector<std::int32_t>& acceptedIds, bool load,
                                       std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                       const juce::String& path);

    // A bank file. Before an import, a wrappedBankCopy not taken yet is taken from the wrapped
    // plug-in (getBankState); when that fails the import is refused, as the bank could not be
    // put back afterwards.
    static bool ImportOrLoadBankFile(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                     const std::vector<std::int32_t>& acceptedIds,
                                     BankSnapshot& wrappedBankCopy, bool load, std::int32_t authorId,
                                     bool autoAssign, std::int32_t typeId, const juce::String& path,
                                     std::int32_t* programCount);

    // The wrapped plug-in's own programs as a 'virtual' bank named bankName.
    static bool ImportInternalBank(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                   std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                   const juce::String& bankName, std::int32_t* programCount);

    // The wrapped plug-in's current program as a preset named name (its program name when empty).
    static bool ImportInternalPreset(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                     std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                     const juce::String& name);

    // Each job item above, called without a wrapped plug-in, logs an InternalError and fails.

private:
    static bool ReportNoWrappedPlugin(const SImportContext* context, const char* function, const char* sourcePath,
                                      int line);
};
