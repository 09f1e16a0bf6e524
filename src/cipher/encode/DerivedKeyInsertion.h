#pragma once

// The derived-key insertion, right after the ten-case substitution: DerivedKey
// goes in after the first p characters of the text (p: its first k characters
// read as a number, plus w; DerivedKeyWalks.h).
//
// The decrypt side takes out every occurrence of DerivedKey, so the key must
// be found in the result only where it was put: a text that already holds it,
// or one where the key and its neighbours form a further occurrence, is
// refused with "その鍵コードは使えません。" (status line cleared, AbortOrError
// set; nothing counted), so a ciphertext that would not decrypt is never shown.
//
// cipher/decode/TenCaseUndo.h holds the removal.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// False on the refusal (the text is then to be dropped). A place past the end
// of the text raises InvalidArgument.
bool derivedKeyInsertion(Session& s, UiPort& ui, Text& text);

} // namespace korimaru
