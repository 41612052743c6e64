#pragma once

#include <map>
#include <string>

#include "GenerationState.h"
#include "TemplateSettings.h"

class DataFolderIndex;
class MXCatalog;
class WorkerServices;

// Makes the regular-size pictures ("r" + c or i + ID + ".jpg") and icons ("_" + c or i + ID +
// ".jpg") of every category or item that has a picture in the data folder, each fitted into its
// box and written as JPEG through the worker's host. On request each also gets a double-size
// rendition (name + "-2x.jpg") and WebP twins of the JPEGs (".webp"). An item's extra pictures
// get the same, named after their files ("ri12-2.jpg", "_i12-2.jpg").
class PicturePreparation {
public:
    enum class Kind { Categories, Items };

    PicturePreparation(const MXCatalog& catalog, const DataFolderIndex& data,
                       WorkerServices& worker);

    // The sizes every picture of the kind will be written at, by record ID, read from the
    // pictures' headers.
    std::map<std::string, PreparedPictureSizes> measurePictures(Kind kind,
                                                                const TemplateSettings& settings);
    void preparePictures(Kind kind, const TemplateSettings& settings);

private:
    // What the settings ask for one kind of record.
    struct Plan {
        char letter;
        PictureBox box, iconBox;
        bool regular, icon;              // not skipped
        bool doubleRegular, doubleIcon;  // also at twice the size
        bool webpRegular, webpIcon;      // also as WebP
    };
    static Plan planFor(Kind kind, const TemplateSettings& settings);
    // `name`: the data file's name without ".jpg".
    void prepareOne(const Plan& plan, const std::string& name);

    const MXCatalog& catalog_;
    std::string dataFolder_, outputFolder_;
    const DataFolderIndex& data_;
    WorkerServices& worker_;
};
