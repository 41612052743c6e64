#pragma once

#include <chrono>
#include <string>

class MXCatalog;

// The server password kept in the desktop's keyring (the Secret Service) instead of the
// catalog's `info` file, filed under the server address and the user name, so that every
// catalog publishing to the same account shares it.

inline constexpr char kPasswordNotInKeyring[] =
    "Password not found in this computer's keyring; enter it on the Upload page.";

// A keyring that does not answer in this time counts as absent, so that a stuck service never
// hangs an upload.
inline constexpr std::chrono::milliseconds kKeyringTimeout{5000};

struct KeyringAnswer {
    enum State { Found, Missing, Unavailable } state = Missing;
    std::string password;  // when Found
    std::string reason;    // when Unavailable: why the keyring could not be used
};

KeyringAnswer KeyringLookup(const std::string& server, const std::string& user,
                            std::chrono::milliseconds timeout = kKeyringTimeout);

// False with `reason` when the keyring cannot be reached or refuses.
bool KeyringStore(const std::string& server, const std::string& user, const std::string& password,
                  std::string& reason, std::chrono::milliseconds timeout = kKeyringTimeout);
bool KeyringClear(const std::string& server, const std::string& user, std::string& reason,
                  std::chrono::milliseconds timeout = kKeyringTimeout);

// The password of the catalog's server: `FTPPassword` when set, else the keyring's when
// `PasswordStore` names it. The environment's MARLIX_PUBLISH_PASSWORD, when set, wins over both
// (callers that plan an upload check it first). An empty password with `failure` set when the
// keyring does not have it or cannot be reached.
struct StoredPassword {
    std::string password;
    std::string failure;
};
StoredPassword ReadStoredPassword(const MXCatalog& catalog);

// Brings the keyring in line with a change of settings from `before` to `after`: a password in
// `after.FTPPassword` with `PasswordStore=keyring` is stored in the keyring and taken out of
// `after`; a changed server or user moves the keyring's entry; leaving the keyring brings the
// password back into `after`. False with `problem` (and the keyring as it was) on failure.
bool SettlePassword(const MXCatalog& before, MXCatalog& after, std::string& problem);
