/*
 * Drives the editor window's Import Items and Export Items menu actions end to end, with
 * spreadsheets written under the fixture's temporary folder. The fixture's scripted prompter
 * answers every dialog: AnswerPath queues the next chooser answer and Answer queues the next
 * question's button. Both must be queued before the action is triggered, because the action asks
 * its questions and returns within trigger(). Each test then checks what the prompter showed, the
 * status line and the catalog, so a failed or cancelled import is seen to leave the catalog as it
 * was.
 */
#include <QProgressDialog>
#include <QTimer>

#include "EditorWindowFixture.h"
#include "SourcePath.h"
#include "editor/ItemTable.h"
#include "editor/TFormItems.h"
#include "vendorlink/HttpClient.h"

using ImportExportMenu = EditorWindow;

TEST_F(ImportExportMenu, ImportShowsTheProblemsOrTheSummaryAndExportWritesTheItems) {
    WriteFileBytes(tmp / "bad.csv", "sku,name,price\nT-1,Sencha,twelve\nT-1,Gyokuro,24\n");
    prompter.AnswerPath(QString::fromStdString(tmp / "bad.csv"));
    window->MenuImportItems->trigger();
    // The file chooser is shown[0] and the report is shown[1]. No "Import these items?" question
    // comes, because an import with problems stops before the summary.
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text,
              "The items were not imported; the catalog was not changed.\n\n"
              "2:price: \"twelve\" is not a number\n"
              "3:sku: the SKU \"T-1\" is already in row 2");
    EXPECT_EQ(Status(), "Import Failed.");
    EXPECT_TRUE(Catalog().Items.empty());

    // Answered No, the summary changes nothing; answered Yes, the items arrive unsaved.
    WriteFileBytes(tmp / "good.csv",
                   "sku;name;price;categories\nT-1;Sencha;8,50;Tea/Green\nT-2;Gyokuro;24;Tea\n");
    // Each pass triggers the menu once, so each pass needs its own chooser answer and question
    // answer. The same summary is shown both times because No left the catalog empty.
    for (PromptButton answer : {PromptButton::No, PromptButton::Yes}) {
        prompter.AnswerPath(QString::fromStdString(tmp / "good.csv"));
        prompter.Answer(answer);
        window->MenuImportItems->trigger();
        EXPECT_EQ(prompter.shown().back().text,
                  "2 added, 0 updated, 0 unchanged.\nImport these items?");
    }
    // Only the Yes pass changed the catalog, and an import leaves it unsaved with the Items page
    // shown.
    EXPECT_EQ(Status(), "Items Imported: 2 added, 0 updated, 0 unchanged.");
    EXPECT_EQ(Catalog().Items.size(), 2u);
    EXPECT_EQ(Catalog().Categories.size(), 2u);
    EXPECT_FALSE(Catalog().Saved);
    EXPECT_EQ(window->LabelNumItems->text(), "2");
    EXPECT_EQ(Page(), kPageItems);
    // The view lists items by name, so Gyokuro comes before Sencha although the file has Sencha
    // first.
    EXPECT_EQ(ViewRows(kPageItems, "TableItems", ItemTableModel::kName),
              (QStringList{"Gyokuro", "Sencha"}));

    // out.csv does not exist yet, so no replace question is shown and no Answer is queued.
    prompter.AnswerPath(QString::fromStdString(tmp / "out.csv"));
    window->MenuExportItems->trigger();
    EXPECT_EQ(Status(), QString::fromStdString("Items Exported: 2 items to " + tmp / "out.csv"));
    const std::string csv = ReadFileBytes(tmp / "out.csv");
    // Each item row begins with a type column, here item, and the price is written with a point
    // and two decimals.
    EXPECT_NE(csv.find("item,T-1,Sencha,8.50,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",Tea/Green,"), std::string::npos) << csv;

    // A cancelled chooser does nothing.
    prompter.AnswerPath(std::nullopt);
    // nullopt answers the chooser as cancelled, so the two items from above must stay.
    window->MenuImportItems->trigger();
    EXPECT_EQ(Catalog().Items.size(), 2u);
}

TEST_F(ImportExportMenu, ExportAsksBeforeReplacingAFileAndWritesSemicolonsOnRequest) {
    // The item is put straight into the catalog under key 1. Assigning {} first clears any field
    // an earlier use of that key left behind.
    MXItem& tea = Catalog().Items["1"];
    tea = {};
    tea.ID = "1";
    tea.SKU = "T-1";
    tea.Name = "Sencha";
    tea.Price = 8.5f;
    const std::string file = tmp / "out.csv";
    // The file already holds kept, so the export must ask before replacing it.
    WriteFileBytes(file, "kept");
    prompter.AnswerPath(QString::fromStdString(file));
    // No to the replace question must leave the old bytes in place.
    prompter.Answer(PromptButton::No);
    window->MenuExportItems->trigger();
    EXPECT_EQ(prompter.texts().back(),
              QString::fromStdString(file + " exists. Do you want to replace it?"));
    EXPECT_EQ(ReadFileBytes(file), "kept");

    prompter.AnswerPath(QString::fromStdString(file));
    prompter.Answer(PromptButton::Yes);
    window->MenuExportItemsSemicolon->trigger();
    const std::string csv = ReadFileBytes(file);
    // The file starts with three bytes ahead of the header. Those 3 and the 9 characters of
    // type;sku; make up the 12 compared, so the semicolon choice holds from the header on.
    EXPECT_EQ(csv.substr(0, 12), "\xEF\xBB\xBFtype;sku;");
    // With semicolons the price is written with a decimal comma, 8,50 for 8.5.
    EXPECT_NE(csv.find("item;T-1;Sencha;8,50;"), std::string::npos) << csv;
}

// A picture outside the catalog's and the spreadsheet's folders comes only from a folder the
// owner chooses when asked.
TEST_F(ImportExportMenu, PicturesFromElsewhereComeFromAFolderTheOwnerChooses) {
    // The catalog lives in shop, the spreadsheet in sheets and the picture in photos. The path
    // ../photos/pot.jpg, read from sheets, lands outside both shop/data and sheets.
    for (const char* folder : {"shop/data", "sheets", "photos"})
        std::filesystem::create_directories(tmp / folder);
    Catalog().CatalogFolder = tmp / "shop";
    std::filesystem::copy_file(SourcePath("Catalogs/Sample/data/c1765400100.jpg"),
                               tmp / "photos/pot.jpg");
    WriteFileBytes(tmp / "sheets/items.csv",
                   "sku,name,price,picture\nP-1,Pot,30,../photos/pot.jpg\n");
    prompter.AnswerPath(QString::fromStdString(tmp / "sheets/items.csv"));
    // The second queued answer goes to the folder chooser, shown[1], and cancels it. The picture
    // is then refused, and shown[2] reports why.
    prompter.AnswerPath(std::nullopt);
    window->MenuImportItems->trigger();
    ASSERT_EQ(prompter.shown().size(), 3u);
    EXPECT_EQ(prompter.shown()[1].kind, "folder");
    EXPECT_TRUE(prompter.shown()[2].text.contains("is neither in the catalog's data folder"))
        << prompter.shown()[2].text.toStdString();
    EXPECT_TRUE(Catalog().Items.empty());

    prompter.AnswerPath(QString::fromStdString(tmp / "sheets/items.csv"));
    // This time the photos folder, which holds the picture, is chosen, and Yes answers the summary
    // question.
    prompter.AnswerPath(QString::fromStdString(tmp / "photos"));
    prompter.Answer(PromptButton::Yes);
    window->MenuImportItems->trigger();
    ASSERT_EQ(Catalog().Items.size(), 1u);
    // The picture is copied into the catalog's data folder as i plus the new item's key plus .jpg.
    // The key is read back from the catalog because the import chose it.
    EXPECT_TRUE(
        std::filesystem::exists(tmp / "shop/data/i" + Catalog().Items.begin()->first + ".jpg"));
}

// Another shop's export is told by its header, as `marlix import` tells it; what was renamed,
// skipped or not fetched is shown once the items are in. Picture addresses of this computer are
// refused, as the command line refuses them unless allowed.
TEST_F(ImportExportMenu, ShopExportsAreImportedWithTheirNotes) {
    // Every refused fetch ends with this suffix, built from the same constant the import reports.
    const std::string refused = std::string(" (") + kLocalAddressRefused + ")";
    struct Case {
        const char* file;
        std::string report;
    };
    const Case cases[] = {
        {"shopify.csv",
         "Items Imported: 4 added, 0 updated, 0 unchanged.\n"
         "From shopify: 4 items, 3 variants, 4 categories, 0 pictures.\n"
         "Renamed: 4:Variant SKU: \"TEE-M-BLK\" is now \"TEE-M-BLK-2\"\n"
         "Renamed: 6:Variant SKU: no SKU, now \"gift-card\"\n"
         "Picture Not Fetched: 3:Image Src: http://127.0.0.1:9/tee.png" +
             refused + "\nPicture Not Fetched: 5:Image Src: http://127.0.0.1:9/missing.png" +
             refused + "\nPicture Not Fetched: 2:Image Src: http://127.0.0.1:9/tee-back.png" +
             refused},
        {"woocommerce.csv",
         "Items Imported: 4 added, 0 updated, 0 unchanged.\n"
         "From woocommerce: 4 items, 2 variants, 4 categories, 0 pictures.\n"
         "Renamed: 4:SKU: no SKU, now \"hoodie\"\n"
         "Renamed: 10:SKU: \"BEANIE\" is now \"BEANIE-2\"\n"
         "Renamed: 10:Name: \"beanie\" is now \"beanie (2)\"\n"
         "Skipped: 7: \"Winter Set\": grouped product\n"
         "Skipped: 8: \"Partner Scarf\": external product\n"
         "Skipped: 9:Parent: \"Lost - Green\": no imported product is \"id:99\"\n"
         "Picture Not Fetched: 2:Images: http://127.0.0.1:9/hoodie.png" +
             refused + "\nPicture Not Fetched: 5:Images: http://127.0.0.1:9/beanie.png" + refused +
             "\nPicture Not Fetched: 2:Images: http://127.0.0.1:9/hoodie-2.png" + refused},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty catalog, which is why both files report 4 added.
        Catalog() = MXCatalog();
        Catalog().CatalogFolder = tmp / "shop";
        std::filesystem::create_directories(tmp / "shop/data");
        std::string csv = ReadFileBytes(SourcePath("tests/catalog/shops/") + c.file);
        for (size_t at; (at = csv.find("http://pictures.invalid")) != std::string::npos;)
            csv.replace(at, 23, "http://127.0.0.1:9");
        WriteFileBytes(tmp / c.file, csv);
        prompter.AnswerPath(QString::fromStdString(tmp / c.file));
        prompter.Answer(PromptButton::Yes);
        // Prompts pile up across cases, so before marks where this case's chooser, question and
        // report begin.
        const size_t before = prompter.shown().size();
        window->MenuImportItems->trigger();
        ASSERT_EQ(prompter.shown().size(), before + 3) << c.file;
        EXPECT_EQ(prompter.shown()[before + 1].text,
                  "4 added, 0 updated, 0 unchanged.\nImport these items?")
            << c.file;
        // The report is the third prompt and is compared whole, so the order of its Renamed,
        // Skipped and Picture Not Fetched lines is part of the check.
        EXPECT_EQ(prompter.shown()[before + 2].text.toStdString(), c.report) << c.file;
        EXPECT_EQ(Catalog().Items.size(), 4u) << c.file;
        EXPECT_EQ(Status(), "Items Imported: 4 added, 0 updated, 0 unchanged.") << c.file;
    }
}

// The pictures' progress shows in a dialog whose Cancel stops the import before anything
// changes.
TEST_F(ImportExportMenu, CancelWhileCheckingPicturesChangesNothing) {
    std::filesystem::create_directories(tmp / "shop/data");
    Catalog().CatalogFolder = tmp / "shop";
    std::filesystem::copy_file(SourcePath("Catalogs/Sample/data/c1765400100.jpg"), tmp / "pot.jpg");
    // pot.jpg sits beside items.csv, so the picture is found without a folder question.
    WriteFileBytes(tmp / "items.csv", "sku,name,price,picture\nP-1,Pot,30,pot.jpg\n");
    QString shown;
    // A zero-time single shot runs only once events are processed, which here happens while the
    // import checks pictures with its progress dialog up. The callback records the label and
    // presses Cancel. An ASSERT_NE failing inside the lambda returns only from the lambda.
    QTimer::singleShot(0, [&] {
        auto* dialog = window->findChild<QProgressDialog*>("ProgressImport");
        ASSERT_NE(dialog, nullptr);
        if (dialog->isVisible()) shown = dialog->labelText();
        dialog->cancel();
    });
    prompter.AnswerPath(QString::fromStdString(tmp / "items.csv"));
    window->MenuImportItems->trigger();
    // shown stays empty if the dialog was not visible when the callback ran.
    EXPECT_EQ(shown, "Pictures checked: 1");
    EXPECT_EQ(prompter.shown().size(), 1u);  // the chooser alone: no question
    // Cancel stops the import before the summary question, so no items arrive.
    EXPECT_EQ(Status(), "Import Cancelled: the catalog was not changed.");
    EXPECT_TRUE(Catalog().Items.empty());
}
