/*
 * Reads the passwd and group databases through the reentrant C calls and answers questions about
 * users and groups from them. Single look-ups and full listings both go through lookUp(), which
 * owns the buffer growth; the C entries it fills point into that buffer, so they are converted to
 * structs with their own strings before it is used again. A failed read stays distinct from an
 * absent entry up to the callers, and isPrivateGroupOf() answers false in both cases.
 */
#include "platform/UserAccount.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace korimaru {

namespace {

constexpr size_t kMaxBuffer = size_t{1} << 20;

size_t suggestedSize(int sizeName) {
    // sysconf() gives -1 when the system names no size, and 4096 is then the first try; eight
    // doublings take that to the 1 MiB limit.
    const long suggested = ::sysconf(sizeName);
    return suggested > 0 ? static_cast<size_t>(suggested) : 4096;
}

// Runs a reentrant look-up `find` with a buffer that grows while the entry does
// not fit (to at most 1 MiB); the look-up's own result (0, ENOENT, ...).
template <class Entry, class Find>
int lookUp(Entry& entry, std::vector<char>& buffer, int sizeName, Entry*& found, Find find) {
    // A buffer that already has a size is kept, so a listing that grew it for one long entry does
    // not start small again for the next.
    if (buffer.empty()) {
        buffer.assign(suggestedSize(sizeName), '\0');
    }
    int error = 0;
    // ERANGE means the buffer was too small. Once the limit is reached it is returned like any
    // other error, so an oversized entry counts as a failed look-up and not as a missing one.
    while ((error = find(&entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < kMaxBuffer) {
        buffer.resize(buffer.size() * 2);
    }
    return error;
}

Account accountOf(const passwd& entry) {
    return {entry.pw_uid, entry.pw_gid, entry.pw_name != nullptr ? entry.pw_name : "",
            entry.pw_dir != nullptr ? entry.pw_dir : ""};
}

GroupEntry groupOf(const group& entry) {
    GroupEntry made{entry.gr_gid, entry.gr_name != nullptr ? entry.gr_name : "", {}};
    // gr_mem is an array of names ended by a null pointer.
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
        made.members.emplace_back(*member);
    }
    return made;
}

// Every entry that `next` (getpwent_r or getgrent_r) gives between `open` and
// `close`; nothing when one of the calls fails, for a database read in part
// says nothing of who is not in it.
template <class Entry, class Made, class Next>
std::optional<std::vector<Made>> everyEntry(int sizeName, void (*open)(), void (*close)(),
                                            Made (*convert)(const Entry&), Next next) {
    std::vector<Made> all;
    std::vector<char> buffer;
    open();
    for (;;) {
        Entry entry{};
        Entry* found = nullptr;
        const int error = lookUp(entry, buffer, sizeName, found, next);
        // The end of the list comes as ENOENT or as success without an entry, so this test must
        // stand before the one for errors.
        if (error == ENOENT || (error == 0 && found == nullptr)) {
            break;
        }
        if (error != 0) {
            close();
            return std::nullopt;
        }
        // The conversion copies the strings out now, because the next round writes over the buffer
        // they lie in.
        all.push_back(convert(*found));
    }
    close();
    return all;
}

} // namespace

AccountLookUp SystemAccountDatabase::account(uid_t uid) const {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer;
    const int error = lookUp(entry, buffer, _SC_GETPW_R_SIZE_MAX, found,
                             [uid](passwd* into, char* data, size_t size, passwd** result) {
                                 return ::getpwuid_r(uid, into, data, size, result);
                             });
    // "No such entry" comes as no error and no entry (or ENOENT, ESRCH from
    // some services); any other error is a look-up that failed, which tells
    // nothing of the account.
    if (found == nullptr && (error == 0 || error == ENOENT || error == ESRCH)) {
        return {AccountLookUp::Status::NoEntry, {}, 0};
    }
    if (found == nullptr) {
        return {AccountLookUp::Status::Failed, {}, error};
    }
    return {AccountLookUp::Status::Found, accountOf(*found), 0};
}

std::optional<std::vector<Account>> SystemAccountDatabase::allAccounts() const {
    return everyEntry<passwd, Account>(_SC_GETPW_R_SIZE_MAX, &::setpwent, &::endpwent, &accountOf,
                                       &::getpwent_r);
}

std::optional<std::vector<GroupEntry>> SystemAccountDatabase::allGroups() const {
    return everyEntry<group, GroupEntry>(_SC_GETGR_R_SIZE_MAX, &::setgrent, &::endgrent, &groupOf,
                                         &::getgrent_r);
}

const AccountDatabase& systemAccounts() {
    // Built at the first call, so code that runs during static initialization can use it too.
    static const SystemAccountDatabase database;
    return database;
}

std::string accountHomeFolder(const AccountDatabase& accounts) {
    const AccountLookUp found = accounts.account(::geteuid());
    return found.status == AccountLookUp::Status::Found ? found.account.home : std::string();
}

bool accountListsReadable(const AccountDatabase& accounts) {
    return accounts.allAccounts().has_value() && accounts.allGroups().has_value();
}

bool isPrivateGroupOf(uid_t uid, gid_t group, const AccountDatabase& accounts) {
    const AccountLookUp user = accounts.account(uid);
    if (user.status != AccountLookUp::Status::Found || user.account.name.empty() ||
        user.account.primaryGroup != group) {
        return false;
    }
    const std::optional<std::vector<Account>> everyone = accounts.allAccounts();
    const std::optional<std::vector<GroupEntry>> groups = accounts.allGroups();
    if (!everyone || !groups) {
        return false;
    }
    const std::string& name = user.account.name;
    // Compared by uid, not by name: a second account name with the same uid is the same user and
    // does not make the group shared.
    const bool anotherHasItAsPrimary =
        std::any_of(everyone->begin(), everyone->end(), [&](const Account& other) {
            return other.primaryGroup == group && other.uid != uid;
        });
    bool named = false;
    // The loop goes through the whole list because several entries may carry this gid: one of them
    // must bear the user's name, and none may list anyone else. For user "ken", an entry "ken"
    // without members passes, while a further entry with the same gid listing "aki" makes the
    // answer false.
    for (const GroupEntry& entry : *groups) {
        if (entry.gid != group) {
            continue;
        }
        named = named || entry.name == name;
        if (std::any_of(entry.members.begin(), entry.members.end(),
                        [&name](const std::string& member) { return member != name; })) {
            return false;
        }
    }
    // Without an entry for the gid, `named` stays false and the group is not taken as private.
    return named && !anotherHasItAsPrimary;
}

} // namespace korimaru
