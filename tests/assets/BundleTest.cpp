// The committed app bundle holds every image, sound and text that the catalogue, the sound table
// and the text table name, in the shapes the game cuts and reads them.
#include "BundleImage.h"
#include "TextTable.h"

#include <Data/SoundTable.h>
#include <Data/SpriteCatalogue.h>
#include <engine/HiResImages.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "SoundMastering.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

// Names a sound in test output by its key.
void PrintTo(const SoundTable::Entry& entry, std::ostream* out) { *out << entry.key; }

namespace {

// The build passes the source folder in as a macro; the catalogue and table paths are relative to
// it.
const std::string kBundle = SNAKE_SOURCE_DIR;

// The set drops repeats and sorts the frames, so a frame's position in it is the place the image
// must give that frame.
std::set<int> usedFrames(const SpriteCatalogue::Sheet& sheet) {
    std::set<int> used;
    for (const auto& sequence : sheet.sequences) used.insert(sequence.frames.begin(), sequence.frames.end());
    return used;
}

std::vector<std::string> sheetNames() {
    std::vector<std::string> names;
    for (const auto& sheet : SpriteCatalogue::sheets()) names.push_back(sheet.name);
    return names;
}

class SheetTest : public testing::TestWithParam<std::string> {};

TEST_P(SheetTest, ImageHoldsTheFramesSequencesShowSideBySideInReadingOrderAndNothingElse) {
    const auto* found = SpriteCatalogue::find(GetParam());
    ASSERT_NE(found, nullptr);
    const auto& sheet = *found;
    Image image;
    ASSERT_TRUE(image.load(kBundle + "/" + sheet.image)) << sheet.image;
    // A remainder would mean that the frame size and the image do not fit together, and the
    // divisions below would cut the frames wrongly.
    ASSERT_EQ(image.width % sheet.frameWidth, 0);
    ASSERT_EQ(image.height % sheet.frameHeight, 0);
    const int columns = image.width / sheet.frameWidth;
    const int rows = image.height / sheet.frameHeight;

    const auto used = usedFrames(sheet);
    for (int frame : used) {
        ASSERT_GE(frame, 1);
        ASSERT_LE(frame, sheet.frameCount);
    }
    // No row is left over at the end of the image.
    ASSERT_FALSE(used.empty());
    // Rounds up: 9 frames in 4 columns give (9 - 1) / 4 + 1 = 3 rows, and 8 frames give 2. The
    // rounding only works for one frame or more, hence the check before it.
    EXPECT_EQ(rows, (static_cast<int>(used.size()) - 1) / columns + 1) << sheet.name;
    // Places count from 0 without gaps: if frames 2, 5 and 7 were shown, they would lie at places
    // 0, 1 and 2.
    for (int frame : used) EXPECT_EQ(sheet.placeOf(frame), static_cast<int>(std::distance(used.begin(), used.find(frame))));
    for (int place = 0; place < columns * rows; ++place) {
        // With 4 columns, place 5 is column 1 of row 1, both counted from 0.
        const int x = place % columns * sheet.frameWidth;
        const int y = place / columns * sheet.frameHeight;
        // The count is held against a twentieth of the frame's area below: a frame of 100 by 100
        // needs more than 500 opaque pixels.
        const int opaque = image.opaquePixels(x, y, sheet.frameWidth, sheet.frameHeight);
        if (place < static_cast<int>(used.size())) {
            // A shown frame carries a real drawing, not a speck.
            EXPECT_GT(opaque, sheet.frameWidth * sheet.frameHeight / 20) << sheet.name << " place " << place;
        } else {
            EXPECT_EQ(opaque, 0) << sheet.name << " place " << place << " after the last frame shown";
        }
    }
}

// The sheet's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, SheetTest, testing::ValuesIn(sheetNames()),
                         [](const auto& info) { return info.param; });

