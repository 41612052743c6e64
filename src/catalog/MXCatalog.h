#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "MXCategory.h"
#include "MXItem.h"

// Receives the status lines of long operations ("Copied File: ..."); may be empty.
using StatusSink = std::function<void(const std::string&)>;

// The region an S3 target is signed for unless `S3Region` names another.
inline constexpr char kDefaultS3Region[] = "us-east-1";
// `PasswordStore` when the server password is in the desktop's keyring; empty means `info`.
inline constexpr char kKeyringPasswordStore[] = "keyring";

// The in-memory catalog of one store. Plain data: pages read and write the fields directly and
// then clear Saved. Maps iterate in byte-wise order of their keys.
class MXCatalog {
public:
    MXCatalog();

    // Settings (written to `info` under the same names).
    std::string FTPHost, FTPDirectory, FTPUsername, FTPPassword;
    bool DemoMode;
    std::string SITEID, PARTNERID, SERVER, ZKPassword;
    std::string TextColor, LinkColor, ALinkColor, VLinkColor, BGColor, FontNames;
    std::string Color1, Color2, Color3;
    std::string Template;  // package folder in the template library; empty: none chosen
    int32_t IconSize;
    std::string Money, Language;
    std::string CompanyName, StoreName, URL, Path, Email, Phone, Keywords, Desc;
    std::string WelcomeMsg;  // multi-line (CR LF)
    // How the store takes orders: "vendor" (the cart service's order forms), "paypal" or "email";
    // the PayPal account or the address that receives the orders; the ISO 4217 currency code.
    std::string Checkout, CheckoutAccount, Currency;
    // The `FTPHost` whose owner agreed to log in without encryption where the server offers none;
    // it lapses when `FTPHost` changes.
    std::string AllowPlain;
    // Where the store ships from (an ISO 3166 code, or empty: "Domestic" and "International"),
    // and the unit of the weights the store's own cart sends ("lbs" or "kgs").
    std::string ShipFromCountry, WeightUnit;
    // For an `FTPHost` of s3://BUCKET/PREFIX: the service's address (empty: the AWS endpoint of
    // the region) and the region requests are signed for.
    std::string S3Endpoint, S3Region;
    // Where the server password lives: empty for `FTPPassword`, "keyring" for the desktop's
    // keyring (the password is then not in `info`).
    std::string PasswordStore;
    // The store's policies and postal address for its policy pages and footers: multi-line
    // (CR LF), HTML allowed; an empty one has no page.
    std::string ShippingPolicy, ReturnsPolicy, PrivacyPolicy, TermsText, Address;

    std::map<std::string, MXCategory> Categories;
    std::map<std::string, MXItem> Items;

    std::string BgURL, LogoURL;  // computed by the generator before it expands pages; never stored
    std::string CatalogFolder;   // empty until first saved or loaded
    std::string PreviousFolder;  // the folder before the last Save As
    bool Saved;                  // no unsaved changes
    // The `info` this program last read or wrote, and in which folder; another program's change
    // to it shows as a difference (see InfoChangedOnDisk).
    struct InfoStamp {
        std::string folder;
        size_t size = 0, hash = 0;
    } InfoOnDisk;

    // Every setting takes its default, CatalogFolder becomes empty and Saved true; categories,
    // items, PreviousFolder and the picture addresses stay.
    void ResetDefaults();

    void ClearCategoryRows();
    // The key of the first category (map order) whose ListRow is `row`; empty when none.
    std::string CategoryIdAtRow(int32_t row) const;
    // Fills the derived Children and CategoryIDs lists from Parent and ItemIDs, creating default
    // records for dangling references.
    void RebuildLinks();

    // Writes the catalog folder: data/ and output/, the pictures of PreviousFolder, then `info`.
    // `info` is replaced only by a complete, flushed file; a new one is readable by its owner
    // only. The `info` it replaces stays as `info.previous`, so one bad save or import can be
    // undone by hand.
    bool Save(const StatusSink& status = {});
    // True when `info` in CatalogFolder is no longer what this program last read or wrote there:
    // another program (`marlix set`, `marlix import`) changed it meanwhile.
    bool InfoChangedOnDisk() const;
    // Reads the catalog folder named by CatalogFolder. `Template` is kept as written, whether or
    // not a template library holds it (the start-up folder is no longer consulted). On failure
    // `error` (when given) names the file and what is wrong.
    bool Load(const std::string& startupFolder, std::string* error = nullptr);
    // Empties and removes data/ and output/ of CatalogFolder; `info` stays.
    bool ClearFolderContents();
};

// True when `folder` holds a catalog: its `info` file is there.
bool IsCatalogFolder(const std::string& folder);
