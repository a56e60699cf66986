#include "CSettings.h"

#include "LogFunctions.h"
#include "RegularFileReader.h"
#include "SPluginInfo.h"

namespace
{
const char* const kNoId = "NoNExisTeNTNelvo";
const char* const kWrappedIdentityKey = "WrappedIdentity";
const char* const kWrappedProgramNamesKey = "WrappedProgramNames";
const char* const kWrappedParameterNamesKey = "WrappedParameterNames";

// The bytes of the file at path, when they may be parsed: only a regular file of bounded size is
// read (a FIFO would block). They are parsed within the bounds of OutsideTextParser (which also
// bounds what a compressed file unpacks to), and nothing reads the file again, so a file put
// there meanwhile is never parsed unchecked.
bool ReadIfSafe(const juce::File& path, juce::MemoryBlock& bytes)
{
    return RegularFileReader::Read(path.getFullPathName(), bytes, LocalSettingsFile::maxFileSize)
           == RegularFileReader::Outcome::Read;
}
} // namespace

CSettings::CSettings()
    : localKeys{"LRUBD", "LRUPD", "PPMPW", "PPLPW", "PPRPW", "FTGH", "FTPH", "FRPH", "FSPH", "FBAPH"},
      idKey("Id"),
      globalSettings(GetPluginInfo().productName)
{
}

CSettings::~CSettings() = default;

std::unique_ptr<LocalSettingsFile> CSettings::OpenLocalSettingsFile(const juce::File& path, bool readOnly)
{
    // Compressed binary form, saved one second after a change, key names case-sensitive.
    auto file = std::make_unique<LocalSettingsFile>(path, 1000, readOnly);
    if (path == juce::File() || !path.exists())
        return file;
    // A damaged file is the user's as much as one too large: it is never written over (an empty
    // one holds nothing to keep).
    juce::MemoryBlock bytes;
    if (!ReadIfSafe(path, bytes) || !file->Load(bytes) || (!file->isValidFile() && bytes.getSize() > 0))
        return nullptr;
    return file;
}

bool CSettings::OpenLocalSettings(const juce::File& path, const juce::String& descriptiveName,
                                  std::uint16_t instance)
{
    const bool existed = path.existsAsFile();
    localSettings.reset();
    localSettings = OpenLocalSettingsFile(path, false);
    if (localSettings == nullptr)
    {
        // Treated as a file that cannot be read, and never read or written: the values live in
        // memory only while the instance runs.
        LogWarning(("The local settings file '" + path.getFullPathName()
                    + "' could not be read; it is left as it is, and this instance's settings last only"
                      " until the host closes it.")
                       .toRawUTF8(),
                   instance);
        localSettings = OpenLocalSettingsFile(juce::File(), false);
        return false;
    }
    localSettings->instance = instance;

    if (!localSettings->isValidFile())
        return false;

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
    {
        localSettings->setValue(kWrappedIdentityKey, identity.ToText());
        localSettings->setValue(kWrappedProgramNamesKey,
                                SWrappedIdentity::NamesToText(identity.programNames,
                                                              SWrappedIdentity::maxProgramNames,
                                                              SWrappedIdentity::maxProgramNameBytes));
        localSettings->setValue(kWrappedParameterNamesKey,
                                SWrappedIdentity::NamesToText(identity.parameterNames,
                                                              SWrappedIdentity::maxParameterNames,
                                                              SWrappedIdentity::maxParameterNameBytes));
    }
}

std::optional<SWrappedIdentity> CSettings::ReadWrappedIdentity(const juce::File& path)
{
    if (!path.existsAsFile())
        return std::nullopt;

    const auto file = OpenLocalSettingsFile(path, true);
    if (file == nullptr || !file->isValidFile() || !file->containsKey(kWrappedIdentityKey))
        return std::nullopt;

    auto identity = SWrappedIdentity::FromText(file->getValue(kWrappedIdentityKey));
    if (identity.has_value())
    {
        identity->programNames = SWrappedIdentity::NamesFromText(file->getValue(kWrappedProgramNamesKey),
                                                                 SWrappedIdentity::maxProgramNames,
                                                                 SWrappedIdentity::maxProgramNameBytes);
        identity->programNames.removeRange(identity->numPrograms, identity->programNames.size());
        identity->parameterNames = SWrappedIdentity::NamesFromText(file->getValue(kWrappedParameterNamesKey),
                                                                   SWrappedIdentity::maxParameterNames,
                                                                   SWrappedIdentity::maxParameterNameBytes);
        identity->parameterNames.removeRange(identity->numParameters, identity->parameterNames.size());
    }
    return identity;
}

void CSettings::GetLRUDirectory(juce::File& result, const juce::String& requested, int bankFlag)
{
    const std::size_t ownKey = bankFlag == 1 ? LRUBD : LRUPD;
    const std::size_t otherKey = bankFlag == 1 ? LRUPD : LRUBD;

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

    if (wanted != defaultFolder)
        WriteKey(ownKey, ".");

    result = defaultFolder;
}

bool CSettings::LoadGlobalSettings()
{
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
