/*
 * Renders each sprite sheet, the logo and the fail picture again at each density and saves them
 * under suffixed names. A list of jobs is built first, pairing a path with a drawing function, and
 * then one thread per job draws, encodes and writes its file. The threads share just the read-only
 * inputs and a success flag.
 */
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

std::string HiResWriter::variantPath(const std::string& path, int density) {
    const fs::path p(path);
    return (p.parent_path() / (p.stem().string() + "@" + std::to_string(density) + "x" + p.extension().string()))
        .generic_string();
}

bool HiResWriter::write(const std::string& outDir) const {
    struct Job {
        std::string path;
        std::function<Canvas()> draw;
    };
    const SheetPainter painter(font_);
    std::vector<Job> jobs;
    for (const int density : kDensities) {
        for (const auto& sheet : SpriteCatalogue::sheets()) {
            // density is copied because the loop variable is gone by the time the job runs;
            // painter and sheet are held by reference and must outlive the threads.
            jobs.push_back({variantPath(sheet.image, density),
                            [&painter, &sheet, density] { return painter.sheetImage(sheet, density); }});
        }
        jobs.push_back({variantPath(SpriteCatalogue::logoImage, density),
                        [this, density] { return PictureArt::logo(font_, density); }});
        jobs.push_back({variantPath(SpriteCatalogue::failImage, density), [density] { return PictureArt::fail(density); }});
    }

    // Four and sixteen times the pixels of the base files: each image is drawn and packed on its own thread.
    // Every file depends only on its own drawing, so the bytes do not depend on the order.
    std::atomic<bool> ok = true;
    {
        // The jthreads join when this block closes, so ok is final when returned. The workers
        // refer to elements of jobs, so the list must not change once they start.
        std::vector<std::jthread> workers;
        for (const Job& job : jobs) {
            workers.emplace_back([&outDir, &job, &ok] {
                const fs::path path = fs::path(outDir) / job.path;
                fs::create_directories(path.parent_path());
                const Canvas canvas = job.draw();
                if (!PngFile::write(path.string(), canvas.width(), canvas.height(), canvas.rgba8())) {
                    std::cerr << "assetgen: cannot write " << path << "\n";
                    // The flag only goes from true to false, so one failure is remembered while
                    // the other files are still written.
                    ok = false;
                }
            });
        }
    }
    return ok;
}
