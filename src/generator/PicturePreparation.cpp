#include "PicturePreparation.h"

#include <algorithm>
#include <vector>

#include "DataFolderIndex.h"
#include "Picture.h"
#include "PictureFile.h"
#include "PictureScaling.h"
#include "WorkerServices.h"
#include "catalog/CatalogRules.h"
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

void PicturePreparation::preparePictures(Kind kind, const TemplateSettings& settings) {
    const Plan plan = planFor(kind, settings);
    if (kind == Kind::Categories) {
        for (const auto& [id, category] : catalog_.Categories) {
            if (!worker_.isRunning()) return;
            worker_.reportStatus("Working on Image: " + category.Name);
            prepareOne(plan, plan.letter + id);
        }
        return;
    }
    for (const auto& [id, item] : catalog_.Items) {
        if (!worker_.isRunning()) return;
        worker_.reportStatus("Working on Image: " + item.Name);
        for (size_t n = 1; n <= 1 + item.PictureAlts.size(); ++n) {
            const std::string file = ItemPictureName(id, static_cast<int>(n));
            prepareOne(plan, file.substr(0, file.size() - 4));
        }
    }
}

void PicturePreparation::prepareOne(const Plan& plan, const std::string& name) {
    // The index holds only names found in the data folder, so an ID that would lead elsewhere
    // never matches.
    const std::string source = name + ".jpg";
    if (!data_.has(source) || !(plan.regular || plan.icon)) return;
    // The sizes to write, each with its file name stem and whether a WebP twin goes beside it.
    struct Target {
        PictureSize size;
        std::string stem;
        bool webp;
    };
    auto targets = [&](int width, int height) {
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
    };
    // A JPEG may be decoded at a fraction of its size, as long as it stays at least twice as
    // large as the largest picture made from it.
    auto decodeLimit = [&](int width, int height) {
        PictureSize least;
        for (const Target& t : targets(width, height)) {
            least.width = std::max(least.width, 2 * t.size.width);
            least.height = std::max(least.height, 2 * t.size.height);
        }
        return least;
    };
    Picture picture;
    PictureSize full;
    std::string error;
    if (!readPicture(dataFolder_ + "/" + source, picture, full, &error, decodeLimit,
                     pageBackground(catalog_)) ||
        full.height == 0) {
        worker_.reportStatus("Skipped Picture: " + source + " (" + error + ")");
        return;
    }
    for (const Target& t : targets(full.width, full.height)) {
        const Picture scaled = stretchPicture(picture, t.size);
        for (const char* extension : {".jpg", ".webp"}) {
            if (extension[1] == 'w' && !t.webp) continue;
            if (!worker_.isRunning()) return;
            const std::string name = t.stem + extension;
            // The scaled picture always has a writable size, so a failure is the disk's.
            if (!worker_.handOverPicture(scaled, outputFolder_ + "/" + name, &error))
                return worker_.fail("cannot write " + name + ": " + error);
        }
    }
}
