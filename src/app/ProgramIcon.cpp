#include "app/ProgramIcon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resource lives in a static library: naming its initialiser keeps the
// linker from dropping it (and registers it before the first use).
static void loadIconResource() {
    Q_INIT_RESOURCE(korimaru);
}

namespace korimaru {

QIcon programIcon() {
    loadIconResource();
    QSvgRenderer svg(QStringLiteral(":/korimaru/korimaru.svg"));
    if (!svg.isValid()) {
        return {};
    }
    // Drawn once per size rather than scaled from one picture, so that the
    // small sizes stay sharp.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void installProgramIcon() {
    QApplication::setWindowIcon(programIcon());
}

} // namespace korimaru
