#pragma once

#include <QString>
#include <QStringList>

// The catalog folders opened or saved last, newest first, at most eight, kept in the program's
// settings (an INI file when `settingsFile` is given, else the user's settings).
class RecentCatalogs {
public:
    static constexpr int kMaximum = 8;

    explicit RecentCatalogs(QString settingsFile = {}) : file_(std::move(settingsFile)) {}

    QStringList Folders() const;
    // Puts the folder first, once.
    void Add(const QString& folder);
    void Remove(const QString& folder);
    // A folder that no longer holds a catalog is listed greyed.
    static bool Missing(const QString& folder);

private:
    void Store(const QStringList& folders);

    QString file_;
};
