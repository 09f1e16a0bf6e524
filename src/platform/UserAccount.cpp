#include "platform/UserAccount.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace korimaru {

namespace {

// Runs a getpw*_r or getgr*_r look-up `find` with a buffer that grows until
// the entry fits (to at most 1 MiB); the entry, or nullptr when there is none.
template <class Entry, class Find>
const Entry* lookUp(Entry& entry, std::vector<char>& buffer, int sizeName, Find find) {
    const long suggested = ::sysconf(sizeName);
    buffer.assign(suggested > 0 ? static_cast<size_t>(suggested) : 4096, '\0');
    Entry* found = nullptr;
    int error = 0;
    while ((error = find(&entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (size_t{1} << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    return error == 0 ? found : nullptr;
}

const passwd* accountEntry(passwd& entry, std::vector<char>& buffer) {
    return lookUp(entry, buffer, _SC_GETPW_R_SIZE_MAX,
                  [](passwd* into, char* data, size_t size, passwd** found) {
                      return ::getpwuid_r(::geteuid(), into, data, size, found);
                  });
}

} // namespace

std::string accountHomeFolder() {
    passwd entry{};
    std::vector<char> buffer;
    const passwd* found = accountEntry(entry, buffer);
    if (found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

bool isPrivateGroupOf(const std::string& account, gid_t primary, gid_t group,
                      const std::string& groupName, const std::vector<std::string>& members) {
    return !account.empty() && group == primary && groupName == account &&
           std::all_of(members.begin(), members.end(),
                       [&account](const std::string& member) { return member == account; });
}

bool isAccountPrivateGroup(gid_t group) {
    passwd account{};
    std::vector<char> accountBuffer;
    const passwd* user = accountEntry(account, accountBuffer);
    if (user == nullptr || user->pw_name == nullptr) {
        return false;
    }
    struct group entry {};
    std::vector<char> groupBuffer;
    const struct group* found =
        lookUp(entry, groupBuffer, _SC_GETGR_R_SIZE_MAX,
               [group](struct group* into, char* data, size_t size, struct group** result) {
                   return ::getgrgid_r(group, into, data, size, result);
               });
    if (found == nullptr || found->gr_name == nullptr) {
        return false;
    }
    std::vector<std::string> members;
    for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member) {
        members.emplace_back(*member);
    }
    return isPrivateGroupOf(user->pw_name, user->pw_gid, found->gr_gid, found->gr_name, members);
}

} // namespace korimaru
