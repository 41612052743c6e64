#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog/CsvTable.h"
#include "catalog/ItemSpreadsheet.h"
#include "catalog/MXCatalog.h"
#include "catalog/ShopExport.h"
#include "vendorlink/HttpClient.h"

// Items from our own spreadsheet or another shop's product export into an open catalog, the one
// pipeline of `marlix import` and the editor's File > Import Items: read and check all or
// nothing, apply, then fetch the pictures named by address.

// What an import tells while it works, and whether it may go on.
class ImportProgress {
public:
    enum class Step { CheckingPictures, ConvertingPictures, FetchingPictures };

    virtual ~ImportProgress() = default;
    // One more picture of `step`: `done` so far of `total` (0: not known ahead); `what` is the
    // picture's file or address.
    virtual void Reached(Step step, size_t done, size_t total, const std::string& what) = 0;
    // Asked between pictures and while one arrives. False stops: before the import is applied
    // nothing changes; while pictures are fetched the rest are left.
    virtual bool KeepGoing() { return true; }
};

struct ImportOptions {
    std::optional<ShopFormat> format;  // none: told by the header row (DetectShopFormat)
    std::string picturesFrom;          // the folder picture cells may name files in; empty: the
                                       // spreadsheet's own
    bool fetchPictures = true;
    HttpLimits pictureLimits = kPictureLimits;
    // Whether picture addresses may lead into this computer or the local network.
    bool localPictures = false;
};

// Fetches the picture at an http or https address into `bytes` through the HttpClient with
// PicturePolicy. Fails with the reason when the address is refused, the server cannot be
// reached, answers with anything but success, stays silent or passes the deadline, sends more
// than the size limit, or `keepGoing` answers false.
bool FetchPicture(const std::string& url, std::string& bytes, const HttpLimits& limits,
                  bool localAddresses, std::string* error,
                  const std::function<bool()>& keepGoing = {});

class ItemImport {
public:
    // `bytes` is the file's content, `file` its path (its folder is where picture cells start).
    ItemImport(std::string bytes, const std::string& file, ImportOptions options,
               ImportProgress& progress);

    // Reads and checks the whole file against `catalog`, changing nothing; true when the import
    // may be applied. Called again (after SetPicturesFrom, say) it checks anew.
    bool Check(const MXCatalog& catalog);
    void SetPicturesFrom(const std::string& folder) { options_.picturesFrom = folder; }

    // Of the last Check: every problem (naming the export's own columns), whether it was
    // stopped, whether a picture cell named a file outside the allowed folders, the counts, and
    // the catalog as it would be (until Apply takes it).
    const std::vector<CsvProblem>& Problems() const { return problems_; }
    bool Stopped() const { return stopped_; }
    bool PicturesOutside() const { return plan_.picturesOutside; }
    const ImportSummary& Summary() const { return plan_.summary; }
    const MXCatalog& Planned() const { return plan_.result; }
    ShopFormat Format() const { return format_; }

    // Applies a checked import without problems (ApplyImport): `commit` saves or accepts the
    // catalog as it will be. On failure nothing changed and `error` says why.
    bool Apply(MXCatalog& catalog, const std::function<bool(MXCatalog&)>& commit,
               std::string* error);

    // Fetches the pictures the applied import names by address into `catalog`'s data folder,
    // written as the item editor writes pictures; a picture that cannot be had is listed, the
    // items stay. Returns the number fetched.
    int FetchPictures(const MXCatalog& catalog);

    // What to tell after the counts: for a shop's export "From …: N items, …", then the
    // "Renamed: …", "Skipped: …" and "Picture Not Fetched: …" lines; for our own spreadsheet the
    // pictures not fetched alone. `catalog` is the catalog the items went into (or Planned()).
    std::vector<std::string> ReportLines(const MXCatalog& catalog) const;

private:
    PictureConverter Counted(const PictureConverter& converter, ImportProgress::Step step);

    std::string bytes_, folder_;
    ImportOptions options_;
    ImportProgress& progress_;
    ShopFormat format_ = ShopFormat::Marlix;
    ShopExport shop_;
    ImportPlan plan_;
    std::vector<CsvProblem> problems_;
    bool stopped_ = false;
    int fetched_ = 0;
    std::vector<std::string> notFetched_;
};
