/*
 * Stores, finds and clears the server password in the Secret Service through libsecret's blocking
 * calls, under a schema keyed by server and user. Each call runs under a Deadline, whose watcher
 * thread cancels the call's GCancellable if the timeout passes first. ReadStoredPassword chooses
 * between the catalog's own password and the keyring's, and turns keyring failures into status
 * texts. SettlePassword combines it with KeyringStore and KeyringClear on a settings change,
 * storing the new entry before clearing the old one.
 */
#include "Keyring.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "catalog/MXCatalog.h"

namespace {

// An entry is found only by both attributes together, so every call below passes server and user;
// the entry with a null name ends the attribute list.
const SecretSchema kSchema = {"org.marlix.Publishing",
                              SECRET_SCHEMA_NONE,
                              {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};

// Cancels a keyring call that has not returned within its time: libsecret's calls wait on
// D-Bus without a limit of their own.
class Deadline {
public:
    // cancellable_, mutex_, done_ and finished_ are declared before watch_, so they exist before
    // the watcher thread starts using them.
    explicit Deadline(std::chrono::milliseconds timeout)
        : cancellable_(g_cancellable_new()), watch_([this, timeout] {
              std::unique_lock lock(mutex_);
              // The predicate makes wait_for false only when the timeout passed with finished_
              // still false, so a spurious wake-up never cancels early.
              if (!done_.wait_for(lock, timeout, [this] { return finished_; }))
                  g_cancellable_cancel(cancellable_);
          }) {}
    // finished_ is set under the lock and the watcher woken, so it ends at once; the join comes
    // before the unref, so the thread never touches a freed cancellable.
    ~Deadline() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        watch_.join();
        g_object_unref(cancellable_);
    }
    GCancellable* cancellable() const { return cancellable_; }

private:
    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread watch_;
};

// The reason of a failed call, and the error freed.
std::string Reason(GError* error) {
    // A failed call that left no GError is reported with a generic reason.
    if (!error) return "the keyring refused";
    // Cancellation here can only come from the Deadline, so it is reported as a timeout.
    std::string reason = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)
                             ? "the keyring did not answer in time"
                             : error->message;
    g_error_free(error);
    return reason;
}

}  // namespace

// Three results: a password gives Found; null with no error keeps the default Missing; null with
// an error gives Unavailable. The secret is copied into the answer before libsecret frees it.
KeyringAnswer KeyringLookup(const std::string& server, const std::string& user,
                            std::chrono::milliseconds timeout) {
    Deadline deadline(timeout);
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&kSchema, deadline.cancellable(), &error, "server",
                                               server.c_str(), "user", user.c_str(), nullptr);
    KeyringAnswer answer;
    if (found) {
        answer.state = KeyringAnswer::Found;
        answer.password = found;
        secret_password_free(found);
    } else if (error) {
        answer.state = KeyringAnswer::Unavailable;
        answer.reason = Reason(error);
    }
    return answer;
}

// The label is the entry's display name in keyring tools; storing again under the same server and
// user replaces that entry's secret rather than adding a second one.
bool KeyringStore(const std::string& server, const std::string& user, const std::string& password,
                  std::string& reason, std::chrono::milliseconds timeout) {
    Deadline deadline(timeout);
    GError* error = nullptr;
    const std::string label = "marlix publishing: " + user + " at " + server;
    if (secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                   password.c_str(), deadline.cancellable(), &error, "server",
                                   server.c_str(), "user", user.c_str(), nullptr))
        return true;
    reason = Reason(error);
    return false;
}

bool KeyringClear(const std::string& server, const std::string& user, std::string& reason,
                  std::chrono::milliseconds timeout) {
    Deadline deadline(timeout);
    GError* error = nullptr;
    // The returned flag is ignored, because a missing entry is not a failure; only a set error
    // decides.
    secret_password_clear_sync(&kSchema, deadline.cancellable(), &error, "server", server.c_str(),
                               "user", user.c_str(), nullptr);
    if (!error) return true;  // cleared, or there was nothing to clear
    reason = Reason(error);
    return false;
}

StoredPassword ReadStoredPassword(const MXCatalog& catalog) {
    // A password at hand (just entered, not yet settled) is the one to use.
    if (catalog.PasswordStore != kKeyringPasswordStore || !catalog.FTPPassword.empty())
        return {catalog.FTPPassword, {}};
    const KeyringAnswer answer = KeyringLookup(catalog.FTPHost, catalog.FTPUsername);
    switch (answer.state) {
        case KeyringAnswer::Found:
            return {answer.password, {}};
        case KeyringAnswer::Missing:
            return {{}, kPasswordNotInKeyring};
        case KeyringAnswer::Unavailable:
            break;
    }
    // Only Unavailable gets here; the message offers the two other ways to supply a password.
    return {{},
            "Upload Failed: The keyring could not be reached (" + answer.reason +
                "); set MARLIX_PUBLISH_PASSWORD or enter the password on the Upload page."};
}

// Example: before uses the keyring at host a, and after uses the keyring at host b with the same
// user and no typed password. The password is read from a's entry, stored under b, a's entry is
// cleared, and after.FTPPassword stays empty.
bool SettlePassword(const MXCatalog& before, MXCatalog& after, std::string& problem) {
    const bool wasKeyring = before.PasswordStore == kKeyringPasswordStore;
    const bool isKeyring = after.PasswordStore == kKeyringPasswordStore;
    const bool sameAccount =
        before.FTPHost == after.FTPHost && before.FTPUsername == after.FTPUsername;
    std::string password = after.FTPPassword;
    // The old entry is read only when no new password was typed and it must move to a new account
    // or come back into `after`; a keyring-to-keyring change on the same account leaves it alone.
    if (wasKeyring && password.empty() && !(isKeyring && sameAccount)) {
        // The keyring's entry follows the account, or comes back into `info`.
        const StoredPassword stored = ReadStoredPassword(before);
        if (!stored.failure.empty()) {
            problem = stored.failure;
            return false;
        }
        password = stored.password;
    }
    // On leaving the keyring, the typed or read password goes into `after`; the old keyring entry
    // is not cleared.
    if (!isKeyring) {
        after.FTPPassword = password;
        return true;
    }
    if (password.empty()) return true;  // nothing new to keep
    // The new entry is stored before the old one is cleared, so a failed store leaves the keyring
    // as it was.
    if (!KeyringStore(after.FTPHost, after.FTPUsername, password, problem)) {
        problem = "The password could not be kept in the keyring: " + problem;
        return false;
    }
    if (wasKeyring && !sameAccount) {
        std::string ignored;  // an old entry left behind harms nothing
        KeyringClear(before.FTPHost, before.FTPUsername, ignored);
    }
    // With the keyring in use, the password never stays in the catalog's settings.
    after.FTPPassword.clear();
    return true;
}