TEST(Bundle, GroundTilesMeetWithoutSeams) {
    // Any two tiles may lie side by side. Every tile keeps the plain tile's border, and the plain
    // tile runs on into itself, so every pair of neighbours continues one texture.
    const auto* sheet = SpriteCatalogue::find("tile");
    ASSERT_NE(sheet, nullptr);
    Image image;
    ASSERT_TRUE(image.load(kBundle + "/" + sheet->image));
    const int columns = image.width / sheet->frameWidth;
    // Reads one channel of one pixel, with c from 0 to 3 and alpha as 3. Pixels lie row by row,
    // four bytes each. The frame number less one is used as the place, which holds while the sheet
    // shows each tile frame from 1 up.
    auto at = [&](int frame, int x, int y, int c) {
        const int fx = (frame - 1) % columns * sheet->frameWidth + x;
        const int fy = (frame - 1) / columns * sheet->frameHeight + y;
        return static_cast<int>(image.rgba[(static_cast<std::size_t>(fy) * static_cast<std::size_t>(image.width) +
                                            static_cast<std::size_t>(fx)) * 4 + static_cast<std::size_t>(c)]);
    };
    // One length serves for both directions, so the tiles are taken to be square.
    const int w = sheet->frameWidth;
    const int plain = 1;
    for (const auto& sequence : sheet->sequences) {
        const int frame = sequence.frames.front();
        for (int i = 0; i < w; ++i) {
            ASSERT_EQ(at(frame, i, 0, 3), 255) << "tile " << sequence.name << " must be opaque";
            for (int c = 0; c < 3; ++c) {
                // Pixel i of the left, right, top and bottom edge in turn. Each colour channel may
                // differ from the plain tile's by 6 of 255.
                for (const auto& [x, y] : {std::pair{0, i}, std::pair{w - 1, i}, std::pair{i, 0}, std::pair{i, w - 1}}) {
                    EXPECT_LE(std::abs(at(frame, x, y, c) - at(plain, x, y, c)), 6)
                        << "tile " << sequence.name << " border at " << x << "," << y;
                }
            }
        }
    }
    // These are neighbouring pixels of a texture, not the same pixel, so more difference is
    // allowed. Together the limits bound a joint between two tiles: 6 for one, 40 across the plain
    // tile's edge and 6 for the other, 52 at most per channel.
    for (int i = 0; i < w; ++i) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_LE(std::abs(at(plain, w - 1, i, c) - at(plain, 0, i, c)), 40) << "left/right edge, row " << i;
            EXPECT_LE(std::abs(at(plain, i, w - 1, c) - at(plain, i, 0, c)), 40) << "top/bottom edge, column " << i;
        }
    }
}

// Every image has variants drawn at two, three and four times its pixels for dense screens, beside it.
std::vector<std::string> imagePaths() {
    std::vector<std::string> paths;
    for (const auto& sheet : SpriteCatalogue::sheets()) paths.push_back(sheet.image);
    // The logo and the fail picture are not sheets, so the loop above does not reach them.
    paths.push_back(SpriteCatalogue::logoImage);
    paths.push_back(SpriteCatalogue::failImage);
    return paths;
}

// The dense variants every picture has, as the engine names and picks them: "@2x", "@3x", "@4x".
constexpr const auto& kDensities = eng::HiResImages::kDensities;

std::string densePath(const std::string& path, int density) {
    const std::size_t dot = path.rfind(".png");
    return path.substr(0, dot) + "@" + std::to_string(density) + "x.png";
}

struct Variant {
    std::string path;
    int density;
};

// Pairs every density with every picture, so each pair is a test of its own and a failure names
// the file.
std::vector<Variant> variants() {
    std::vector<Variant> all;
    for (int density : kDensities) {
        for (const std::string& path : imagePaths()) all.push_back({path, density});
    }
    return all;
}

class DenseVariantTest : public testing::TestWithParam<Variant> {};

