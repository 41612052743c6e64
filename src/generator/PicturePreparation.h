#pragma once

#include <map>
#include <string>
#include <vector>

#include "GenerationState.h"
#include "TemplateSettings.h"

class DataFolderIndex;
class MXCatalog;
class RenditionCache;
class WorkerServices;

// Makes the regular-size pictures ("r" + c or i + ID + ".jpg") and icons ("_" + c or i + ID +
// ".jpg") of every category or item that has a picture in the data folder, each fitted into its
// box and written as JPEG. On request each also gets a double-size rendition (name + "-2x.jpg")
// and WebP twins of the JPEGs (".webp"). An item's extra pictures get the same, named after
// their files ("ri12-2.jpg", "_i12-2.jpg").
//
// Pictures are made by a pool of `jobs` threads, a few decoded at a time whatever their number,
// and taken from the cache when an earlier run made them from the same bytes and settings. The
// status lines come in the records' order whatever thread made a picture.
class PicturePreparation {
public:
    enum class Kind { Categories, Items };
    // One record's pictures: the line that names it and its pictures in the data folder (names
    // without ".jpg").
    struct Job {
        std::string recordName;
        std::vector<std::string> pictures;
    };

    PicturePreparation(const MXCatalog& catalog, const DataFolderIndex& data,
                       WorkerServices& worker);

    // The sizes every picture of the kind will be written at, by record ID, read from the
    // pictures' headers.
    std::map<std::string, PreparedPictureSizes> measurePictures(Kind kind,
                                                                const TemplateSettings& settings);
    // Every record of the kind in order, with the pictures the data folder holds for it.
    std::vector<Job> planPictures(Kind kind) const;
    // The files one picture becomes under the settings, in the order they are written.
    static std::vector<std::string> outputNames(Kind kind, const TemplateSettings& settings,
                                                const std::string& picture);
    void preparePictures(Kind kind, const TemplateSettings& settings, RenditionCache& cache,
                         int jobs);

private:
    // What the settings ask for one kind of record.
    struct Plan {
        char letter;
        PictureBox box, iconBox;
        bool regular, icon;              // not skipped
        bool doubleRegular, doubleIcon;  // also at twice the size
        bool webpRegular, webpIcon;      // also as WebP
    };
    struct Outcome;
    static Plan planFor(Kind kind, const TemplateSettings& settings);
    // `name`: the data file's name without ".jpg".
    void prepareOne(const Plan& plan, const std::string& name, RenditionCache& cache,
                    Outcome& outcome);

    const MXCatalog& catalog_;
    std::string dataFolder_, outputFolder_;
    const DataFolderIndex& data_;
    WorkerServices& worker_;
};
