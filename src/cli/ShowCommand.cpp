// marlix show CATALOG [--item SKU]: what a catalog holds, in brief, or one item's fields.

#include <cstdint>
#include <cstdio>

#include "CliCommand.h"
#include "catalog/CatalogRules.h"
#include "catalog/CatalogSettings.h"
#include "catalog/FileHelpers.h"
#include "catalog/ItemSettings.h"
#include "catalog/MXCatalog.h"
#include "generator/RenditionCache.h"

namespace {

int RunShow(const CliContext& context, const std::vector<std::string>& args);

// No extra help is given, and --item is the only option accepted.
const CliCommand kShow{"show", "show CATALOG [--item SKU]",
                       "print the store, its record counts and every setting not at its default, "
                       "or the fields of one item",
                       RunShow, "--item="};
const CliCommandRegistration registration(kShow);

// The item's fields as `set --item` takes them, then its pictures and each variant's fields.
int ShowItem(const MXCatalog& catalog, const std::string& sku) {
    // Only an item's own SKU is matched, not its variants' SKUs, and the first match in Items
    // order is shown.
    for (const auto& [id, item] : catalog.Items) {
        if (item.SKU != sku) continue;
        std::printf("ID=%s\n", id.c_str());
        for (const ItemSetting& setting : ItemSettings())
            std::printf("%s=%s\n", setting.key.c_str(), setting.get(item).c_str());
        // Picture slots 1 to 1+kMaxExtraPictures are tried, and only those whose file exists are
        // printed. Slot n takes its alt text from PictureAlts[n-2], so slot 1 has none; the n > 1
        // tests keep the wrapped size_t of n = 1 from being used. For example, slot 3 uses
        // PictureAlts[1], with a space before it only when that text is not empty.
        for (int n = 1; n <= 1 + kMaxExtraPictures; ++n) {
            if (!IsRegularFile(ItemPicturePath(catalog, id, n))) continue;
            const size_t alt = static_cast<size_t>(n - 2);
            std::printf(
                "Picture %d=%s%s%s\n", n, ItemPictureName(id, n).c_str(),
                n > 1 && alt < item.PictureAlts.size() && !item.PictureAlts[alt].empty() ? " " : "",
                n > 1 && alt < item.PictureAlts.size() ? item.PictureAlts[alt].c_str() : "");
        }
        // Each variant is printed on one line, with all its fields as key=value pairs.
        for (const auto& [variantId, variant] : item.Variants) {
            std::printf("Variant %s:", variantId.c_str());
            for (const VariantSetting& setting : VariantSettings())
                std::printf(" %s=%s", setting.key.c_str(), setting.get(variant).c_str());
            std::printf("\n");
        }
        return 0;
    }
    // Reached when no item's own SKU matches, including a SKU that only a variant has.
    std::fprintf(stderr, "no item has the SKU %s\n", sku.c_str());
    return 1;
}

int RunShow(const CliContext& context, const std::vector<std::string>& args) {
    CliArguments arguments;
    SplitArguments(kShow, args, arguments, nullptr);  // checked before the command runs
    if (arguments.words.size() != 1) return UsageError(kShow, "show takes one catalog folder");
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, arguments.words[0], catalog)) return kCatalogLoadFailed;
    if (arguments.has("--item")) return ShowItem(catalog, arguments.value("--item"));
    const std::string data = catalog.CatalogFolder + "/data/";
    size_t variants = 0, pictures = 0;
    // Counts the picture files present in data/: logo and background, each category's c<ID>.jpg,
    // then each item's picture slots. Each bool adds 0 or 1.
    for (const char* file : {"logo.gif", "bg.gif"}) pictures += IsRegularFile(data + file);
    for (const auto& [id, category] : catalog.Categories)
        pictures += IsRegularFile(data + "c" + id + ".jpg");
    for (const auto& [id, item] : catalog.Items) {
        variants += item.Variants.size();
        for (int n = 1; n <= 1 + kMaxExtraPictures; ++n)
            pictures += IsRegularFile(ItemPicturePath(catalog, id, n));
    }
    std::printf("Store: %s\n", catalog.StoreName.c_str());
    std::printf("Company: %s\n", catalog.CompanyName.c_str());
    // The slash is added only when Path is not empty.
    std::printf("Web address: %s%s%s\n", catalog.URL.c_str(), catalog.Path.empty() ? "" : "/",
                catalog.Path.c_str());
    std::printf("Template: %s\n", catalog.Template.empty() ? "(none)" : catalog.Template.c_str());
    std::printf("Categories: %zu\n", catalog.Categories.size());
    std::printf("Items: %zu\n", catalog.Items.size());
    // Only when there are some, so that the usual listing stays as it was.
    if (const size_t lost = ItemsInNoCategory(catalog).size(); lost != 0)
        std::printf("Items in no category: %zu\n", lost);
    std::printf("Variants: %zu\n", variants);
    std::printf("Pictures: %zu\n", pictures);
    // Kept pictures are not the catalog's own, so only a cache that holds some is mentioned.
    if (const uint64_t cached = RenditionCache::sizeOf(catalog.CatalogFolder); cached > 0)
        std::printf("Picture cache: %llu KB in %s/\n",
                    static_cast<unsigned long long>((cached + 1023) / 1024),
                    RenditionCache::kFolder);
    // Every setting that differs from a new catalog's, as `set` takes it.
    const MXCatalog defaults;
    // Groups are printed in this fixed order. Settings of any other group, and settings with no
    // getter, are never shown.
    for (const char* group : {"store", "look", "checkout", "publishing"}) {
        bool headed = false;
        for (const CatalogSetting& setting : CatalogSettings()) {
            if (setting.group != group || !setting.get) continue;
            const std::string value = setting.get(catalog);
            // The keyring is not asked: where the password lives is enough to show.
            const bool inKeyring =
                setting.key == "FTPPassword" && catalog.PasswordStore == kKeyringPasswordStore;
            if (value == setting.get(defaults) && !inKeyring) continue;
            // The group heading is printed once, before its first differing setting, so groups
            // with no changes print nothing.
            if (!headed) std::printf("\n[%s]\n", group);
            headed = true;
            // A secret value is never printed; only "(set)" or where it is kept is shown.
            std::printf("%s=%s\n", setting.key.c_str(),
                        inKeyring        ? "(in keyring)"
                        : setting.secret ? "(set)"
                                         : value.c_str());
        }
    }
    return 0;
}

}  // namespace
