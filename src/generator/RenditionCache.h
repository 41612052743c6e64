#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

// Pictures made by earlier runs, kept in the catalog folder (`.cache/renditions/`, beside
// `output/`, so never published or uploaded) under a key that names everything their bytes come
// from. Each file records the hash and size of the picture it holds, so a damaged one is noticed
// and made anew. Every access goes through the opened folder and never follows a link. Safe to
// use from several threads.
class RenditionCache {
public:
    // With `enabled` false, or when the folder is a link or cannot be made, nothing is kept and
    // problem() says why (empty when the cache was turned off).
    RenditionCache(const std::string& catalogFolder, bool enabled);
    ~RenditionCache();
    RenditionCache(const RenditionCache&) = delete;
    RenditionCache& operator=(const RenditionCache&) = delete;

    bool usable() const { return folder_ >= 0; }
    const std::string& problem() const { return problem_; }

    // The key of one picture made from the source bytes with the given sha256 and recipe (every
    // setting that changes the bytes, the encoder's version among them).
    static std::string keyOf(const std::string& sourceSha256, const std::string& recipe);
    // The picture kept under `key`, checked against its record; false when there is none or it
    // is damaged (a damaged one is removed).
    bool find(const std::string& key, std::string& bytes);
    // Keeps `bytes` under `key`, written beside it and renamed into place. False when the folder
    // cannot take it (read-only, full); after that failure nothing more is tried.
    bool keep(const std::string& key, const std::string& bytes);
    // Removes every kept picture that this run neither found nor kept.
    void removeUnused();

    // Bytes held by a catalog's cache folder.
    static uint64_t sizeOf(const std::string& catalogFolder);
    static const char* const kFolder;  // relative to the catalog folder

private:
    int folder_ = -1;
    std::string problem_;
    std::atomic<bool> writable_{true};
    std::mutex mutex_;
    std::set<std::string> used_;
};
