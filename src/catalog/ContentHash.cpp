/*
 * Computes SHA-256 digests as lower-case hex through OpenSSL's EVP interface, over bytes fed in
 * pieces to a Sha256 object or over a whole regular file read in 64 KiB chunks. Each object owns
 * its EVP context from construction to destruction.
 */
#include "ContentHash.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_sha256(), nullptr);
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_));
}

void Sha256::Add(std::string_view bytes) {
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), bytes.data(), bytes.size());
}

// Finishes the digest, so it is the last call on an object; each of the 32 bytes becomes two hex
// digits, high nibble first, giving 64 characters.
std::string Sha256::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest, &size);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 sha;
    sha.Add(bytes);
    return sha.HexDigest();
}

bool HashPlainFile(const std::string& path, uint64_t& size, std::string& sha256) {
    // O_NOFOLLOW makes open fail on a link and O_NONBLOCK keeps it from waiting on a FIFO; fstat
    // then refuses anything but a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        Sha256 sha;
        uint64_t total = 0;
        char buffer[1 << 16];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n < 0) continue;
            sha.Add({buffer, static_cast<size_t>(n)});
            total += static_cast<uint64_t>(n);
        }
        // n is 0 only at end of file; any read error other than EINTR leaves ok false and both
        // outputs untouched.
        ok = n == 0;
        if (ok) {
            size = total;
            sha256 = sha.HexDigest();
        }
    }
    ::close(fd);
    return ok;
}
