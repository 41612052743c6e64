#include "PicturePreparation.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "DataFolderIndex.h"
#include "JpegFile.h"
#include "Picture.h"
#include "PictureFile.h"
#include "PictureScaling.h"
#include "RenditionCache.h"
#include "WebpFile.h"
#include "WorkerServices.h"
#include "catalog/CatalogRules.h"
#include "catalog/ContentHash.h"
#include "catalog/FileHelpers.h"
#include "catalog/MXCatalog.h"

namespace {

bool has(const std::string& letters, char letter) {
    return letters.find(letter) != std::string::npos;
}

}  // namespace

PicturePreparation::PicturePreparation(const MXCatalog& catalog, const DataFolderIndex& data,
                                       WorkerServices& worker)
    : catalog_(catalog),
      dataFolder_(catalog.CatalogFolder + "/data"),
      outputFolder_(catalog.CatalogFolder + "/output"),
      data_(data),
      worker_(worker) {}

PicturePreparation::Plan PicturePreparation::planFor(Kind kind, const TemplateSettings& s) {
    const bool items = kind == Kind::Items;
    const std::string& skip = items ? s.itemSkip : s.categorySkip;
    const std::string& twice = items ? s.itemDouble : s.categoryDouble;
    const std::string& webp = items ? s.itemWebp : s.categoryWebp;
    Plan plan;
    plan.letter = items ? 'i' : 'c';
    plan.box = items ? s.itemBox : s.categoryBox;
    plan.iconBox = items ? s.itemIconBox : s.categoryIconBox;
    plan.regular = !has(skip, 'r');
    plan.icon = !has(skip, 'i');
    plan.doubleRegular = plan.regular && has(twice, 'r');
    plan.doubleIcon = plan.icon && has(twice, 'i');
    plan.webpRegular = plan.regular && has(webp, 'r');
    plan.webpIcon = plan.icon && has(webp, 'i');
    return plan;
}

std::map<std::string, PreparedPictureSizes> PicturePreparation::measurePictures(
    Kind kind, const TemplateSettings& settings) {
    const Plan plan = planFor(kind, settings);
    std::map<std::string, PreparedPictureSizes> sizes;
    auto visit = [&](const auto& records) {
        for (const auto& [id, record] : records) {
            if (!worker_.isRunning()) return;
            const std::string source = plan.letter + id + ".jpg";
            if (!data_.has(source)) continue;
            PreparedPictureSizes& written = sizes[id];
            PictureSize full;
            if (!readPictureSize(dataFolder_ + "/" + source, full)) continue;
            if (plan.regular)
                written.regular =
                    writtenSize(full.width, full.height, plan.box.first, plan.box.second);
            if (plan.icon)
                written.icon =
                    writtenSize(full.width, full.height, plan.iconBox.first, plan.iconBox.second);
        }
    };
    if (kind == Kind::Categories)
        visit(catalog_.Categories);
    else
        visit(catalog_.Items);
    return sizes;
}

namespace {

// One file a picture becomes: its size, its name without extension, and the formats.
struct Target {
    PictureSize size;
    std::string stem;
    bool webp;
};

}  // namespace

// What became of one record's pictures, handed from the thread that made them to the run.
struct PicturePreparation::Outcome {
    std::vector<std::string> lines;  // "Skipped Picture: …" lines, in order
    std::string failure;             // a file that could not be written fails the run
    int made = 0, cached = 0;  // pictures made anew (or passed over), and taken from the cache
    bool done = false;
};

std::vector<PicturePreparation::Job> PicturePreparation::planPictures(Kind kind) const {
    std::vector<Job> jobs;
    auto add = [&](const std::string& picture) {
        if (data_.has(picture + ".jpg")) jobs.back().pictures.push_back(picture);
    };
    if (kind == Kind::Categories) {
        for (const auto& [id, category] : catalog_.Categories) {
            jobs.push_back({category.Name, {}});
            add("c" + id);
        }
        return jobs;
    }
    for (const auto& [id, item] : catalog_.Items) {
        jobs.push_back({item.Name, {}});
        for (size_t n = 1; n <= 1 + item.PictureAlts.size(); ++n) {
            const std::string file = ItemPictureName(id, static_cast<int>(n));
            add(file.substr(0, file.size() - 4));
        }
    }
    return jobs;
}

