// The bar's skin images are outside files: damaged images, image bombs (headers claiming huge
// sizes) and files that are no regular files give no image, never a crash, a hang or a huge
// allocation; sound PNG and JPEG files give their pixels. Every image is made here.
#include "../support/FifoRead.h"
#include "ChildProcess.h"
#include "CImageButtonEx.h"
#include "CImageLabelEx.h"
#include "JpegFile.h"
#include "NelvoPilot.h"
#include "PngImageData.h"
#include "SkinAllowance.h"
#include "SkinImageFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes Encode(juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE(format.writeImageToStream(image, out));
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    return Bytes(data, data + out.getDataSize());
}

// Left half opaque red, right half half-transparent blue.
juce::Image Picture(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::red);
    g.fillRect(0, 0, width / 2, height);
    g.setColour(juce::Colours::blue.withAlpha(0.5f));
    g.fillRect(width / 2, 0, width - width / 2, height);
    return image;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A PNG's IHDR (right after the 8-byte signature) claiming another size, with a correct CRC: a
// bomb whose header passes every check of libpng's own.
Bytes PngClaiming(Bytes png, std::uint32_t width, std::uint32_t height)
{
    PutU32(png, 16, width);
    PutU32(png, 20, height);
    PutU32(png, 29, Crc32(png.data() + 12, 17));
    return png;
}

// The offset of the first chunk of this type in a PNG.
std::size_t PngChunk(const Bytes& png, const char* type)
{
    for (std::size_t at = 8; at + 8 <= png.size();)
    {
        const std::size_t length = (std::size_t(png[at]) << 24) | (std::size_t(png[at + 1]) << 16)
                                   | (std::size_t(png[at + 2]) << 8) | png[at + 3];
        if (std::memcmp(png.data() + at + 4, type, 4) == 0)
            return at;
        at += 12 + length;
    }
    ADD_FAILURE() << "no chunk " << type;
    return 0;
}

// A JPEG's first frame header claiming another size.
Bytes JpegClaiming(Bytes jpeg, std::uint16_t width, std::uint16_t height)
{
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2))
        {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

Bytes Cut(const Bytes& bytes, std::size_t size)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
}

class SkinImages : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    nelvo::test::TempFolder folder;
    juce::PNGImageFormat pngFormat;
    juce::JPEGImageFormat jpegFormat;
};
} // namespace

