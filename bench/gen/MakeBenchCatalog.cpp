// Makes a catalog folder for the generation benchmark: ITEMS items (every third with two
// variants) in categories on two levels (TOP top-level, SUB below each; 50 and 9 unless given),
// the Hugo site with the same pages, menu and fields, and optionally PHOTOS item photos of
// 1024 by 768 (or SIDE by three quarters of it).
//
// usage: make_bench_catalog FOLDER ITEMS PHOTOS TEMPLATE HUGO_FOLDER [TOP SUB [SIDE]]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalog/MXCatalog.h"
#include "generator/JpegFile.h"
#include "generator/Picture.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, so a page deep under content/ or layouts/ can be written in
// one call; binary mode keeps the "\n" line ends as written.
void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A photo-like picture: smooth gradients with a little pattern, different per index.
Picture Photo(int index, int side) {
    Picture p;
    // The height is three quarters of the side, truncated: SIDE 1024 gives 1024 by 768, SIDE 100
    // gives 100 by 75.
    p.resize(side, side * 3 / 4);
    for (int y = 0; y < p.height; ++y) {
        uint8_t* row = p.row(y);
        for (int x = 0; x < p.width; ++x) {
            // Three bytes per pixel; the casts wrap at 256, so each gradient repeats across a wide
            // picture. For example, x = 1024 with index 0 gives 256, which wraps to 0.
            row[x * 3] = static_cast<uint8_t>((x + index * 7) / 4);
            row[x * 3 + 1] = static_cast<uint8_t>((y + index * 13) / 3);
            row[x * 3 + 2] = static_cast<uint8_t>(((x ^ y) & 31) * 4 + index);
        }
    }
    return p;
}