namespace {

template <typename Plan>
std::vector<Target> targetsOf(const Plan& plan, const std::string& name, int width, int height) {
    std::vector<Target> list;
    if (plan.regular)
        list.push_back({writtenSize(width, height, plan.box.first, plan.box.second), "r" + name,
                        plan.webpRegular});
    if (plan.doubleRegular)
        list.push_back({doubleSize(width, height, plan.box.first, plan.box.second),
                        "r" + name + "-2x", plan.webpRegular});
    if (plan.icon)
        list.push_back({writtenSize(width, height, plan.iconBox.first, plan.iconBox.second),
                        "_" + name, plan.webpIcon});
    if (plan.doubleIcon)
        list.push_back({doubleSize(width, height, plan.iconBox.first, plan.iconBox.second),
                        "_" + name + "-2x", plan.webpIcon});
    return list;
}

// The decoders and the encoders hold a picture each; beyond this many at once more threads
// would only add memory.
constexpr int kPicturesDecodedAtOnce = 4;

// While pictures are made, memory freed by one picture is kept for the next. Left to itself the
// allocator hands every decoded picture back to the system and the next one faults its pages in
// again, zeroed: that was a third of the work, and the page faults of several threads wait on
// each other. Each thread's pool keeps at most kKeptFree bytes, and all is handed back after.
class FreedMemoryKept {
public:
    FreedMemoryKept() {
        mallopt(M_MMAP_THRESHOLD, kKeptFree);
        mallopt(M_TOP_PAD, kKeptFree);
    }
    ~FreedMemoryKept() {
        mallopt(M_TOP_PAD, kDefault);
        mallopt(M_MMAP_THRESHOLD, kDefault);
        malloc_trim(0);
    }
    FreedMemoryKept(const FreedMemoryKept&) = delete;
    FreedMemoryKept& operator=(const FreedMemoryKept&) = delete;

private:
    static constexpr int kKeptFree = 32 << 20;  // the most glibc takes as a threshold
    static constexpr int kDefault = 128 << 10;  // glibc's starting values of both
};

}  // namespace

std::vector<std::string> PicturePreparation::outputNames(Kind kind,
                                                         const TemplateSettings& settings,
                                                         const std::string& picture) {
    std::vector<std::string> names;
    const Plan plan = planFor(kind, settings);
    for (const Target& t : targetsOf(plan, picture, 1, 1)) {
        names.push_back(t.stem + ".jpg");
        if (t.webp) names.push_back(t.stem + ".webp");
    }
    return names;
}

void PicturePreparation::preparePictures(Kind kind, const TemplateSettings& settings,
                                         RenditionCache& cache, int jobs) {
    const Plan plan = planFor(kind, settings);
    const std::vector<Job> list = planPictures(kind);
    std::vector<Outcome> outcomes(list.size());
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::counting_semaphore<kPicturesDecodedAtOnce> decoding(
        std::clamp(jobs, 1, kPicturesDecodedAtOnce));
    const std::atomic<bool>& running = worker_.runningFlag();

    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < list.size();) {
            Outcome outcome;
            for (const std::string& picture : list[i].pictures) {
                if (stop.load() || !running.load() || !outcome.failure.empty()) break;
                decoding.acquire();
                prepareOne(plan, picture, cache, outcome);
                decoding.release();
            }
            std::lock_guard<std::mutex> lock(mutex);
            outcomes[i] = std::move(outcome);
            outcomes[i].done = true;
            changed.notify_all();
        }
    };
    const FreedMemoryKept kept;
    // More threads than pictures decoded at once would only wait, each with a memory pool.
    std::vector<std::thread> pool;
    const size_t threads =
        std::min<size_t>(std::clamp(jobs, 1, kPicturesDecodedAtOnce), list.size());
    for (size_t n = 0; n < threads; ++n) pool.emplace_back(work);

    for (size_t i = 0; i < list.size(); ++i) {
        if (!worker_.isRunning()) break;
        worker_.reportProgress("Working on Image: " + list[i].recordName);
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return outcomes[i].done; });
        const Outcome outcome = std::move(outcomes[i]);
        lock.unlock();
        for (const std::string& line : outcome.lines) worker_.reportStatus(line);
        worker_.countPictures(outcome.made, outcome.cached);
        if (!outcome.failure.empty()) {
            worker_.fail(outcome.failure);
            break;
        }
    }
    stop.store(true);
    for (std::thread& thread : pool) thread.join();
}

