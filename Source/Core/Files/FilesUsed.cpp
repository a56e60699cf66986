/*
 * Works out, from the wrapper library's own path, where one instance keeps its companion files and
 * which wrapped plug-in it loads. The data folder is, in order, a folder named after the wrapper's
 * stem beside it, the wrapper's folder, or a hashed subfolder under the maker's application-data
 * or documents folder. Each candidate is proved by creating and deleting the five companion files.
 * The constructor then derives the settings, log, presets and layout paths, finds the wrapped
 * library by the "Vo" naming rule and checks its ELF or PE bitness. Any failure stops it through
 * Fail, and LogError later reports the text and undoes a stem folder that was made in vain.
 */
#include "FilesUsed.h"

#include "CLoggerRegistry.h"
#include "LogFunctions.h"
#include "SLogEntry.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#ifndef NELVO_BITS
// The build may set the bitness; otherwise it follows the pointer size.
#define NELVO_BITS (sizeof(void*) == 8 ? 64 : 32)
#endif

std::unique_ptr<FilesUsed> gFilesUsed;

namespace
{
// Joins the lines of the error texts; LogError turns each into a space.
const juce::String kNewLine("\r\n");

juce::String BitnessText()
{
    return juce::String(NELVO_BITS);
}

void Verbose(const juce::String& text, std::uint16_t instance)
{
    LogVerbose(text.toRawUTF8(), instance);
}

// Makes an empty file where nothing is yet. Never through a symbolic link (O_EXCL follows none),
// so nothing is made where a link at the path points; false when anything is in the way.
bool MakeNewEmptyFile(const juce::File& file)
{
    int fd = -1;
    do
        fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Keeps MoveCompanionFiles from moving the wrapper, the wrapped library or any program that shares
// the stem.
bool IsLibraryOrProgram(const juce::File& file)
{
    const auto extension = file.getFileExtension();
    return extension.equalsIgnoreCase(".so") || extension.equalsIgnoreCase(".dll")
           || extension.equalsIgnoreCase(".exe");
}
} // namespace

FilesUsed::FilesUsed(std::uint16_t instance, const juce::File& wrapper, const juce::String& maker,
                     const juce::String& product, const FilesUsedRoots& rootFolders)
    : instanceId(instance),
      makerName(maker),
      productName(product),
      roots(rootFolders)
{
    const auto wrapperPath = wrapper.getFullPathName();

    if (wrapperPath.isEmpty() || !wrapper.existsAsFile())
    {
        Fail("Something is completely wrong! (The wrapper ('" + wrapper.getFileName()
             + "') doesn't exist as file!)");
        return;
    }

    // For a wrapper "/p/MySynthVo.so" with product name P, the stem is "MySynthVo". The names are
    // then "MySynthVo.PPresets", "MySynthVo.PPresets-journal", "MySynthVo-GUI.xml",
    // "MySynthVo.vld" and "MySynthVo.log".
    const auto stem = wrapper.getFileNameWithoutExtension();
    const auto presetsExtension = "." + productName + "Presets";
    presetsJournalFileName = stem + presetsExtension + "-journal";
    presetsFileName = stem + presetsExtension;
    layoutFileName = stem + "-GUI.xml";
    localSettingsFileName = stem + ".vld";
    logFileName = stem + ".log";
    wrapperFile = wrapper;

    // An empty root, or a folder that cannot be made, leaves an empty File, which the isDirectory
    // checks below skip.
    documentsMakerFolder = CreateMakerFolder(roots.documents);
    applicationDataMakerFolder = CreateMakerFolder(roots.applicationData);

    const auto folder = wrapper.getParentDirectory();

    if (folder.getFullPathName().isEmpty())
    {
        Fail("Something is completely wrong! (The path of the wrapper ('" + wrapper.getFileName()
             + "') is empty!)");
        return;
    }

    wrapperFolder = folder;
    errorFolder = folder;
    errorStem = stem;

    // When the wrapper already sits in a folder named after its stem (case ignored), no nested
    // stem folder is made, and the wrapped library may also be looked for one level up.
    const bool inStemFolder = folder.getFileName().equalsIgnoreCase(stem);
    const auto stemFolder = ChildOf(folder, stem);
    juce::File chosen;

    // Inside a refused system folder, only the maker folders remain as candidates.
    if (CheckNotSystemFolder(folder))
    {
        if (!inStemFolder)
        {
            bool createdNow = false;
            const bool made = CreateFolder(stemFolder, createdNow);
            stemFolderCreated = createdNow;

            if (made && CheckFiles(stemFolder))
            {
                chosen = stemFolder;

                // Companion files beside the wrapper follow only into a stem folder made just now;
                // one that already existed is used as it is.
                if (createdNow)
                    MoveCompanionFiles(folder, stemFolder, stem);
            }
            else if (createdNow)
            {
                // Removed only when this call created it, so that a failed test leaves no empty
                // folder behind.
                stemFolder.deleteFile();
                stemFolderCreated = false;
            }
        }

        if (chosen == juce::File() && CheckFiles(folder))
        {
            chosen = folder;

            // A stem folder that failed its test gives its files back to the wrapper folder.
            if (stemFolder.isDirectory())
            {
                MoveCompanionFiles(stemFolder, folder, stem);
                stemFolder.deleteFile(); // succeeds only when it is empty
            }
        }
    }

    // The user folder: application data first, then documents.
    juce::File applicationDataResult, documentsResult, userFolder;
    bool documentsTried = false;

    // The log's folder prefers application data even when the data stays beside the wrapper.
    // Documents is tried at most once, through documentsTried.
    if (applicationDataMakerFolder.isDirectory())
        userFolder = applicationDataResult = TryFolder(applicationDataMakerFolder);

    if (userFolder == juce::File() && documentsMakerFolder.isDirectory())
    {
        userFolder = documentsResult = TryFolder(documentsMakerFolder);
        documentsTried = true;
    }

    if (chosen == juce::File())
    {
        if (!documentsTried && documentsMakerFolder.isDirectory())
            documentsResult = TryFolder(documentsMakerFolder);

        // When neither wrapper-side folder passed, data goes to documents first, then application
        // data.
        chosen = documentsResult != juce::File() ? documentsResult : applicationDataResult;

        if (chosen == juce::File())
        {
            Fail("No valid path could be determined, where it would have been possible to create "
                 "the required files!");
            return;
        }
    }

    // With no maker folder usable, the log goes beside the other files.
    if (userFolder == juce::File())
        userFolder = chosen;

    dataFolder = chosen;

    localSettingsFile = ChildOf(chosen, localSettingsFileName);
    Verbose("The local settings file is '" + localSettingsFile.getFullPathName() + "'.", instanceId);

    logFile = ChildOf(userFolder, logFileName);
    Verbose("The log file is '" + logFile.getFullPathName() + "'.", instanceId);

    presetsFile = ChildOf(chosen, presetsFileName);

    // An older ".db" file is used where it is; an older ".NelvoPresets" file is renamed to the new
    // name. When the rename fails, the error is logged and the new name is kept.
    if (!presetsFile.existsAsFile())
    {
        const auto olderDb = ChildOf(chosen, stem + ".db");
        const auto olderPresets = ChildOf(chosen, stem + ".NelvoPresets");

        if (olderDb.existsAsFile())
        {
            presetsFile = olderDb;
        }
        else if (olderPresets.existsAsFile() && !RenameNoReplace(olderPresets, presetsFile))
        {
            const auto text = "Failed to rename old existing preset file '" + olderPresets.getFileName()
                              + "' to '" + presetsFileName + "'.";
            ::LogError(text.toRawUTF8(), instanceId);
        }
    }

    Verbose("The presets file is '" + presetsFile.getFullPathName() + "'.", instanceId);

    layoutFile = ChildOf(chosen, layoutFileName);
    Verbose("The GUI settings file is '" + layoutFile.getFullPathName() + "'.", instanceId);

    // The naming rule: the wrapper is named after the wrapped plug-in plus "Vo" or "Vo" + bitness.
    const auto bits = BitnessText();
    int suffixLength = 0;

    // In a 64-bit build, "MySynthVo" drops 2 characters and "MySynthVo64" drops 4, and both give
    // "MySynth.so".
    if (stem.endsWithIgnoreCase("Vo"))
        suffixLength = 2;
    else if (stem.endsWithIgnoreCase("Vo" + bits))
        suffixLength = 2 + bits.length();

    if (suffixLength == 0)
    {
        Fail("Renaming not done according to conventions." + kNewLine + bits + " bit version wrapping a "
             + bits + " bit plugin must end with 'Vo' or 'Vo" + bits + "'!");
        return;
    }

    const auto wrappedFileName = stem.dropLastCharacters(suffixLength) + ".so";
    wrappedDllFile = FindWrappedFile(folder, wrappedFileName);

    if (!wrappedDllFile.existsAsFile() && inStemFolder)
        wrappedDllFile = FindWrappedFile(folder.getParentDirectory(), wrappedFileName);

    Verbose("The wrapped VST plugin file is '" + wrappedDllFile.getFullPathName() + "'.", instanceId);

    if (!wrappedDllFile.existsAsFile())
    {
        // A stem beginning with the product name or "Nelvo" gets instructions for renaming; any
        // other stem gets the file name that was looked for.
        if (stem.startsWithIgnoreCase(productName) || stem.startsWithIgnoreCase("Nelvo"))
        {
            auto text =
                "You need to name this " + productName + " wrapper ('" + stem
                + "') to the name of an existing plugin that it should wrap!" + kNewLine
                + "Do this by renaming it to the name of the VST which should be wrapped and append 'Vo'."
                + kNewLine + "E.g. for VST 'MySynth.so' the " + productName
                + " wrapper must be named 'MySynthVo.so'.";

            if (inStemFolder)
                text += kNewLine + "And that plugin must be in the parent directory";

            Fail(text);
        }
        else
        {
            Fail("The wrapped VST '" + wrappedFileName + "'" + kNewLine + "could not be found" + kNewLine
                 + "It must be in the same" + (inStemFolder ? " or parent" : "") + " directory)!");
        }

        return;
    }

    // Only the opposite bitness of this build is refused; an unknown bitness passes.
    const int refused = NELVO_BITS == 64 ? Bitness32 : Bitness64;

    if (GetDllBitness(wrappedDllFile) == refused)
    {
        const juce::String other = NELVO_BITS == 64 ? "32" : "64";
        Fail("The wrapped VST '" + wrappedDllFile.getFileName() + "'" + kNewLine + "in '"
             + wrappedDllFile.getParentDirectory().getFullPathName() + "'" + kNewLine + "is a " + other
             + " bit VST." + kNewLine + "You need to wrap a " + other + " bit VST with the " + other
             + " bit version of " + productName + "!");
    }
}

// Repeats the constructor's Verbose path lines under another instance number, skipping paths that
// were never set because the constructor stopped early.
void FilesUsed::ReportPaths(std::uint16_t instance) const
{
    const auto report = [instance](const char* what, const juce::File& file)
    {
        if (file.getFullPathName().isNotEmpty())
            Verbose(juce::String("The ") + what + " file is '" + file.getFullPathName() + "'.", instance);
    };

    report("local settings", localSettingsFile);
    report("log", logFile);
    report("presets", presetsFile);
    report("GUI settings", layoutFile);
    report("wrapped VST plugin", wrappedDllFile);
}

void FilesUsed::LogError(std::uint16_t instance) const
{
    if (errorText.isEmpty())
        return;

    // The stem folder made by this instance is undone. Its files go back beside the wrapper, and
    // the folder is removed only if that leaves it empty.
    if (stemFolderCreated && errorFolder.getFullPathName().isNotEmpty() && errorStem.isNotEmpty())
    {
        const auto stemFolder = ChildOf(errorFolder, errorStem);
        MoveCompanionFiles(stemFolder, errorFolder, errorStem);
        stemFolder.deleteFile();
    }

    const auto text = errorText.replace("\r\n", " ");

    // Internal errors go straight to the registry as InternalError entries with no file or line;
    // the others go through LogError.
    if (internalError)
        CLoggerRegistry::Dispatch(
            SLogEntry(instance, text.toRawUTF8(), SLogEntry::InternalError, nullptr, -1));
    else
        ::LogError(text.toRawUTF8(), instance);
}

// An ELF file is judged by byte 4 (its class: 1 for 32 bit, 2 for 64 bit). Anything else falls
// through to the PE header.
int FilesUsed::GetDllBitness(const juce::File& file)
{
    juce::FileInputStream in(file);

    if (in.openedOk())
    {
        unsigned char ident[5] = {};

        if (in.read(ident, 5) == 5 && ident[0] == 0x7f && ident[1] == 'E' && ident[2] == 'L'
            && ident[3] == 'F')
            return ident[4] == 1 ? Bitness32 : ident[4] == 2 ? Bitness64 : BitnessUnknown;
    }

    // PE machine types: 0x014C is x86, 0x8664 is x64 and 0x0200 is IA-64. A 0 (no PE header) and
    // any other value count as unknown.
    switch (ReadPEMachine(file))
    {
        case 0x014C: return Bitness32;
        case 0x0200:
        case 0x8664: return Bitness64;
        default: return BitnessUnknown;
    }
}

std::uint16_t FilesUsed::ReadPEMachine(const juce::File& file)
{
    juce::FileInputStream in(file);

    // Offset 60 of the DOS header holds the offset of the "PE\0\0" signature; the two-byte machine
    // field follows the signature.
    if (!in.openedOk() || !in.setPosition(60))
        return 0;

    unsigned char bytes[4] = {};

    if (in.read(bytes, 4) != 4)
        return 0;

    const auto offset = juce::ByteOrder::littleEndianInt(bytes);

    if (!in.setPosition((juce::int64)offset) || in.read(bytes, 4) != 4)
        return 0;

    if (bytes[0] != 'P' || bytes[1] != 'E' || bytes[2] != 0 || bytes[3] != 0)
        return 0;

    if (in.read(bytes, 2) != 2)
        return 0;

    return juce::ByteOrder::littleEndianShort(bytes);
}

juce::File FilesUsed::GetOwnModuleFile()
{
    Dl_info info{};

    // dladdr on one of this module's own functions yields the path of the shared object that the
    // host loaded.
    if (dladdr(reinterpret_cast<const void*>(&FilesUsed::GetOwnModuleFile), &info) == 0
        || info.dli_fname == nullptr || info.dli_fname[0] == 0)
        return {};

    const auto path = juce::String::fromUTF8(info.dli_fname);

    if (path.startsWithChar('/'))
        return juce::File(path);

    // The loader keeps the path that the host gave; a relative one is relative to the working folder.
    return ChildOf(juce::File::getCurrentWorkingDirectory(), path);
}

// Works as h = h * 31 + code point over the lower-cased path, wrapping modulo 2^32, and is printed
// as a signed 32-bit number, so it may be negative. For example, "ab" gives 97 * 31 + 98 = 3105.
// Lower-casing gives paths that differ only in case the same hash.
juce::String FilesUsed::FolderHashText(const juce::String& wrapperFolderPath)
{
    std::uint32_t hash = 0;

    const auto lower = wrapperFolderPath.toLowerCase();

    for (auto p = lower.getCharPointer(); !p.isEmpty();)
        hash = hash * 31u + static_cast<std::uint32_t>(p.getAndAdvance());

    return juce::String(static_cast<std::int32_t>(hash));
}

// For example, "/home/u/plugins" becomes "_home_u_plugins.txt", which names the wrapper folder
// that a hashed subfolder belongs to.
juce::String FilesUsed::MarkerFileName(const juce::String& wrapperFolderPath)
{
    return wrapperFolderPath.replaceCharacter('/', '_').replaceCharacter(':', '_') + ".txt";
}

void FilesUsed::MoveCompanionFiles(const juce::File& fromFolder, const juce::File& toFolder,
                                   const juce::String& stem)
{
    if (stem.isEmpty() || !fromFolder.isDirectory())
        return;

    // The listing is taken once, before any move, so files moved in the first pass are not seen
    // again.
    const auto files = fromFolder.findChildFiles(juce::File::findFiles, false, "*");

    // stem + ".*" first, then stem + "-*.*"; the stem is a literal prefix, never a pattern.
    const auto matches = [&stem](const juce::String& name, int pattern)
    {
        if (!name.startsWith(stem))
            return false;

        const auto rest = name.substring(stem.length());
        return pattern == 0 ? rest.startsWithChar('.') : rest.startsWithChar('-') && rest.containsChar('.');
    };

    for (int pattern = 0; pattern < 2; ++pattern)
    {
        for (const auto& file : files)
        {
            const auto name = file.getFileName();

            if (!matches(name, pattern) || IsLibraryOrProgram(file)
                || name.substring(stem.length()).startsWithIgnoreCase("Vo") || !file.existsAsFile())
                continue;

            const auto target = ChildOf(toFolder, name);

            // An existing target, even a dangling link, is never replaced; that file stays where
            // it was.
            if (!target.exists() && !target.isSymbolicLink())
                RenameNoReplace(file, target);
        }
    }
}

// createdNow is true only when this call made the folder, so that callers remove only what they
// made. A file at the path gives false.
bool FilesUsed::CreateFolder(const juce::File& folder, bool& createdNow)
{
    createdNow = false;

    if (folder.existsAsFile())
        return false;

    if (folder.isDirectory())
        return true;

    createdNow = folder.createDirectory().wasOk() && folder.isDirectory();
    return createdNow;
}

// Proves that the file can be made by creating it, with its parent folders, and then deleting it
// so that no empty file is left. An existing file counts as usable without a test write.
bool FilesUsed::CreateFile(const juce::File& file)
{
    if (file.existsAsFile())
        return true;

    if (file.isDirectory())
        return false;

    if (!file.getParentDirectory().createDirectory().wasOk() || !MakeNewEmptyFile(file))
        return false;

    file.deleteFile();
    return true;
}

bool FilesUsed::RenameNoReplace(const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName();
    const auto target = to.getFullPathName();

    // Fails with EEXIST when the target exists, so nothing is overwritten.
    if (renameat2(AT_FDCWD, source.toRawUTF8(), AT_FDCWD, target.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;

    // File systems without RENAME_NOREPLACE: the callers have checked that the target is free.
    if ((errno == EINVAL || errno == ENOSYS) && !to.exists())
        return std::rename(source.toRawUTF8(), target.toRawUTF8()) == 0;

    return false;
}

juce::File FilesUsed::ChildOf(const juce::File& folder, const juce::String& name)
{
    // Joined by hand: JUCE's getChildFile would read a name starting with "~" as a home folder.
    auto path = folder.getFullPathName();

    // For example, "/a" with "b" gives "/a/b", and "/" with "b" gives "/b".
    if (!path.endsWithChar('/'))
        path += "/";

    return juce::File(path + name);
}

bool FilesUsed::CheckFiles(const juce::File& folder) const
{
    // Stops at the first of the five names that cannot be created.
    for (const auto* name :
         {&presetsJournalFileName, &presetsFileName, &layoutFileName, &localSettingsFileName, &logFileName})
        if (!CreateFile(ChildOf(folder, *name)))
            return false;

    return true;
}

bool FilesUsed::CheckNotSystemFolder(const juce::File& folder) const
{
    const auto path = folder.getFullPathName();

    if (path.isEmpty() || path == "/")
        return false;

    for (auto refused : roots.refusedFolders)
    {
        // Trailing slashes are trimmed, so "/usr/" refuses "/usr" and anything below it. The "/"
        // appended below keeps "/usr" from refusing "/usrx". An entry of "/" refuses every folder.
        while (refused.length() > 1 && refused.endsWithChar('/'))
            refused = refused.dropLastCharacters(1);

        if (refused.isEmpty())
            continue;

        if (refused == "/" || path == refused || path.startsWith(refused + "/"))
            return false;
    }

    return true;
}

juce::File FilesUsed::CreateMakerFolder(const juce::File& specialFolder) const
{
    if (specialFolder.getFullPathName().isEmpty())
        return {};

    // The folder is maker/product below the special folder. It is made here, so that TryFolder
    // later finds it as a directory; when it cannot be made the result is empty.
    const auto makerFolder = ChildOf(ChildOf(specialFolder, makerName), productName);
    bool createdNow = false;
    return CreateFolder(makerFolder, createdNow) ? makerFolder : juce::File();
}

juce::File FilesUsed::TryFolder(const juce::File& makerFolder) const
{
    const auto folderPath = wrapperFolder.getFullPathName();
    // Each wrapper folder gets its own subfolder: a stem of "MySynthVo" in a folder hashing to
    // 3105 gives "MySynthVo_3105".
    const auto folder = ChildOf(makerFolder, errorStem + "_" + FolderHashText(folderPath));
    bool createdNow = false;

    if (CreateFolder(folder, createdNow) && CheckFiles(folder))
    {
        const auto marker = ChildOf(folder, MarkerFileName(folderPath));

        if (!marker.exists())
            MakeNewEmptyFile(marker); // a missing marker does no harm

        return folder;
    }

    // Only a folder that this call created is removed, and only when it is empty.
    if (createdNow)
        folder.deleteFile();

    return {};
}

juce::File FilesUsed::FindWrappedFile(const juce::File& folder, const juce::String& fileName) const
{
    const auto exact = ChildOf(folder, fileName);

    if (exact.existsAsFile() || !folder.isDirectory())
        return exact;

    // File names are case-sensitive here: take the one file whose name matches ignoring case.
    juce::File match;
    int count = 0;

    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*"))
    {
        if (file.getFileName().equalsIgnoreCase(fileName))
        {
            match = file;
            ++count;
        }
    }

    // No match, or more than one, gives the exact path, which does not exist, so the caller
    // reports the plug-in as not found.
    return count == 1 ? match : exact;
}
