#include "LocalSettingsFile.h"

#include "OutsideTextParser.h"

LocalSettingsFile::LocalSettingsFile(const juce::File& path, int millisecondsBeforeSavingIn, bool doNotSaveIn)
    : juce::PropertySet(false),
      file(path),
      millisecondsBeforeSaving(millisecondsBeforeSavingIn),
      doNotSave(doNotSaveIn)
{
}

LocalSettingsFile::~LocalSettingsFile()
{
    saveIfNeeded();
}

bool LocalSettingsFile::Load(const juce::MemoryBlock& bytes)
{
    const juce::ScopedLock sl(getLock());
    switch (OutsideTextParser::ReadProperties(bytes, getAllProperties()))
    {
        case OutsideTextParser::PropertiesRead::Refused: return false;
        case OutsideTextParser::PropertiesRead::Read: loadedOk = true; break;
        case OutsideTextParser::PropertiesRead::NoPropertiesFile: loadedOk = false; break;
    }
    return true;
}

bool LocalSettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl(getLock());
    return !needsWriting || save();
}

bool LocalSettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl(getLock());
    return needsWriting;
}

void LocalSettingsFile::setNeedsToBeSaved(bool needed)
{
    const juce::ScopedLock sl(getLock());
    needsWriting = needed;
}

bool LocalSettingsFile::save()
{
    const juce::ScopedLock sl(getLock());
    stopTimer();
    if (doNotSave || file == juce::File() || file.isDirectory()
        || !file.getParentDirectory().createDirectory())
        return false;

    // Written beside it and renamed over it (a link at the path is replaced, never followed).
    juce::TemporaryFile temporary(file);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk())
            return false;
        out.writeInt(static_cast<int>(juce::ByteOrder::makeInt('C', 'P', 'R', 'P')));
        out.flush();
        juce::GZIPCompressorOutputStream packed(out, 9);
        const auto& values = getAllProperties();
        if (!packed.writeInt(values.size()))
            return false;
        for (int i = 0; i < values.size(); ++i)
            if (!packed.writeString(values.getAllKeys()[i]) || !packed.writeString(values.getAllValues()[i]))
                return false;
    }
    if (!temporary.overwriteTargetFileWithTemporary())
        return false;
    needsWriting = false;
    return true;
}

void LocalSettingsFile::propertyChanged()
{
    needsWriting = true;
    if (millisecondsBeforeSaving > 0)
        startTimer(millisecondsBeforeSaving);
    else if (millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void LocalSettingsFile::timerCallback()
{
    saveIfNeeded();
}
