#pragma once

#include <string>

class MXCatalog;

// A generation that succeeded leaves this file in the output folder: the fingerprint of what the
// store was made from, so that an upload tells a store made before the last change to the
// catalog, its data folder or its template package by content, never by file times.
inline constexpr char kFingerprintName[] = ".marlix-generated";

// The fingerprint of what generating `catalog` with the package `packageFolder` reads now: the
// catalog as `info` would hold it (without the upload settings, which change no page), the
// regular files of the data folder and the files of the package.
std::string OutputFingerprint(const MXCatalog& catalog, const std::string& packageFolder);

// Leaves `fingerprint`, made with `packageFolder`, in the output folder; false when it cannot be
// written.
bool RecordOutputFingerprint(const std::string& outputFolder, const std::string& fingerprint,
                             const std::string& packageFolder);

// True when the catalog's output folder holds the fingerprint of `catalog`, its data folder and
// the package it was generated with as they are now; false for an output folder never generated.
bool OutputCurrent(const MXCatalog& catalog);
