#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// SHA-256 of bytes and of files, in lower-case hex: what the upload compares files by and what a
// generation's fingerprint is made of.

std::string Sha256Hex(std::string_view bytes);

// Fed in pieces.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Add(std::string_view bytes);
    std::string HexDigest();

private:
    void* context_;  // EVP_MD_CTX
};

// Size and digest of a regular file, read without following a link and without waiting on a
// FIFO; false when `path` is no such file or cannot be read to its end.
bool HashPlainFile(const std::string& path, uint64_t& size, std::string& sha256);
