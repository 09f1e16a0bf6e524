// korimaru-worst-key: finds the key code that makes each command run the most
// rounds (WorstKey.h) and prints it with its rounds term by term, next to the
// key codes the benchmarks use (WorstKeys.h).
//
//   korimaru-worst-key [seed] [passes]

#include "../../tests/support/StartedSession.h"
#include "WorstKey.h"
#include "WorstKeys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace korimaru;
using namespace korimaru::worstkey;

namespace {

void printCost(const char* what, const Text& key, const KeyCost& cost) {
    std::printf("  %s: \"%s\" (%d characters): %lld rounds\n", what, toUtf8(key).c_str(), len(key),
                static_cast<long long>(cost.total));
    for (const auto& [name, rounds] : cost.terms) {
        std::printf("      %-32s %lld\n", name.c_str(), static_cast<long long>(rounds));
    }
}

} // namespace

int main(int argc, char** argv) {
    SearchOptions options;
    // The same search on every core.
    options.threads = static_cast<int32_t>(std::max(1U, std::thread::hardware_concurrency()));
    if (argc > 1) {
        options.seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    }
    if (argc > 2) {
        options.passes = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
    }
    auto s = testing::startedSession(LocalDateTime{});
    for (Road road : {Road::Encrypt, Road::Decrypt}) {
        const bool encrypt = road == Road::Encrypt;
        std::printf("%s road\n", encrypt ? "encrypt" : "decrypt");
        const Found found = findWorstKey(*s, road, options);
        printCost("found", found.key, found.cost);
        std::printf("      (%lld key codes costed)\n", static_cast<long long>(found.evaluated));
        const Text recorded(encrypt ? kWorstEncryptKey : kWorstDecryptKey);
        printCost("recorded", recorded, keyCost(*s, recorded, road));
        printCost("7 characters", Text(kSevenCharacterKey),
                  keyCost(*s, Text(kSevenCharacterKey), road));
    }
    return 0;
}