TEST_P(DenseVariantTest, IsTheSameDrawingAtExactlyItsDensityTimesThePixels) {
    const int kDensity = GetParam().density;
    const std::string& path = GetParam().path;
    Image base, dense;
    ASSERT_TRUE(base.load(kBundle + "/" + path));
    ASSERT_TRUE(dense.load(kBundle + "/" + densePath(path, kDensity))) << densePath(path, kDensity);
    ASSERT_EQ(dense.width, base.width * kDensity);
    ASSERT_EQ(dense.height, base.height * kDensity);

    // Averaged back down to the base grid it matches the base picture: the same drawing in the
    // same place, not another one, not shifted (edges and fine lines differ a little, by design).
    // Measured over the pixels with some art, so a mostly empty sheet cannot hide a wrong frame.
    double difference = 0;
    // Counts the base pixels where either picture has art.
    long drawn = 0;
    for (int y = 0; y < base.height; ++y) {
        for (int x = 0; x < base.width; ++x) {
            double pixelDifference = 0;
            bool art = false;
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (int dy = 0; dy < kDensity; ++dy) {
                    for (int dx = 0; dx < kDensity; ++dx) {
                        // One pixel of the block that covers base pixel x, y. At density 3 the
                        // block is 3 by 3, and base column 10 covers dense columns 30 to 32.
                        const std::size_t i = (static_cast<std::size_t>(y * kDensity + dy) * static_cast<std::size_t>(dense.width) +
                                               static_cast<std::size_t>(x * kDensity + dx)) * 4;
                        // Colour is weighted by alpha, because the colour stored under a clear
                        // pixel is not seen and may differ freely. Red 200 at alpha 51 counts as
                        // 200 * 0.2 = 40, while alpha itself is summed as it is.
                        const double alpha = dense.rgba[i + 3] / 255.0;
                        sum += c == 3 ? dense.rgba[i + 3] : dense.rgba[i + static_cast<std::size_t>(c)] * alpha;
                    }
                }
                const std::size_t j = (static_cast<std::size_t>(y) * static_cast<std::size_t>(base.width) + static_cast<std::size_t>(x)) * 4;
                // The base pixel is weighted in the same way, or the two values could not be
                // compared.
                const double baseValue = c == 3 ? base.rgba[j + 3] : base.rgba[j + static_cast<std::size_t>(c)] * (base.rgba[j + 3] / 255.0);
                pixelDifference += std::abs(sum / (kDensity * kDensity) - baseValue);
                // Alpha is the last channel, so sum is its total over the block here. Faint pixels
                // count as art too.
                if (c == 3) art = sum > 0 || baseValue > 0;
            }
            if (art) {
                difference += pixelDifference;
                ++drawn;
            }
        }
    }
    // Two fully clear pictures would match without showing anything, and the mean below would
    // divide by zero.
    ASSERT_GT(drawn, 0);
    // pixelDifference adds up four channels, so the count is multiplied by 4 to give a mean per
    // channel.
    const double meanDifference = difference / (static_cast<double>(drawn) * 4);
    EXPECT_LT(meanDifference, 4.0) << "mean difference per channel, of 255";
}

