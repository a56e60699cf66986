/*
 * Keeps one instance's settings in two stores: a local properties file per wrapper, and a global
 * settings object loaded separately. The local file is stored compressed, saved a second after a
 * change, and holds an identity key, the wrapped plug-in's identity and the last-used folder keys.
 * Until OpenLocalSettings has run, ReadKey returns empty and WriteKey and StoreWrappedIdentity do
 * nothing. Relative folder texts are resolved below defaultFolder, and GetLRUDirectory keeps the
 * bank and preset keys pointing at folders that exist.
 */
#include "CSettings.h"

#include "SPluginInfo.h"

#include <filesystem>

namespace
{
// Default for a missing Id, so that a file without an Id can be told apart from one whose Id
// differs.
const char* const kNoId = "NoNExisTeNTNelvo";
const char* const kWrappedIdentityKey = "WrappedIdentity";
}

CSettings::CSettings()
    : localKeys{"LRUBD", "LRUPD", "PPMPW", "PPLPW", "PPRPW", "FTGH", "FTPH", "FRPH", "FSPH", "FBAPH"},
      idKey("Id"),
      globalSettings(GetPluginInfo().productName)
{
}

CSettings::~CSettings() = default;

std::unique_ptr<juce::PropertiesFile> CSettings::OpenLocalSettingsFile(const juce::File& path, bool readOnly)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.millisecondsBeforeSaving = 1000;
    options.ignoreCaseOfKeyNames = false;
    options.commonToAllUsers = false;
    options.doNotSave = readOnly;
    options.processLock = nullptr;

    return std::make_unique<juce::PropertiesFile>(path, options);
}

bool CSettings::OpenLocalSettings(const juce::File& path, const juce::String& descriptiveName)
{
    const bool existed = path.existsAsFile();
    localSettings.reset();
    // The file is opened even when it is missing, and stays open even when the checks below fail.
    localSettings = OpenLocalSettingsFile(path, false);

    if (!localSettings->isValidFile())
        return false;

    // An existing file with an Id belongs to whoever wrote it: true only when that Id equals
    // descriptiveName, and it is never overwritten. A new file, or one without an Id, is claimed
    // by writing the name.
    if (existed)
    {
        const auto id = localSettings->getValue(idKey, kNoId);

        if (id != kNoId)
            return id == descriptiveName;
    }

    localSettings->setValue(idKey, descriptiveName);
    return true;
}

void CSettings::StoreWrappedIdentity(const SWrappedIdentity& identity)
{
    if (localSettings != nullptr)
        localSettings->setValue(kWrappedIdentityKey, identity.ToText());
}

std::optional<SWrappedIdentity> CSettings::ReadWrappedIdentity(const juce::File& path)
{
    // Only a regular file is read (a FIFO would block the host).
    std::error_code error;
    if (!std::filesystem::is_regular_file(path.getFullPathName().toStdString(), error))
        return std::nullopt;

    // Opened with saving off, so reading the identity never writes to the file.
    const auto file = OpenLocalSettingsFile(path, true);
    if (!file->isValidFile() || !file->containsKey(kWrappedIdentityKey))
        return std::nullopt;

    return SWrappedIdentity::FromText(file->getValue(kWrappedIdentityKey));
}

void CSettings::GetLRUDirectory(juce::File& result, const juce::String& requested, int bankFlag)
{
    // A bankFlag of 1 selects the bank key; any other value selects the preset key.
    const std::size_t ownKey = bankFlag == 1 ? LRUBD : LRUPD;
    const std::size_t otherKey = bankFlag == 1 ? LRUPD : LRUBD;

    // The requested folder wins when it exists and is not the default. Otherwise the other key's
    // folder is copied into this key, relative to defaultFolder. Otherwise this key is reset to
    // ".".
    const auto wanted = Resolve(requested);

    if (wanted.isDirectory() && wanted != defaultFolder)
    {
        result = wanted;
        return;
    }

    const auto otherText = ReadKey(otherKey);

    if (otherText.isNotEmpty())
    {
        const auto other = Resolve(otherText);

        if (other != juce::File() && other != defaultFolder && other.isDirectory())
        {
            WriteKey(ownKey, other.getRelativePathFrom(defaultFolder));
            result = other;
            return;
        }
    }

    // When the request was the default folder itself, the key is left as it is.
    if (wanted != defaultFolder)
        WriteKey(ownKey, ".");

    result = defaultFolder;
}

bool CSettings::LoadGlobalSettings()
{
    // The three flags record the outcome of the last load.
    bool older = false;
    juce::String errorText;
    const bool loaded = globalSettings.Load(older, errorText);
    globalSettingsLoadAttempted = true;
    globalSettingsLoadFailed = !loaded;
    globalSettingsOlder = older;
    return loaded;
}

juce::File CSettings::Resolve(const juce::String& folderText) const
{
    if (juce::File::isAbsolutePath(folderText))
        return juce::File(folderText);

    // A relative text needs a default folder to lie below.
    if (defaultFolder == juce::File())
        return {};

    return defaultFolder.getChildFile(folderText);
}

juce::String CSettings::ReadKey(std::size_t index) const
{
    if (localSettings == nullptr || index >= localKeys.size())
        return {};

    return localSettings->getValue(localKeys[index]);
}

void CSettings::WriteKey(std::size_t index, const juce::String& value)
{
    if (localSettings != nullptr && index < localKeys.size())
        localSettings->setValue(localKeys[index], value);
}