// The Hugo twin: one content page per category and item with the same fields, and a layout
// that prints the same menu of every category on each page.
void WriteHugoSite(const std::string& folder, const MXCatalog& c) {
    // With uglyURLs each page is written as one .html file rather than a folder with an index
    // page.
    WriteText(folder + "/config.toml",
              "baseURL = 'http://bench.example/'\ntitle = 'Bench Store'\n"
              "disableKinds = ['taxonomy', 'term', 'RSS', 'sitemap', 'robotsTXT', '404']\n"
              "uglyURLs = true\n");
    // The menu lists every page of the "cat" section in order of its id field, so each page
    // repeats the whole category list.
    const std::string menu =
        "<ul>{{ range (.Site.GetPage \"section\" \"cat\").Pages.ByParam \"id\" }}"
        "<li><a href='cat{{ .Params.id }}.html'>{{ .Title }}</a></li>\n{{ end }}</ul>\n";
    WriteText(folder + "/layouts/index.html",
              "<html><body><h1>{{ .Site.Title }}</h1>\n" + menu + "</body></html>\n");
    WriteText(folder + "/layouts/cat/single.html", "<html><body><h1>{{ .Title }}</h1>\n" + menu +
                                                       "<p>{{ .Params.desc }}</p></body></html>\n");
    WriteText(folder + "/layouts/item/single.html",
              "<html><body><h1>{{ .Title }}</h1>\n" + menu +
                  "<p>{{ .Params.sku }} {{ .Params.price }} {{ .Params.sdesc }}</p>\n"
                  "{{ range .Params.variants }}<p>{{ .name }} {{ .price }}</p>\n{{ end }}"
                  "</body></html>\n");
    // Each category's page carries its ID as the id field, which is what the menu sorts and links
    // by.
    for (const auto& [id, cat] : c.Categories)
        WriteText(
            folder + "/content/cat/" + id + ".md",
            "---\ntitle: '" + cat.Name + "'\nid: '" + id + "'\ndesc: '" + cat.Desc + "'\n---\n");
    for (const auto& [id, item] : c.Items) {
        std::string text = "---\ntitle: '" + item.Name + "'\nsku: '" + item.SKU +
                           "'\nprice: " + std::to_string(item.Price) + "\nsdesc: '" +
                           item.ShortDesc + "'\nvariants:\n";
        for (const auto& [vid, v] : item.Variants)
            text += "  - name: '" + v.Name + "'\n    price: " + std::to_string(v.Price) + "\n";
        // An item without variants gets an empty YAML list under "variants:", so the range in the
        // item layout has a list to walk.
        if (item.Variants.empty()) text += "  []\n";
        WriteText(folder + "/content/item/" + id + ".md", text + "---\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Five, seven or eight arguments are accepted; anything else prints the usage and exits with
    // 64.
    if (argc != 6 && argc != 8 && argc != 9) {
        std::fprintf(stderr,
                     "usage: %s FOLDER ITEMS PHOTOS TEMPLATE HUGO_FOLDER [TOP SUB [SIDE]]\n",
                     argv[0]);
        return 64;
    }
    // Numbers are read with atoi, so a non-numeric argument counts as 0.
    const int tops = argc > 6 ? std::atoi(argv[6]) : 50;
    const int subs = argc > 7 ? std::atoi(argv[7]) : 9;
    const int side = argc > 8 ? std::atoi(argv[8]) : 1024;
    const std::string folder = argv[1];
    const int items = std::atoi(argv[2]);
    const int photos = std::atoi(argv[3]);
    // The folder is wiped first, so the run starts clean whatever an earlier run left there.
    fs::remove_all(folder);
    fs::create_directories(folder);

    MXCatalog c;
    c.Template = argv[4];
    c.StoreName = "Bench Store";
    c.URL = "http://bench.example";
    for (int top = 0; top < tops; ++top) {
        // Top-level IDs step by 100 and each shelf adds its number. For example, top 3, shelf 2
        // gives 1600000302 under 1600000300. The IDs stay distinct while SUB is under 100.
        const std::string topId = std::to_string(1600000000 + top * 100);
        c.Categories[topId] = MXCategory{topId, "Department " + std::to_string(top),
                                         "All of department " + std::to_string(top), ""};
        for (int sub = 1; sub <= subs; ++sub) {
            const std::string id = std::to_string(1600000000 + top * 100 + sub);
            c.Categories[id] = MXCategory{
                id, "Shelf " + std::to_string(top) + "." + std::to_string(sub), "", topId};
        }
    }
    // Only categories with a parent (the shelves) receive items; the departments hold none
    // directly.
    std::vector<std::string> shelves;
    for (const auto& [id, cat] : c.Categories)
        if (!cat.Parent.empty()) shelves.push_back(id);
    for (int i = 0; i < items; ++i) {
        const std::string id = std::to_string(1700000000 + i);
        MXItem& item = c.Items[id];
        item.ID = id;
        item.SKU = "SKU-" + std::to_string(i);
        item.Name = "Item " + std::to_string(i);
        // Prices cycle through 1.5 to 100.5. For example, item 250 costs 1.5 + 50 = 51.5.
        item.Price = 1.5f + static_cast<float>(i % 100);
        item.ShortDesc = "A fine thing, number " + std::to_string(i);
        // Items 0, 3, 6 and so on get variants "1" Small and "2" Large, with SKUs such as SKU-0-1,
        // priced 1 and 2 above the item.
        if (i % 3 == 0)
            for (int v = 1; v <= 2; ++v)
                item.Variants[std::to_string(v)] =
                    MXVariant{std::to_string(v), item.SKU + "-" + std::to_string(v),
                              v == 1 ? "Small" : "Large", item.Price + v, 0};
        // Items are dealt round-robin over the shelves in the order the catalog iterates its
        // categories.
        c.Categories[shelves[i % shelves.size()]].ItemIDs.push_back(id);
    }
    // Links are rebuilt only once every category and item is in place. CatalogFolder is set before
    // Save because Save creates and writes that folder.
    c.RebuildLinks();
    c.CatalogFolder = folder;
    if (!c.Save()) {
        std::fprintf(stderr, "cannot save the catalog\n");
        return 1;
    }
    int written = 0;
    for (const auto& [id, item] : c.Items) {
        // The counter is incremented before the picture is drawn, so at most PHOTOS pictures are
        // written and the pattern index starts at 1.
        if (written++ >= photos) break;
        // The name data/i<ID>.jpg is the name ItemPictureName gives an item's first picture.
        writeJpeg(Photo(written, side), folder + "/data/i" + id + ".jpg", nullptr);
    }
    // The Hugo site is written from the same in-memory catalog that was just saved.
    WriteHugoSite(argv[5], c);
    return 0;
}