// Looks at each frame by itself, since a mean over the whole picture could hide one small frame
// missing from a variant.
TEST_P(SheetTest, DenseVariantHasArtInExactlyTheFramesOfTheBaseSheet) {
    const auto* sheet = SpriteCatalogue::find(GetParam());
    ASSERT_NE(sheet, nullptr);
    Image base;
    ASSERT_TRUE(base.load(kBundle + "/" + sheet->image));
    for (int d : kDensities) {
        Image dense;
        ASSERT_TRUE(dense.load(kBundle + "/" + densePath(sheet->image, d)));
        ASSERT_EQ(dense.width, base.width * d);
        ASSERT_EQ(dense.height, base.height * d);
        const int columns = base.width / sheet->frameWidth;
        // Takes in the places after the last shown frame as well, so a variant with stray art
        // there fails too.
        const int places = columns * (base.height / sheet->frameHeight);
        for (int frame = 1; frame <= places; ++frame) {  // the places of the image, numbered from 1
            const int x = (frame - 1) % columns * sheet->frameWidth;
            const int y = (frame - 1) / columns * sheet->frameHeight;
            const bool baseArt = base.opaquePixels(x, y, sheet->frameWidth, sheet->frameHeight) > 0;
            // Position and size are scaled alike: a frame at x 64 begins at 128 in the @2x image.
            const bool denseArt = dense.opaquePixels(x * d, y * d, sheet->frameWidth * d, sheet->frameHeight * d) > 0;
            EXPECT_EQ(denseArt, baseArt) << sheet->name << " frame " << frame << " @" << d << "x";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bundle, DenseVariantTest, testing::ValuesIn(variants()), [](const auto& info) {
    std::string name = info.param.path + "@" + std::to_string(info.param.density) + "x";
    // Test names take only letters, digits and underscores, so a/b.png@2x becomes a_b_png_2x. The
    // cast matters because isalnum is undefined for negative char values.
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

TEST(Bundle, PicturesHaveTheirFixedWidths) {
    Image logo, fail;
    ASSERT_TRUE(logo.load(kBundle + "/" + SpriteCatalogue::logoImage));
    ASSERT_TRUE(fail.load(kBundle + "/" + SpriteCatalogue::failImage));
    EXPECT_EQ(logo.width, 1028);
    EXPECT_EQ(fail.width, 512);
}

// A bundle sound decoded as the game's decoder does (libsndfile through libmpg123, whose gapless
// decoding drops the encoder's delay and padding named in the file's info tag), as float samples of
// its first channel.
struct Decoded {
    std::vector<float> samples;
    long rate = 0;
    // Stays false unless the file was read to its end without an error. Tests check it before
    // dividing by rate, which is 0 when the file did not open.
    bool complete = false;
};

Decoded decode(const std::string& path) {
    Decoded out;
    SF_INFO info{};
    // Closes the file on each return; a null handle from a failed open is not passed to sf_close.
    std::unique_ptr<SNDFILE, decltype(&sf_close)> file(sf_open(path.c_str(), SFM_READ, &info), &sf_close);
    if (!file || info.channels < 1) return out;
    out.rate = info.samplerate;
    constexpr sf_count_t kFrames = 4096;
    // Samples are interleaved, so the buffer needs room for frames times channels.
    std::vector<float> frames(static_cast<std::size_t>(kFrames * info.channels));
    for (sf_count_t read; (read = sf_readf_float(file.get(), frames.data(), kFrames)) > 0;) {
        // Keeps the first channel: in stereo, frame 3 begins at index 6.
        for (sf_count_t i = 0; i < read; ++i) out.samples.push_back(frames[static_cast<std::size_t>(i * info.channels)]);
    }
    // The loop stops when a read gives no frames, at the end of the file or on a decoding error;
    // sf_error tells the two apart.
    out.complete = sf_error(file.get()) == SF_ERR_NO_ERROR;
    return out;
}

class SoundFile : public testing::TestWithParam<SoundTable::Entry> {};

TEST_P(SoundFile, DecodesCleanAndShort) {
    const auto& entry = GetParam();
    const Decoded sound = decode(kBundle + "/" + entry.path());
    ASSERT_TRUE(sound.complete);
    // samples holds one channel, so 22050 of them at 44100 per second are 0.5 seconds.
    const double seconds = static_cast<double>(sound.samples.size()) / static_cast<double>(sound.rate);
    EXPECT_GT(seconds, 0.03);
    EXPECT_LT(seconds, SoundMastering::kindOf(entry.key) == SoundMastering::Kind::jingle ? 2.5 : 1.0);
    float peak = 0;
    for (float s : sound.samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f) << "too quiet";
    // An effect alone passes the game's master limiter untouched only when it stays under its ceiling,
    // -1.2 dB of full scale.
    EXPECT_LE(20 * std::log10(peak), -1.2) << "would be limited even when heard alone";
}

// Every sound as loud as the others of its kind, heard at once, and ending without a click.
TEST_P(SoundFile, IsMasteredToItsKind) {
    const auto& entry = GetParam();
    const Decoded sound = decode(kBundle + "/" + entry.path());
    ASSERT_TRUE(sound.complete);
    ASSERT_FALSE(sound.samples.empty());
    const double target = SoundMastering::target(SoundMastering::kindOf(entry.key));
    // The tolerance is 1.5 either way, so two sounds of a kind may lie up to 3 apart.
    EXPECT_NEAR(SoundMastering::loudness(sound.samples, static_cast<int>(sound.rate)), target, 1.5);

    constexpr float kAudible = 0.01f;  // -40 dB of full scale
    // If nothing reaches the threshold, first is the end and the whole length counts as silence.
    const auto first = std::find_if(sound.samples.begin(), sound.samples.end(),
                                    [](float s) { return std::abs(s) >= kAudible; });
    // At 44100 samples per second, 220 quiet samples are 4.99 ms and pass, while 221 are 5.01 ms
    // and fail.
    const double startMs = 1000.0 * static_cast<double>(first - sound.samples.begin()) / static_cast<double>(sound.rate);
    EXPECT_LE(startMs, 5.0) << "silence before the sound";

    // A 200th of a second: 220 samples at a rate of 44100.
    const auto last5ms = static_cast<std::ptrdiff_t>(sound.rate / 200);
    float tail = 0;
    // Taking the smaller length keeps the start from lying before the first sample of a very short
    // sound.
    for (auto it = sound.samples.end() - std::min<std::ptrdiff_t>(last5ms, std::ssize(sound.samples));
         it != sound.samples.end(); ++it) {
        tail = std::max(tail, std::abs(*it));
    }
    EXPECT_LT(tail, kAudible) << "the sound is cut off rather than faded out";
}

INSTANTIATE_TEST_SUITE_P(Bundle, SoundFile, testing::ValuesIn(SoundTable::entries()),
                         [](const auto& info) { return info.param.key; });

TEST(Bundle, SoundTableLoadsGamesThenUIsThenGameUIsWithUniqueKeys) {
    const std::vector<std::string> order{"Games", "UIs", "GameUIs"};
    std::set<std::string> keys;
    std::size_t lastFolder = 0;
    for (const auto& entry : SoundTable::entries()) {
        // The folder's index in order. An unknown folder gives 3, which the next check refuses.
        const auto folder = static_cast<std::size_t>(std::find(order.begin(), order.end(), entry.folder) - order.begin());
        ASSERT_LT(folder, order.size()) << entry.folder;
        // The index may repeat or grow but not drop, so once a UIs sound is listed no Games sound
        // may follow.
        EXPECT_GE(folder, lastFolder) << entry.key << " is out of loading order";
        lastFolder = folder;
        EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
    }
    // Adding or removing a sound means changing this number.
    EXPECT_EQ(keys.size(), 15u);
}

// Binary mode leaves the carriage returns in place for the check on line ends. A missing file
// reads as empty, which the caller refuses.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Bundle, TextTableHoldsEveryKeyInBothLanguages) {
    const std::string contents = readFile(kBundle + "/Res/script-1.csv");
    ASSERT_FALSE(contents.empty());
    const TextTable table = TextTable::parse(contents, ';');
    ASSERT_EQ(table.error(), "");
    ASSERT_EQ(table.columns().size(), 3u);
    EXPECT_EQ(table.columns()[1], "EN");
    EXPECT_EQ(table.columns()[2], "KO");
    for (const std::string key : {"pausetext", "pausebefore", "pauseafter", "consenttext", "coinError", "storageNotice"}) {
        // Checked before the lookups below, as at throws for a key that is not there.
        ASSERT_EQ(table.rows().count(key), 1u) << key;
        for (const std::string lang : {"EN", "KO"}) {
            const auto& text = table.rows().at(key).at(lang);
            EXPECT_FALSE(text.empty()) << key << " " << lang;
            EXPECT_EQ(text.find('\r'), std::string::npos) << key << " " << lang;
        }
    }
    // Every line ends CR LF, so the text reads alike whichever line end the reader splits on.
    std::size_t lines = 0;
    // Counts line feeds, so the last text has to end in one to be counted.
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (contents[i] == '\n') {
            ++lines;
            EXPECT_TRUE(i > 0 && contents[i - 1] == '\r') << "line " << lines;
        }
    }
    EXPECT_EQ(lines, 7u);  // the header and six texts
}

TEST(TextTableRules, CommasStayInsideATextAndTheLastFieldLosesItsCarriageReturn) {
    const TextTable table = TextTable::parse("key;EN;KO\r\nhello;One, two, three;하나, 둘\r\n", ';');
    ASSERT_EQ(table.error(), "");
    EXPECT_EQ(table.rows().at("hello").at("EN"), "One, two, three");
    EXPECT_EQ(table.rows().at("hello").at("KO"), "하나, 둘");
}

TEST(TextTableRules, EmptyFieldsVanishSoAMissingTextIsARowTooShort) {
    // Dropping the empty fields leaves x, a and b, which fill key, EN and KO in that order.
    const TextTable table = TextTable::parse("key;EN;KO\n;x;;a;;;b;\n", ';');
    ASSERT_EQ(table.error(), "");
    EXPECT_EQ(table.rows().at("x").at("KO"), "b");
    // Only hello and Hi remain, two fields for three columns. The error keeps Hi from being taken
    // silently as the EN text.
    EXPECT_NE(TextTable::parse("key;EN;KO\nhello;;Hi\n", ';').error(), "");
    // The last field is just a carriage return, which leaves it empty once stripped, so this row
    // is too short as well.
    EXPECT_NE(TextTable::parse("key;EN;KO\nhello;Hi;\r\n", ';').error(), "");
}

} // namespace