TEST_F(SkinImages, DamagedFilesAndBombsGiveNoImage)
{
    const Bytes png = Encode(pngFormat, Picture(32, 16));
    const Bytes jpeg = Encode(jpegFormat, Picture(64, 32));
    Bytes badCrc = png;
    badCrc[PngChunk(png, "IDAT") + 8] ^= 0x55; // one byte of the compressed pixels: its CRC fails
    Bytes badData = png;
    PutU32(badData, PngChunk(png, "IDAT") + 8, 0xDEADBEEF); // wrong data with a right CRC
    {
        const std::size_t idat = PngChunk(png, "IDAT");
        const std::size_t length = (std::size_t(badData[idat + 2]) << 8) | badData[idat + 3];
        PutU32(badData, idat + 8 + length, Crc32(badData.data() + idat + 4, 4 + length));
    }

    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"PNG cut in half", Cut(png, png.size() / 2)},
        {"PNG with one bad CRC", badCrc},
        {"PNG whose pixels do not inflate", badData},
        {"PNG of signature and header only", Cut(png, 33)},
        {"PNG signature only", Cut(png, 8)},
        {"PNG claiming 16000 x 16000", PngClaiming(png, 16000, 16000)},
        {"PNG claiming 30000 x 30000", PngClaiming(png, 30000, 30000)},
        {"PNG claiming 200000 x 200000", PngClaiming(png, 200000, 200000)},
        {"PNG claiming 4097 x 1", PngClaiming(png, 4097, 1)},
        {"PNG claiming 0 x 16", PngClaiming(png, 0, 16)},
        {"JPEG cut in half", Cut(jpeg, jpeg.size() / 2)},
        {"JPEG cut after its header", Cut(jpeg, 200)},
        {"JPEG claiming 30000 x 30000", JpegClaiming(jpeg, 30000, 30000)},
        {"JPEG claiming 65535 x 65535", JpegClaiming(jpeg, 65535, 65535)},
        {"JPEG claiming 0 x 0", JpegClaiming(jpeg, 0, 0)},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}},
        {"text", {'P', 'N', 'G', '?'}},
        {"empty", {}},
    };
    const Bytes sound = Encode(pngFormat, Picture(8, 8));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(SkinImageFile::Decode(c.bytes.data(), c.bytes.size()).isValid());

        // Through the bar: the damaged group image gives nothing, so the plain one is taken.
        const nelvo::test::TempFolder skin;
        const auto base = juce::String((skin.path() / "SynthVo-GUI-").string());
        skin.write("SynthVo-GUI-Filter_Menu.png", c.bytes);
        skin.write("SynthVo-GUI-Menu.png", sound);
        CImageButtonEx button("Menu", {});
        NelvoPilot::LoadButtonImages(button, base, "Filter_", "Menu", ".png");
        EXPECT_EQ(button.getNormalImage().getBounds(), juce::Rectangle<int>(0, 0, 8, 8));
        CImageLabelEx label("Disp", {}, {});
        NelvoPilot::LoadLabelImage(label, base, "Filter_", "Disp", ".png");
        EXPECT_FALSE(label.image.isValid());
        skin.write("SynthVo-GUI-Filter_Disp.png", c.bytes);
        NelvoPilot::LoadLabelImage(label, base, "Filter_", "Disp", ".png");
        EXPECT_FALSE(label.image.isValid());
    }
}

TEST_F(SkinImages, SoundFilesGiveTheirPixels)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        int width, height;
        bool exact; // PNG keeps every pixel; JPEG comes close
    };
    const Case cases[] = {
        {"PNG", Encode(pngFormat, Picture(32, 16)), 32, 16, true},
        {"PNG as wide as allowed", Encode(pngFormat, Picture(SkinImageFile::maxSide, 2)),
         SkinImageFile::maxSide, 2, true},
        {"JPEG", Encode(jpegFormat, Picture(64, 32)), 64, 32, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto path = folder.write(std::string(c.what) + ".png", c.bytes);
        const auto image = SkinImageFile::Read(path);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, c.width, c.height));
        const auto red = image.getPixelAt(2, c.height / 2);
        const auto right = image.getPixelAt(c.width - 3, c.height / 2);
        if (c.exact)
        {
            EXPECT_EQ(red.getARGB(), 0xFFFF0000u);
            // libpng's reading passes partly transparent pixels through linear light: a step
            // or two of rounding.
            EXPECT_EQ(right.getAlpha(), 0x80);
            EXPECT_NEAR(right.getBlue(), 0xFF, 6);
            EXPECT_EQ(right.getRed(), 0);
        }
        else
        {
            // JPEG has no alpha: the blue half over black.
            EXPECT_GT(red.getRed(), 0xF0);
            EXPECT_LT(red.getBlue(), 0x20);
            EXPECT_GT(right.getBlue(), 0x60);
            EXPECT_LT(right.getRed(), 0x20);
        }
    }
}

TEST_F(SkinImages, OnlyRegularFilesOfBoundedSizeAreRead)
{
    const Bytes png = Encode(pngFormat, Picture(8, 8));
    // A sound image followed by filler up to one byte beyond the limit.
    Bytes large = png;
    large.resize(SkinImageFile::maxFileSize + 1, 0);
    EXPECT_FALSE(SkinImageFile::Read(folder.write("large.png", large)).isValid());
    large.resize(SkinImageFile::maxFileSize);
    EXPECT_TRUE(SkinImageFile::Read(folder.write("at-limit.png", large)).isValid());

    EXPECT_FALSE(SkinImageFile::Read(folder.path().string()).isValid()); // a folder
    EXPECT_FALSE(SkinImageFile::Read((folder.path() / "missing.png").string()).isValid());

    const std::string fifo = (folder.path() / "SynthVo-GUI-Pilot.png").string();
    ASSERT_TRUE(nelvo::test::MakeFifo(fifo));
    bool valid = true;
    EXPECT_TRUE(nelvo::test::ReadOfFifoReturns(fifo, [&] { valid = SkinImageFile::Read(fifo).isValid(); }));
    EXPECT_FALSE(valid);
}

