#include "HiResWriter.h"

#include "PictureArt.h"
#include "PngFile.h"
#include "SheetPainter.h"

#include <Data/SpriteCatalogue.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

std::string HiResWriter::variantPath(const std::string& path) {
    const fs::path p(path);
    return (p.parent_path() / (p.stem().string() + "@" + std::to_string(kDensity) + "x" + p.extension().string()))
        .generic_string();
}

bool HiResWriter::write(const std::string& outDir) const {
    struct Job {
        std::string path;
        std::function<Canvas()> draw;
    };
    const SheetPainter painter(font_);
    std::vector<Job> jobs;
    for (const auto& sheet : SpriteCatalogue::sheets()) {
        jobs.push_back({sheet.image, [&painter, &sheet] { return painter.sheetImage(sheet, kDensity); }});
    }
    jobs.push_back({SpriteCatalogue::logoImage, [this] { return PictureArt::logo(font_, kDensity); }});
    jobs.push_back({SpriteCatalogue::failImage, [] { return PictureArt::fail(kDensity); }});

    // Sixteen times the pixels of the base files: each image is drawn and packed on its own thread.
    // Every file depends only on its own drawing, so the bytes do not depend on the order.
    std::atomic<bool> ok = true;
    {
        std::vector<std::jthread> workers;
        for (const Job& job : jobs) {
            workers.emplace_back([&outDir, &job, &ok] {
                const fs::path path = fs::path(outDir) / variantPath(job.path);
                fs::create_directories(path.parent_path());
                const Canvas canvas = job.draw();
                if (!PngFile::write(path.string(), canvas.width(), canvas.height(), canvas.rgba8())) {
                    std::cerr << "assetgen: cannot write " << path << "\n";
                    ok = false;
                }
            });
        }
    }
    return ok;
}
