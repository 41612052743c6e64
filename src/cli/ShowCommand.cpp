// marlix show CATALOG: what a catalog holds, in brief.

#include <cstdio>

#include "CliCommand.h"
#include "catalog/CatalogRules.h"
#include "catalog/CatalogSettings.h"
#include "catalog/FileHelpers.h"
#include "catalog/MXCatalog.h"

namespace {

int RunShow(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kShow{"show", "show CATALOG",
                       "print the store, its record counts and every setting not at its default",
                       RunShow};
const CliCommandRegistration registration(kShow);

int RunShow(const CliContext& context, const std::vector<std::string>& args) {
    if (args.size() != 1) return UsageError(kShow, "show takes one catalog folder");
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, args[0], catalog)) return kCatalogLoadFailed;
    const std::string data = catalog.CatalogFolder + "/data/";
    size_t variants = 0, pictures = 0;
    for (const char* file : {"logo.gif", "bg.gif"}) pictures += IsRegularFile(data + file);
    for (const auto& [id, category] : catalog.Categories)
        pictures += IsRegularFile(data + "c" + id + ".jpg");
    for (const auto& [id, item] : catalog.Items) {
        variants += item.Variants.size();
        pictures += IsRegularFile(data + "i" + id + ".jpg");
    }
    std::printf("Store: %s\n", catalog.StoreName.c_str());
    std::printf("Company: %s\n", catalog.CompanyName.c_str());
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
    // Every setting that differs from a new catalog's, as `set` takes it.
    const MXCatalog defaults;
    for (const char* group : {"store", "look", "checkout", "publishing"}) {
        bool headed = false;
        for (const CatalogSetting& setting : CatalogSettings()) {
            if (setting.group != group || !setting.get) continue;
            const std::string value = setting.get(catalog);
            if (value == setting.get(defaults)) continue;
            if (!headed) std::printf("\n[%s]\n", group);
            headed = true;
            std::printf("%s=%s\n", setting.key.c_str(), setting.secret ? "(set)" : value.c_str());
        }
    }
    return 0;
}

}  // namespace