// libjpeg reads every scan of a file over the whole image, and a progressive file may repeat its
// scans without end (a megabyte of them kept a host busy for minutes): a file of more scans than
// the bound gives no image, and the reason for the log.
TEST_F(SkinImages, JpegOfTooManyScansIsRefusedWithItsReason)
{
    for (const int acScans : {1, SkinImageFile::maxScans - 1, SkinImageFile::maxScans, 5000})
    {
        SCOPED_TRACE(acScans);
        const auto grain = [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF); };
        const Bytes jpeg = nelvo::test::JpegFile{.side = 64, .acScans = acScans, .sample = grain}.bytes();
        ASSERT_FALSE(jpeg.empty());
        juce::String refusal;
        const auto image = SkinImageFile::Decode(jpeg.data(), jpeg.size(), std::int64_t{1} << 20, &refusal);
        const bool withinBound = 1 + acScans <= SkinImageFile::maxScans;
        EXPECT_EQ(withinBound, image.isValid());
        EXPECT_EQ(withinBound, refusal.isEmpty()) << refusal;
        if (withinBound) // the grey of the pixel, within the loss of the compression
            EXPECT_NEAR((7 * 5 + 3 * 9) & 0xFF, image.getPixelAt(5, 9).getRed(), 8);
    }
}

// A skin is bounded as a whole: every image takes its share of the room, from files and from JUCE's
// image cache alike, and an image larger than what is left is refused; the bar then
// shows its plain styles for that control.
TEST_F(SkinImages, TheWholeSkinIsBounded)
{
    const int side = 1024; // a quarter of the room each
    const Bytes png = Encode(pngFormat, Picture(side, side));
    const nelvo::test::TempFolder skin;
    const auto base = juce::String((skin.path() / "SynthVo-GUI-").string());
    const char* names[] = {"Pilot", "Menu", "Info", "Disp", "Prev", "Next"};
    for (const char* name : names)
        skin.write(std::string("SynthVo-GUI-") + name + ".png", png);
    ASSERT_EQ(SkinAllowance::maxPixels, 4 * side * side);

    for (int round = 0; round < 2; ++round) // the second from the image cache
    {
        SCOPED_TRACE(round);
        SkinAllowance allowance;
        int shown = 0;
        for (const char* name : names)
        {
            CImageButtonEx button(name, {});
            NelvoPilot::LoadButtonImages(button, base, "Filter_", name, ".png", &allowance);
            shown += button.getNormalImage().isValid() ? 1 : 0;
        }
        EXPECT_EQ(4, shown);
        EXPECT_EQ(0, allowance.pixelsLeft);
    }
    juce::ImageCache::releaseUnusedImages();
}

