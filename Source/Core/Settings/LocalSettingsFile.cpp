/*
 * Keeps string values in a juce::PropertySet, takes them from bytes already read and checked, and
 * writes them in JUCE's compressed binary properties layout. Each change flags a pending save and,
 * by the delay given, restarts a timer, saves at once, or waits for an explicit save or the
 * destructor. save builds the whole file in memory, reads it back with the parser Load uses, and
 * only then hands it to WholeFileWriter.
 */
#include "LocalSettingsFile.h"

#include "LogFunctions.h"
#include "OutsideTextParser.h"
#include "WholeFileWriter.h"

// PropertySet(false): keys are compared with their case.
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
    // Stopping first keeps a delayed save from firing again after this one; with doNotSave the
    // flag stays set, as nothing was written.
    stopTimer();
    if (doNotSave || file == juce::File() || file.isDirectory()
        || !file.getParentDirectory().createDirectory())
        return false;

    // The whole content is made in memory first (a dozen short values), so that it is written
    // in one piece, and replaces the file only once it lies whole on the disk.
    juce::MemoryOutputStream content;
    content.writeInt(static_cast<int>(juce::ByteOrder::makeInt('C', 'P', 'R', 'P')));
    {
        // Inner scope: the compressor writes its last block into content only when it is
        // destroyed, which must happen before the size is checked.
        juce::GZIPCompressorOutputStream packed(content, 9);
        const auto& values = getAllProperties();
        packed.writeInt(values.size());
        for (int i = 0; i < values.size(); ++i)
        {
            packed.writeString(values.getAllKeys()[i]);
            packed.writeString(values.getAllValues()[i]);
        }
    }
    // Never a file that its own reader would refuse: from then on no settings would be read, and
    // none saved over it.
    juce::StringPairArray readBack;
    // readBack is a separate array, so reading back adds nothing to the set.
    if (content.getDataSize() > maxFileSize
        || OutsideTextParser::ReadProperties(content.getMemoryBlock(), readBack)
               != OutsideTextParser::PropertiesRead::Read)
    {
        LogWarning(("The local settings file '" + file.getFullPathName()
                    + "' could not be written, as its values are more than such a file may hold; it keeps "
                      "what it held before.")
                       .toRawUTF8(),
                   instance);
        return false;
    }
    int error = 0;
    const auto outcome = WholeFileWriter::Write(file, content.getData(), content.getDataSize(), &error);
    if (outcome != WholeFileWriter::Outcome::Replaced)
        LogWarning(("The local settings file '" + file.getFullPathName() + "' "
                    + WholeFileWriter::WhatHappened(outcome, error))
                       .toRawUTF8(),
                   instance);
    // Every outcome but Replaced is warned of, yet FileReplaced alone decides the result, so a
    // warned outcome may still clear the flag.
    if (!WholeFileWriter::FileReplaced(outcome))
        return false;
    needsWriting = false;
    return true;
}

void LocalSettingsFile::propertyChanged()
{
    needsWriting = true;
    // A positive delay restarts the timer, so with 3000 ms, changes 1 s apart give one save 3 s
    // after the last; a negative delay only flags.
    if (millisecondsBeforeSaving > 0)
        startTimer(millisecondsBeforeSaving);
    else if (millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void LocalSettingsFile::timerCallback()
{
    saveIfNeeded();
}
