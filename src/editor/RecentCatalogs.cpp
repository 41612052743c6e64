/*
 * Stores the recent-folder list under one settings key and reads it afresh on each call. Add and
 * Remove read the list, edit it and write the whole list back through Store, so no copy is cached
 * between calls.
 */
#include "RecentCatalogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <memory>

#include "CatalogText.h"
#include "catalog/FileHelpers.h"

namespace {

const char kKey[] = "recent/catalogs";

// An empty name opens the user's default settings, otherwise the INI file. Each call makes a new
// object, which writes its changes when it is destroyed at the end of the statement.
std::unique_ptr<QSettings> Open(const QString& file) {
    return file.isEmpty() ? std::make_unique<QSettings>()
                          : std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace

QStringList RecentCatalogs::Folders() const {
    return Open(file_)->value(kKey).toStringList().mid(0, kMaximum);
}

void RecentCatalogs::Add(const QString& folder) {
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList folders = Folders();
    // Removing before prepending keeps each folder once: adding b to [a, b, c] gives [b, a, c].
    folders.removeAll(clean);
    folders.prepend(clean);
    Store(folders.mid(0, kMaximum));
}

void RecentCatalogs::Remove(const QString& folder) {
    QStringList folders = Folders();
    folders.removeAll(folder);
    Store(folders);
}

bool RecentCatalogs::Missing(const QString& folder) {
    // A folder counts as missing when its info file is not a plain file. The path is converted to
    // catalog text first.
    return !IsPlainFile(ToCatalogText(folder + "/info"));
}

void RecentCatalogs::Store(const QStringList& folders) {
    Open(file_)->setValue(kKey, folders);
}
