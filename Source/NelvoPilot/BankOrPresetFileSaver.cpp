#include "BankOrPresetFileSaver.h"

#include "LogFunctions.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A new file beside target, open for writing; -1 when none can be made.
int CreateSibling(const juce::File& target, juce::String& siblingPath)
{
    juce::Random random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        siblingPath = target.getParentDirectory()
                          .getChildFile("." + target.getFileName() + "."
                                        + juce::String::toHexString(random.nextInt64()) + ".tmp")
                          .getFullPathName();
        const int fd = ::open(siblingPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const char*>(data.getData());
    std::size_t left = data.getSize();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    return ::fsync(fd) == 0;
}

} // namespace

const juce::StringArray BankOrPresetFileSaver::gInvalidFileNameChars{"\\", "/", ":", "*", "?",
                                                                     "\"", "<", ">", "|"};

juce::String BankOrPresetFileSaver::CleanFileName(const juce::String& name)
{
    juce::String cleaned;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        const bool invalid =
            c < 32 || c == 127 || gInvalidFileNameChars.contains(juce::String::charToString(c));
        cleaned += invalid ? juce::String("_") : juce::String::charToString(c);
    }
    const juce::String withoutDots = cleaned.trimCharactersAtStart(".");
    return withoutDots.isEmpty() && cleaned.isNotEmpty() ? juce::String("_") : withoutDots;
}

juce::String BankOrPresetFileSaver::WithExtension(const juce::String& path, bool bank)
{
    const juce::String extension = bank ? ".fxb" : ".fxp";
    return path.endsWithIgnoreCase(extension) ? path : path + extension;
}

juce::File BankOrPresetFileSaver::DefaultBankFile(const juce::File& lastBankFolder,
                                                  const juce::String& wrappedName)
{
    return lastBankFolder.getChildFile(CleanFileName("My " + wrappedName + " bank") + ".fxb");
}

juce::String BankOrPresetFileSaver::DefaultPresetPath(const juce::String& lastPresetFolder,
                                                      const juce::String& displayText,
                                                      const juce::String& programName)
{
    const juce::String name = CleanFileName(displayText.isNotEmpty() ? displayText : programName) + ".fxp";
    if (lastPresetFolder.isEmpty())
        return name;
    return juce::File(lastPresetFolder).getChildFile(name).getFullPathName();
}

BankOrPresetFileSaver::WriteFailure BankOrPresetFileSaver::WriteReplacing(const juce::File& target,
                                                                          const juce::MemoryBlock& data)
{
    const juce::String targetPath = target.getFullPathName();
    struct stat attributes
    {
    };
    if (::lstat(targetPath.toRawUTF8(), &attributes) == 0 && S_ISDIR(attributes.st_mode)
        && ::rmdir(targetPath.toRawUTF8()) != 0)
        return WriteFailure::CannotReplace;

    juce::String siblingPath;
    const int fd = CreateSibling(target, siblingPath);
    if (fd < 0)
    {
        // A folder that takes no new entry lets no entry in it be deleted either: a file already
        // there cannot be replaced.
        const bool folderLocked = errno == EACCES || errno == EPERM || errno == EROFS;
        const bool inTheWay = ::lstat(targetPath.toRawUTF8(), &attributes) == 0;
        return folderLocked && inTheWay ? WriteFailure::CannotReplace : WriteFailure::CannotOpen;
    }
    const bool written = WriteAll(fd, data);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
    {
        ::unlink(siblingPath.toRawUTF8());
        return WriteFailure::CannotWrite;
    }
    if (::rename(siblingPath.toRawUTF8(), targetPath.toRawUTF8()) != 0)
    {
        const bool inTheWay = ::lstat(targetPath.toRawUTF8(), &attributes) == 0;
        ::unlink(siblingPath.toRawUTF8());
        return inTheWay ? WriteFailure::CannotReplace : WriteFailure::CannotWrite;
    }
    return WriteFailure::None;
}

bool BankOrPresetFileSaver::Save(std::uint16_t instance, juce::AudioPluginInstance* wrapped,
                                 const juce::String& path, bool bank)
{
    if (wrapped == nullptr || path.isEmpty())
        return false;
    const juce::String target = WithExtension(path, bank);
    const juce::String kind = bank ? "bank" : "preset";
    const juce::String start = "The " + kind + " '" + target + "' ";
    const auto fail = [&](const juce::String& reason)
    {
        LogError((start + "couldn't be saved, because " + reason).toRawUTF8(), instance);
        return false;
    };

    if (!juce::File::isAbsolutePath(target) || target.startsWithChar('~'))
        return fail("the file couldn't be opened for writing.");

    // The preset file carries the current program's name: the file's name without extension.
    if (!bank)
        wrapped->changeProgramName(wrapped->getCurrentProgram(),
                                   juce::File(target).getFileNameWithoutExtension());

    juce::MemoryBlock image;
    if (!juce::VSTPluginFormat::saveToFXBFile(wrapped, image, bank) || image.getSize() == 0)
        return fail("the " + kind + " data couldn't be read.");

    switch (WriteReplacing(juce::File(target), image))
    {
        case WriteFailure::CannotReplace:
            return fail("an already existing file with this name couldn't be deleted prior to saving.");
        case WriteFailure::CannotOpen: return fail("the file couldn't be opened for writing.");
        case WriteFailure::CannotWrite: return fail("the " + kind + " data couldn't be written to the file.");
        case WriteFailure::None: break;
    }
    LogInfo((start + "was saved successfully.").toRawUTF8(), instance);
    return true;
}
