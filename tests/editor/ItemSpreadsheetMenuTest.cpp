#include "EditorWindowFixture.h"
#include "editor/TFormItems.h"

using ImportExportMenu = EditorWindow;

TEST_F(ImportExportMenu, ImportShowsTheProblemsOrTheSummaryAndExportWritesTheItems) {
    WriteFileBytes(tmp / "bad.csv", "sku,name,price\nT-1,Sencha,twelve\nT-1,Gyokuro,24\n");
    prompter.AnswerPath(QString::fromStdString(tmp / "bad.csv"));
    window->MenuImportItems->trigger();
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
    for (PromptButton answer : {PromptButton::No, PromptButton::Yes}) {
        prompter.AnswerPath(QString::fromStdString(tmp / "good.csv"));
        prompter.Answer(answer);
        window->MenuImportItems->trigger();
        EXPECT_EQ(prompter.shown().back().text,
                  "2 added, 0 updated, 0 unchanged.\nImport these items?");
    }
    EXPECT_EQ(Status(), "Items Imported: 2 added, 0 updated, 0 unchanged.");
    EXPECT_EQ(Catalog().Items.size(), 2u);
    EXPECT_EQ(Catalog().Categories.size(), 2u);
    EXPECT_FALSE(Catalog().Saved);
    EXPECT_EQ(window->LabelNumItems->text(), "2");
    EXPECT_EQ(Page(), kPageItems);
    EXPECT_EQ(Rows(kPageItems, "ListBoxModify"), (QStringList{"Gyokuro", "Sencha"}));

    prompter.AnswerPath(QString::fromStdString(tmp / "out.csv"));
    window->MenuExportItems->trigger();
    EXPECT_EQ(Status(), QString::fromStdString("Items Exported: 2 items to " + tmp / "out.csv"));
    const std::string csv = ReadFileBytes(tmp / "out.csv");
    EXPECT_NE(csv.find("item,T-1,Sencha,8.5,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",Tea/Green,"), std::string::npos) << csv;

    // A cancelled chooser does nothing.
    prompter.AnswerPath(std::nullopt);
    window->MenuImportItems->trigger();
    EXPECT_EQ(Catalog().Items.size(), 2u);
}