void PicturePreparation::prepareOne(const Plan& plan, const std::string& name,
                                    RenditionCache& cache, Outcome& outcome) {
    if (!(plan.regular || plan.icon)) return;
    // The index holds only names found in the data folder, so an ID that would lead elsewhere
    // never matches. The file is read once: what is decoded is what its hash names, even when
    // the file changes meanwhile.
    const std::string source = name + ".jpg";
    const std::string path = dataFolder_ + "/" + source;
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        outcome.lines.push_back("Skipped Picture: " + source + " (cannot read " + path + ")");
        ++outcome.made;  // done with, for the counts
        return;
    }
    const Rgb background = pageBackground(catalog_);
    // Everything the bytes of a rendition depend on, but the picture itself.
    const std::string recipe =
        std::string("box ") + std::to_string(plan.box.first) + "x" +
        std::to_string(plan.box.second) + " icon " + std::to_string(plan.iconBox.first) + "x" +
        std::to_string(plan.iconBox.second) + " made " + std::to_string(plan.regular) +
        std::to_string(plan.icon) + std::to_string(plan.doubleRegular) +
        std::to_string(plan.doubleIcon) + " background " + std::to_string(background.red) + "," +
        std::to_string(background.green) + "," + std::to_string(background.blue) + " scaling 1\n";
    const std::string sourceHash = cache.usable() ? Sha256Hex(bytes) : std::string();
    // The roles do not depend on the picture's size, so the files can be looked up before
    // it is decoded.
    struct File {
        std::string name, key, bytes;
        size_t target;
        bool webp, found = false;
    };
    const std::vector<Target> roles = targetsOf(plan, name, 1, 1);
    std::vector<File> files;
    for (size_t t = 0; t < roles.size(); ++t) {
        for (bool webp : {false, true}) {
            if (webp && !roles[t].webp) continue;
            File file{roles[t].stem + (webp ? ".webp" : ".jpg"), "", "", t, webp};
            if (cache.usable()) {
                file.key = RenditionCache::keyOf(
                    sourceHash,
                    recipe + roles[t].stem.substr(0, 1) +
                        (roles[t].stem.size() > 3 &&
                                 roles[t].stem.compare(roles[t].stem.size() - 3, 3, "-2x") == 0
                             ? " double "
                             : " single ") +
                        (webp ? webpEncoderVersion() : jpegEncoderVersion()));
                file.found = cache.find(file.key, file.bytes);
            }
            files.push_back(std::move(file));
        }
    }
    const bool allFound =
        std::all_of(files.begin(), files.end(), [](const File& f) { return f.found; });
    if (!allFound) {
        // A JPEG may be decoded at a fraction of its size, as long as it stays at least twice
        // as large as the largest picture made from it.
        auto decodeLimit = [&](int width, int height) {
            PictureSize least;
            for (const Target& t : targetsOf(plan, name, width, height)) {
                least.width = std::max(least.width, 2 * t.size.width);
                least.height = std::max(least.height, 2 * t.size.height);
            }
            return least;
        };
        Picture picture;
        PictureSize full;
        std::string error;
        if (!readPictureBytes(bytes, picture, full, &error, decodeLimit, background) ||
            full.height == 0) {
            outcome.lines.push_back("Skipped Picture: " + source + " (" + error + ")");
            ++outcome.made;  // done with, for the counts
            return;
        }
        bytes.clear();
        bytes.shrink_to_fit();
        const std::vector<Target> targets = targetsOf(plan, name, full.width, full.height);
        size_t scaledFor = targets.size();
        Picture scaled;
        for (File& file : files) {
            if (file.found) continue;
            if (scaledFor != file.target) {
                scaled = stretchPicture(picture, targets[file.target].size);
                scaledFor = file.target;
            }
            const bool encoded = file.webp ? encodeWebp(scaled, file.bytes, &error)
                                           : encodeJpeg(scaled, file.bytes, &error);
            if (!encoded) {
                outcome.failure = "cannot write " + file.name + ": " + error;
                return;
            }
            if (cache.usable()) cache.keep(file.key, file.bytes);
        }
        ++outcome.made;
    } else {
        ++outcome.cached;
    }
    for (File& file : files) {
        std::string error;
        if (!writePictureFile(outputFolder_ + "/" + file.name, file.bytes, &error)) {
            outcome.failure = "cannot write " + file.name + ": " + error;
            return;
        }
    }
}
