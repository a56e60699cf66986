#pragma once

#include "FilesUsedRoots.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// The file locations of one loaded copy of the wrapper library: the wrapped plug-in's library,
// the checks of the wrapper's name and of the wrapped library's bitness, the data folder with the
// presets, local settings and layout files, the log file, and the start-up error text that the
// editor shows when any of this (or loading the wrapped plug-in) failed. Built by the first live
// plug-in instance of the library, deleted with the last one (gFilesUsed).
class FilesUsed
{
public:
    enum Bitness : int
    {
        BitnessUnknown = 0,
        Bitness32 = 1,
        Bitness64 = 2
    };

    // Does all the work: finds and checks every location; never throws. A failure ends in the
    // error text (the paths of the skipped steps stay empty).
    FilesUsed(std::uint16_t instance, const juce::File& wrapperFile, const juce::String& makerName,
              const juce::String& productName, const FilesUsedRoots& roots = FilesUsedRoots::System());

    FilesUsed(const FilesUsed&) = delete;
    FilesUsed& operator=(const FilesUsed&) = delete;

    // A later plug-in instance logs the paths that were found for the first one.
    void ReportPaths(std::uint16_t instance) const;

    // Called at the end of every plug-in instance's construction. When an error text is set, a stem
    // folder made by this start-up is emptied back into the wrapper's folder and removed, then the
    // text is logged on one line (InternalError when flagged internal, else Error).
    void LogError(std::uint16_t instance) const;

    // The bitness of a library file: ELF class, else the PE machine field; unknown on any failure.
    static int GetDllBitness(const juce::File& file);
    // The 16-bit machine field of a PE file, 0 on any failure.
    static std::uint16_t ReadPEMachine(const juce::File& file);

    // This library's (or program's) own file, as the loader knows it; symbolic links are kept.
    static juce::File GetOwnModuleFile();

    // The name of a data folder below a maker folder: stem, "_" and the hash text of the wrapper's
    // folder, so that wrappers of one name in different folders keep apart.
    static juce::String FolderHashText(const juce::String& wrapperFolderPath);
    // The marker file left in such a folder, naming the wrapper folder it belongs to.
    static juce::String MarkerFileName(const juce::String& wrapperFolderPath);

    // Moves the companion files of a stem (stem + ".*", stem + "-*.*"; never libraries or
    // programs) from one folder to another; a name that exists in the target is left alone.
    static void MoveCompanionFiles(const juce::File& fromFolder, const juce::File& toFolder,
                                   const juce::String& stem);

    const juce::File& GetWrapperFile() const { return wrapperFile; }
    const juce::File& GetWrapperFolder() const { return wrapperFolder; }
    const juce::File& GetDataFolder() const { return dataFolder; }
    const juce::File& GetDocumentsMakerFolder() const { return documentsMakerFolder; }
    const juce::File& GetApplicationDataMakerFolder() const { return applicationDataMakerFolder; }
    const juce::File& GetWrappedDllFile() const { return wrappedDllFile; }
    const juce::File& GetPresetsFile() const { return presetsFile; }
    const juce::File& GetLocalSettingsFile() const { return localSettingsFile; }
    const juce::File& GetGlobalSettingsFile() const { return globalSettingsFile; }
    const juce::File& GetLayoutFile() const { return layoutFile; }
    const juce::File& GetLogFile() const { return logFile; }
    const juce::String& GetStem() const { return errorStem; }

    const juce::String& GetErrorText() const { return errorText; }
    bool HasError() const { return errorText.isNotEmpty(); }
    bool IsInternalError() const { return internalError; }
    // The processor replaces the text when loading the wrapped plug-in fails.
    void SetErrorText(const juce::String& text, bool isInternal = false)
    {
        errorText = text;
        internalError = isInternal;
    }
    void AppendErrorText(const juce::String& text) { errorText += text; }

    // Renames a file, never over an existing one; false when the target exists or on failure.
    static bool RenameNoReplace(const juce::File& from, const juce::File& to);

private:
    static bool CreateFolder(const juce::File& folder, bool& createdNow);
    static bool CreateFile(const juce::File& file);
    static juce::File ChildOf(const juce::File& folder, const juce::String& name);

    bool CheckFiles(const juce::File& folder) const;
    bool CheckNotSystemFolder(const juce::File& folder) const;
    juce::File CreateMakerFolder(const juce::File& specialFolder) const;
    juce::File TryFolder(const juce::File& makerFolder) const;
    juce::File FindWrappedFile(const juce::File& folder, const juce::String& fileName) const;
    void Fail(const juce::String& text) { errorText = text; }

    std::uint16_t instanceId;
    juce::String makerName;
    juce::String productName;
    FilesUsedRoots roots;

    // Names only: they serve the write probe of candidate folders.
    juce::String presetsJournalFileName;
    juce::String presetsFileName;
    juce::String layoutFileName;
    juce::String localSettingsFileName;
    juce::String logFileName;

    // Folder candidates.
    juce::File wrapperFolder;
    juce::File dataFolder;
    juce::File documentsMakerFolder;
    juce::File applicationDataMakerFolder;

    juce::File wrapperFile;

    juce::File wrappedDllFile;
    juce::File presetsFile;
    juce::File localSettingsFile;
    juce::File globalSettingsFile; // never assigned
    juce::File layoutFile;
    juce::File logFile;

    // Error block.
    bool stemFolderCreated = false;
    juce::File errorFolder;
    juce::String errorStem;
    juce::String errorText;
    bool internalError = false;
};

// The file locations of this copy of the library; null while no plug-in instance lives.
extern std::unique_ptr<FilesUsed> gFilesUsed;
