/*
 * Runs the asset generators one after another and stores what they make under a single output
 * directory, creating folders as it goes. Pictures and icons share writePng, sounds are
 * synthesised and encoded through an intermediate WAV, and the text table is streamed straight to
 * disk. The steps are chained with &&, so the first failure ends the run and leaves the files
 * already written in place.
 */
#include "BundleWriter.h"

#include "HiResWriter.h"
#include "IconArt.h"
#include "Mp3Encoder.h"
#include "PictureArt.h"
#include "ScriptText.h"
#include "SheetPainter.h"
#include "SoundArt.h"
#include "WavFile.h"
#include "WebIconArt.h"

#include <Data/SoundTable.h>
#include <Data/SpriteCatalogue.h>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {
bool writePng(const Canvas& canvas, const fs::path& path) {
    fs::create_directories(path.parent_path());
    if (!canvas.writePng(path.string())) {
        std::cerr << "assetgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}
} // namespace

bool BundleWriter::writeImages(const std::string& outDir) const {
    const SheetPainter painter(font_);
    for (const auto& sheet : SpriteCatalogue::sheets()) {
        if (!writePng(painter.sheetImage(sheet), fs::path(outDir) / sheet.image)) {
            return false;
        }
    }
    return writePng(PictureArt::logo(font_), fs::path(outDir) / SpriteCatalogue::logoImage) &&
           writePng(PictureArt::fail(), fs::path(outDir) / SpriteCatalogue::failImage);
}

bool BundleWriter::writeSounds(const std::string& outDir) const {
    for (const auto& entry : SoundTable::entries()) {
        const fs::path mp3 = fs::path(outDir) / entry.path();
        fs::create_directories(mp3.parent_path());
        // The WAV takes the name of its MP3, so a/b.mp3 goes through a/b.wav; a file already at
        // that name would be overwritten and then deleted.
        fs::path wav = mp3;
        wav.replace_extension(".wav");
        const Sound sound = SoundArt::make(entry.key);
        if (!WavFile::write(wav.string(), sound.samples(), Sound::kRate)) {
            std::cerr << "assetgen: cannot write " << wav << "\n";
            return false;
        }
        const bool encoded = Mp3Encoder::encode(wav.string(), mp3.string());
        // Deleted before the result is examined, so that a failed encode leaves no WAV in the
        // bundle either.
        fs::remove(wav);
        if (!encoded) {
            std::cerr << "assetgen: lame failed on " << entry.key << " (is the lame package installed?)\n";
            return false;
        }
    }
    return true;
}

bool BundleWriter::writeTexts(const std::string& outDir) const {
    const fs::path path = fs::path(outDir) / "Res" / "script-1.csv";
    fs::create_directories(path.parent_path());
    // Binary mode keeps the line endings exactly as csv() gives them; text mode on Windows would
    // turn each \n into \r\n.
    std::ofstream out(path, std::ios::binary);
    out << ScriptText::csv();
    // A failed open shows up here too, because writing to an unopened stream keeps it in the
    // failed state.
    if (!out) {
        std::cerr << "assetgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}

bool BundleWriter::writeIcons(const std::string& outDir) const {
    for (int size : IconArt::kSizes) {
        const auto name = "icon-" + std::to_string(size) + ".png";
        if (!writePng(IconArt::icon(size), fs::path(outDir) / "packaging" / "icons" / name)) {
            return false;
        }
    }
    return true;
}

bool BundleWriter::write(const std::string& outDir) const {
    return writeImages(outDir) && HiResWriter(font_).write(outDir) && writeSounds(outDir) && writeTexts(outDir) &&
           writeIcons(outDir) && WebIconArt::write(outDir);
}
