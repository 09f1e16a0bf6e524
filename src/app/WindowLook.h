#pragma once

// The look of korimaru's windows whatever the desktop sets: every control is
// drawn by a style that honours the colours each control is given (the
// desktop's own style may draw buttons and lists in colours of its own), and
// every layout in twips grows with the desktop's font and DPI, further where
// a caption would not fit, so that no text is ever cut or shrunk.

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace korimaru {

// Draws `root` and every control in it (menus and list pop-ups included) with
// a style that honours their palettes; for roles a control leaves to the
// desktop, the desktop's palette still holds.
void holdColours(QWidget* root);

// How many points a font of `designPoints` has on this desktop: the windows
// were drawn for a 9 pt font, and a font the layout fixes grows with the
// desktop's.
double desktopPoints(double designPoints);

// Where a window whose frame is `frame` stands centred in `available` (a
// screen's free area); a window larger than the area keeps its top-left
// corner, and so its title bar, inside it.
QPoint centredIn(const QRect& available, const QRect& frame);

// A window's layout in twips: places its controls, and grows the number of
// pixels a twip is until every caption fits whole.
class TwipLayout {
public:
    // A twip as large as `window`'s screen and the desktop's font ask for.
    explicit TwipLayout(const QWidget& window);

    int px(int twips) const;
    QRect rect(int left, int top, int width, int height) const;

    // Places `control` (in twips from its parent's top-left corner), now and
    // again when the layout grows.
    void place(QWidget* control, int left, int top, int width, int height);

    // What the placed controls need to show their text whole: a caption
    // within the button's edges, a label's text within `roomTwips` (its own
    // width where that is 0), each of a list's `items` in its field, a check
    // box's caption beside its box.
    void needWhole(const QPushButton* button);
    void needWhole(const QLabel* label, int roomTwips = 0);
    void needWholeText(const QLabel* label, const QString& text, int roomTwips = 0);
    void needWhole(const QComboBox* list, const QStringList& items);
    void needWhole(const QCheckBox* box, int roomTwips = 0);

    // Grows the twip to the largest of the needs and places every control
    // again. Returns whether it grew.
    bool fit();

private:
    struct Place {
        QPointer<QWidget> control;
        QRect twips;
    };
    const Place* placeOf(const QWidget* control) const;
    // `pixels` (text and whatever frame surrounds it) must fit into `twips`.
    void need(double pixels, int twips);

    double pixelsPerTwip_;
    double needed_ = 0;
    std::vector<Place> places_;
};

} // namespace korimaru