// A file whose decoding fails after its header passed (damaged near its end, or a JPEG of too many
// scans) cost as much as a sound one: it takes its share of the room too, so a skin of such files
// is not decoded in full at every opening, once per control and again for its fallback name.
TEST_F(SkinImages, AFileThatFailsInItsDecodingTakesItsShareOfTheRoom)
{
    const int side = 1024;
    const auto grain = [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF); };
    const Bytes png = Encode(pngFormat, Picture(side, side));
    const Bytes jpeg = nelvo::test::JpegFile{.side = side, .grey = false, .sample = grain}.bytes();
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"PNG cut before its end", Cut(png, png.size() - 16)},
        {"JPEG cut before its end", Cut(jpeg, jpeg.size() - 16)},
        {"JPEG of too many scans",
         nelvo::test::JpegFile{.side = side, .acScans = SkinImageFile::maxScans}.bytes()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        std::int64_t decoded = -1;
        EXPECT_FALSE(
            SkinImageFile::Decode(c.bytes.data(), c.bytes.size(), SkinAllowance::maxPixels, nullptr, &decoded)
                .isValid());
        EXPECT_EQ(decoded, std::int64_t{side} * side);

        const nelvo::test::TempFolder skin;
        const auto base = juce::String((skin.path() / "SynthVo-GUI-").string());
        skin.write("SynthVo-GUI-Filter_Menu.png", c.bytes);
        skin.write("SynthVo-GUI-Menu.png", c.bytes);
        SkinAllowance allowance;
        CImageButtonEx button("Menu", {});
        NelvoPilot::LoadButtonImages(button, base, "Filter_", "Menu", ".png", &allowance);
        EXPECT_FALSE(button.getNormalImage().isValid());
        EXPECT_EQ(allowance.pixelsLeft, SkinAllowance::maxPixels - 2 * std::int64_t{side} * side);
    }
}

