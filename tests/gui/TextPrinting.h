#pragma once

// Lets QCOMPARE print korimaru::Text (std::u16string) when a comparison fails.

#include "runtime/Text.h"

#include <QString>
#include <QTest>

namespace QTest {
template <> inline char* toString(const korimaru::Text& text) {
    return QTest::toString(QString::fromStdU16String(text));
}
} // namespace QTest
