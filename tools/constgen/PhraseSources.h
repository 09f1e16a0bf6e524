#pragma once

// The real words behind the phrase dictionary, read from Debian packages that
// the README's set-up installs (they are generation-time inputs only):
//
//   mecab-ipadic   /usr/share/mecab/dic/ipadic/*.csv (EUC-JP): the IPA
//                  dictionary's words with their parts of speech, conjugated
//                  forms and costs (a lower cost: a more frequent word)
//   publicsuffix   /usr/share/publicsuffix/public_suffix_list.dat: the public
//                  suffix list, for the web-address fragments
//
// Every file is pinned by its SHA-256: a different file (another package
// version) stops the generator with the file's name and the version it
// expects, instead of quietly changing the dictionary and so the ciphertext
// format.

#include <cstdint>
#include <string>
#include <vector>

namespace constgen {

// One line of an IPA dictionary file.
struct IpaWord {
    std::u16string surface;
    int32_t cost;
    std::u16string pos;       // part of speech, e.g. 名詞
    std::u16string posDetail; // e.g. サ変接続, 自立
    std::u16string conjType;  // e.g. 五段・カ行促音便, or *
    std::u16string conjForm;  // e.g. 連用形, or *
    std::u16string lemma;     // the base form
};

// One IPA dictionary file, parsed; `name` as in the package ("Verb.csv").
std::vector<IpaWord> readIpaDictionary(const std::string& name);

// The ICANN and private rules of the public suffix list, in file order,
// without comments, wildcards and exceptions.
std::vector<std::u16string> readPublicSuffixRules();

} // namespace constgen