namespace
{
void Append32(Bytes& out, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes PngChunkOf(const char* type, const Bytes& data)
{
    Bytes out;
    Append32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Append32(out, Crc32(out.data() + 4, out.size() - 4));
    return out;
}

Bytes Zlib(const Bytes& data)
{
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream packed(out, 9); // zlib's own form, as PNG holds it
        packed.write(data.data(), data.size());
    }
    const auto* bytes = static_cast<const std::uint8_t*>(out.getData());
    return Bytes(bytes, bytes + out.getDataSize());
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes Repeated(const Bytes& part, int times)
{
    Bytes out;
    out.reserve(part.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A 64 x 16 PNG: the left half opaque red, the right half blue, half transparent. In true colour
// with alpha, or as a palette of two entries whose transparency lies in a tRNS chunk. extra: an
// ancillary chunk that the pixels depend on, right after the header.
struct SkinPng
{
    bool palette = false;
    Bytes extra;

    Bytes header() const
    {
        Bytes data;
        Append32(data, 64);
        Append32(data, 16);
        data.insert(data.end(), {8, static_cast<std::uint8_t>(palette ? 3 : 6), 0, 0, 0});
        Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        const auto chunk = PngChunkOf("IHDR", data);
        out.insert(out.end(), chunk.begin(), chunk.end());
        if (palette)
            out = Join({out, PngChunkOf("PLTE", {0xFF, 0, 0, 0, 0, 0xFF}), PngChunkOf("tRNS", {0xFF, 0x80})});
        return Join({out, extra});
    }
    Bytes pixels() const
    {
        Bytes rows;
        for (int y = 0; y < 16; ++y)
        {
            rows.push_back(0); // no filter
            for (int x = 0; x < 64; ++x)
            {
                const bool left = x < 32;
                if (palette)
                    rows.push_back(left ? 0 : 1);
                else if (left)
                    rows.insert(rows.end(), {0xFF, 0, 0, 0xFF});
                else
                    rows.insert(rows.end(), {0, 0, 0xFF, 0x80});
            }
        }
        return PngChunkOf("IDAT", Zlib(rows));
    }
    // With chunks before and after the pixels.
    Bytes with(const Bytes& before, const Bytes& after) const
    {
        return Join({header(), before, pixels(), after, PngChunkOf("IEND", {})});
    }
};

// The types of the chunks of a PNG, in order.
std::vector<std::string> ChunkTypes(const Bytes& png)
{
    std::vector<std::string> types;
    for (std::size_t at = 8; at + 12 <= png.size();)
    {
        const std::size_t length = (std::size_t(png[at]) << 24) | (std::size_t(png[at + 1]) << 16)
                                   | (std::size_t(png[at + 2]) << 8) | png[at + 3];
        types.emplace_back(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        at += 12 + length;
    }
    return types;
}
} // namespace

// Texts, colour profiles and chunks unknown to libpng change nothing that the bar draws, but
// libpng inflates and keeps every text and profile before it gives a pixel: a file of a few
// megabytes of them kept a host busy for minutes. They are never handed to it, wherever they lie
// and however large they are; the pixels come out as without them, and so do those that depend
// on a chunk that is kept (transparency, gamma).
TEST_F(SkinImages, ChunksThatTheBarDoesNotDrawAreSkipped)
{
    const Bytes zeros(7'900'000, 0);
    const Bytes text = Zlib(zeros); // each inflates to 7.9 MB
    const Bytes keyword = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    const Bytes zTxt = PngChunkOf("zTXt", Join({keyword, {0}, text}));
    const Bytes iTxt = PngChunkOf("iTXt", Join({keyword, {1, 0}, {'e', 'n', 0}, {0}, text}));
    const Bytes iCcp = PngChunkOf("iCCP", Join({{'s', 'R', 'G', 'B', 0, 0}, text}));
    // Over libpng's limit for one chunk (8,000,000 bytes), and within the file size read.
    const Bytes largeText = PngChunkOf("tEXt", Join({keyword, Bytes(8'100'000, 'x')}));
    const Bytes privateChunk = PngChunkOf("prVt", Bytes(8'100'000, 0x55));
    Bytes badCrc = PngChunkOf("zTXt", Join({keyword, {0}, Zlib(Bytes(1000, 'a'))}));
    badCrc.back() ^= 0x01;
    const Bytes linear = PngChunkOf("gAMA", {0, 0x01, 0x86, 0xA0}); // gamma 1.0: libpng converts

    struct Case
    {
        const char* what;
        SkinPng png;
        Bytes before, after;
    };
    const Case cases[] = {
        {"1,100 zTXt chunks", {}, Repeated(zTxt, 1100), {}},
        {"iTXt chunks before and after the pixels", {}, Repeated(iTxt, 100), Repeated(iTxt, 100)},
        {"an ICC profile", {}, iCcp, {}},
        {"text and a private chunk over libpng's limit for one chunk", {}, largeText, privateChunk},
        {"text whose CRC is wrong", {}, badCrc, {}},
        {"a palette whose transparency lies in tRNS, with texts",
         {.palette = true},
         Repeated(zTxt, 50),
         zTxt},
        {"gamma 1.0 and text after it", {.extra = linear}, Repeated(zTxt, 50), {}},
        {"gamma 1.0 twice", {.extra = Join({linear, PngChunkOf("gAMA", {0, 0, 0xB1, 0x8F})})}, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Bytes clean = c.png.with({}, {});
        const Bytes bytes = c.png.with(c.before, c.after);
        ASSERT_LE(bytes.size(), SkinImageFile::maxFileSize);

        // What libpng is handed: the file without them.
        std::vector<unsigned char> kept;
        SkinImageFile::KeepPixelChunks(bytes.data(), bytes.size(), kept);
        auto expectedTypes = ChunkTypes(clean);
        if (std::string(c.what) == "gamma 1.0 twice") // only the first is read
            expectedTypes.erase(expectedTypes.begin() + 2);
        EXPECT_EQ(expectedTypes, ChunkTypes(kept));

        const auto image = SkinImageFile::Read(folder.write("skin.png", bytes));
        ASSERT_TRUE(image.isValid());
        ASSERT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 64, 16));
        const auto reference = SkinImageFile::Decode(clean.data(), clean.size());
        ASSERT_TRUE(reference.isValid());
        for (const auto& [x, y] : {std::pair{0, 0}, {31, 15}, {32, 0}, {63, 15}})
            EXPECT_EQ(reference.getPixelAt(x, y).getARGB(), image.getPixelAt(x, y).getARGB())
                << x << "," << y;
        EXPECT_EQ(image.getPixelAt(2, 8).getARGB(), 0xFFFF0000u);
        EXPECT_EQ(image.getPixelAt(60, 8).getAlpha(), 0x80);
        EXPECT_EQ(image.getPixelAt(60, 8).getRed(), 0);
    }
}

// A file that holds nothing but what the pixels need is handed to libpng as it is, and so is one
// whose chunks run past its end (libpng refuses it).
TEST_F(SkinImages, AFileOfPixelChunksOnlyIsReadAsItIs)
{
    const Bytes sound = SkinPng{.palette = true}.with({}, {});
    Bytes cutInAChunk = SkinPng{}.with(PngChunkOf("tEXt", {'a', 0, 'b'}), {});
    cutInAChunk.resize(cutInAChunk.size() - 20); // within IDAT
    for (const auto& bytes : {sound, SkinPng{}.with({}, {})})
    {
        std::vector<unsigned char> kept;
        SkinImageFile::KeepPixelChunks(bytes.data(), bytes.size(), kept);
        EXPECT_TRUE(kept.empty());
    }
    std::vector<unsigned char> kept;
    SkinImageFile::KeepPixelChunks(cutInAChunk.data(), cutInAChunk.size(), kept);
    EXPECT_EQ(cutInAChunk.size() - 15, kept.size()); // without the text chunk, cut as it was
    EXPECT_FALSE(SkinImageFile::Decode(cutInAChunk.data(), cutInAChunk.size()).isValid());
}

namespace
{
// The peak of the process's address space, in KiB (0 when it cannot be read).
long long PeakAddressSpaceKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmPeak:", 0) == 0)
            return std::stoll(line.substr(7));
    return 0;
}

// Reads the skin image args[0] in a process of its own, whose peak address space tells what the
// decoding asked for. Exit 2 when it asked for 256 MiB or more, else 1 with an image, 0 without.
const nelvo::test::ChildRole readsACutSkin("SkinImages.ReadsACutSkin",
                                           [](const std::vector<std::string>& args)
                                           {
                                               const juce::ScopedJuceInitialiser_GUI gui;
                                               const long long before = PeakAddressSpaceKiB();
                                               const bool image = SkinImageFile::Read(args.at(0)).isValid();
                                               const long long grown = PeakAddressSpaceKiB() - before;
                                               return grown >= 256 * 1024 ? 2 : image ? 1 : 0;
                                           });
} // namespace

// A file cut short inside a chunk that is skipped, whose length claims nearly 2 GiB: libpng would
// allocate that length for a text or profile before it finds the file cut. Nothing of that size
// is asked for, wherever the chunk lies; the file is read as if it ended before that chunk (the
// pixels that lie whole before it give their image, as libpng reads nothing after them).
TEST_F(SkinImages, AChunkCutShortThatClaimsGigabytesAsksForNoSuchMemory)
{
    const Bytes keyword = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    const auto cut = [&](const char* type, std::uint32_t length)
    {
        Bytes out;
        Append32(out, length);
        out.insert(out.end(), type, type + 4);
        const Bytes text = Join({keyword, {0}, Zlib(Bytes(1000, 'a'))});
        out.insert(out.end(), text.begin(), text.end());
        return out;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* end; // of the reading process
    };
    const SkinPng png{.extra = PngChunkOf("gAMA", {0, 0, 0xB1, 0x8F})};
    const Bytes zTxt = PngChunkOf("zTXt", Join({keyword, {0}, Zlib(Bytes(100, 'a'))}));
    const Bytes profileAndTexts =
        Join({PngChunkOf("iCCP", Join({{'s', 'R', 'G', 'B', 0, 0}, Zlib(Bytes(200, 0))})), zTxt, zTxt});
    const Case cases[] = {
        {"zTXt before the pixels", Join({png.header(), cut("zTXt", 0x7FFFFFF0u)}), "exit 0"},
        {"iTXt before the pixels, then the rest",
         Join({png.header(), cut("iTXt", 0x7FFFFFFFu), png.pixels()}), "exit 0"},
        {"iCCP before the pixels", Join({png.header(), cut("iCCP", 0x70000000u)}), "exit 0"},
        {"a private chunk before the pixels", Join({png.header(), cut("prVt", 0x7FFFFFF0u)}), "exit 0"},
        {"zTXt after the pixels", Join({png.header(), png.pixels(), cut("zTXt", 0x7FFFFFF0u)}), "exit 1"},
        // The file ends before the CRC of the chunk: only its length and type lie in it.
        {"tEXt of length and type only, after a profile and texts",
         Join({png.header(), profileAndTexts, Cut(cut("tEXt", 1'660'944'628u), 8)}), "exit 0"},
        {"tEXt cut in its first bytes, after a profile and texts",
         Join({png.header(), profileAndTexts, Cut(cut("tEXt", 1'660'944'628u), 11)}), "exit 0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        nelvo::test::ChildProcess child("SkinImages.ReadsACutSkin", {folder.write("cut.png", c.bytes)});
        EXPECT_EQ(child.waitForEnd(), c.end);
    }
}

namespace
{
// A PNG of the given header whose image data is the zlib stream of rows, every byte of them zero
// (a palette of one black entry where there is one), followed by extra zero bytes inside the
// same stream.
Bytes PngOfZeroRows(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType,
                    bool interlaced, std::size_t rowBytes, std::size_t extra)
{
    Bytes header;
    Append32(header, width);
    Append32(header, height);
    header.insert(header.end(), {bitDepth, colourType, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out = Join({out, PngChunkOf("IHDR", header)});
    if (colourType == 3)
        out = Join({out, PngChunkOf("PLTE", {0, 0, 0})});
    return Join({out, PngChunkOf("IDAT", Zlib(Bytes(rowBytes + extra, 0))), PngChunkOf("IEND", {})});
}
} // namespace

// libpng inflates the image data to the end of its stream once the last row is read, and only
// warns when the stream goes on after the rows: a few megabytes of file, inflating to gigabytes
// of zeros, kept the host's GUI thread busy for a minute and still gave an image. Such a file is
// damaged: it gives no image (taking its share of the room), and nothing past its rows' bytes
// and one more is inflated. The rows' bytes are counted for every form of pixel, interlaced too:
// a stream of exactly those bytes gives its image.
TEST_F(SkinImages, ImageDataThatGoesOnAfterTheRowsIsRefused)
{
    struct Case
    {
        const char* what;
        std::uint32_t width, height;
        std::uint8_t bitDepth, colourType;
        bool interlaced;
        std::size_t rowBytes; // the filter byte and the pixels of each row, counted by hand
    };
    const Case cases[] = {
        {"1 x 1 RGBA", 1, 1, 8, 6, false, 5},
        {"13 x 7 grey of 1 bit", 13, 7, 1, 0, false, 7 * 3},
        {"9 x 9 RGB of 16 bits, interlaced", 9, 9, 16, 2, true,
         // passes of 2x2, 1x2, 3x1, 2x3, 5x2, 4x5, 9x4 pixels
         2 * 13 + 2 * 7 + 1 * 19 + 3 * 13 + 2 * 31 + 5 * 25 + 4 * 55},
        {"5 x 3 palette of 4 bits, interlaced", 5, 3, 4, 3, true,
         // passes of 1x1, 1x1, none, 1x1, 3x1, 2x2, 5x1 pixels
         2 + 2 + 2 + 3 + 2 * 2 + 4},
        {"1 x 1 grey and alpha, interlaced (one pass only)", 1, 1, 8, 4, true, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.rowBytes,
                  PngImageData::RowBytes(c.width, c.height, c.bitDepth, c.colourType, c.interlaced));
        for (const std::size_t extra : {std::size_t{0}, std::size_t{1}, std::size_t{1} << 24})
        {
            SCOPED_TRACE(extra);
            const Bytes png =
                PngOfZeroRows(c.width, c.height, c.bitDepth, c.colourType, c.interlaced, c.rowBytes, extra);
            std::int64_t decoded = -1;
            const auto image =
                SkinImageFile::Decode(png.data(), png.size(), SkinAllowance::maxPixels, nullptr, &decoded);
            EXPECT_EQ(extra == 0, image.isValid());
            EXPECT_EQ(decoded, std::int64_t{c.width} * c.height);
            if (image.isValid())
                EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, int(c.width), int(c.height)));
        }
    }
}
