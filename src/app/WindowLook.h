#pragma once

// The look of korimaru's windows whatever the desktop sets: every control is
// drawn by a style that honours the colours each control is given (the
// desktop's own style may draw buttons and lists in colours of its own), and
// every layout in twips grows with the desktop's font and DPI, further where
// a caption would not fit, so that no text is ever cut, up to what the
// screen holds: a window that would not fit on its screen, frame and all,
// takes the largest scale that fits, its fonts with it.

#include "app/Twips.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFont;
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

// A font's size in points, whether it was given in points or in pixels.
double pointsOf(const QFont& font);

// Where a window whose frame is `frame` stands centred in `available` (a
// screen's free area); a window larger than the area keeps its top-left
// corner, and so its title bar, inside it.
QPoint centredIn(const QRect& available, const QRect& frame);

// The frame the window system puts around `window`: as it has told it, or,
// before it has, a title bar as tall as two lines of the desktop's font and
// thin borders.
QMargins frameAround(const QWidget& window);

// Keeps `window` whole on its screen and in its middle. `layOut` lays the
// window out with its fonts as they are and gives it its size; where the
// window, frame and all, is larger than its screen's free area, the fonts of
// the window and of every control that sets its own shrink in proportion
// (never below a quarter) and the window is laid out again, until it fits.
// A window whose screen is unknown, or of no size, keeps the size its fonts
// ask for.
// The window is centred as it shows (on its frame as `frameAround` tells),
// and once more when the window system first tells its frame: an X window
// manager frames a window only as it maps it, and Qt's reading of a frame
// still being built (a frame window not yet grown around the window) holds
// no window, so only a frame that holds it counts. A window moved meanwhile
// by its user stays where it was put.
// A dialog that stands over another window (`Centring::Left`) keeps the place
// its platform gives it, and the fonts it was fitted with before it showed.
class ScreenFit : public QObject {
public:
    enum class Centring { OnScreen, Left };
    ScreenFit(QWidget& window, std::function<void()> layOut,
              Centring centring = Centring::OnScreen);

    // Lays the window out at the largest scale, at most the desktop's, at
    // which it fits. Returns the scale its fonts were given.
    double fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct OwnFont {
        QPointer<QWidget> widget;
        double points;
        int pixels;
        bool set; // set by the window, not inherited
    };
    void scaleFonts(double scale);
    // Fits the window with the frame `frame` around it.
    double fitWith(const QMargins& frame);
    // Centres the window with `frame` around it.
    void centre(const QMargins& frame);
    // Centres the window once more, frame and all, once the window system
    // has told a frame that holds it.
    void lookForFrame();

    QWidget& window_;
    std::function<void()> layOut_;
    Centring centring_;
    std::vector<OwnFont> fonts_;
    double scale_ = 1;
    QMargins fittedWith_;
    bool shown_ = false;
    // The last frame the window was centred in, once told.
    QMargins frameSeen_;
    QTimer poll_;
    int polls_ = 0;
};

// What every message box of korimaru's gets before it shows: the palette's
// colours held, no maximised or full-screen state kept, and the box whole on
// its screen (`ScreenFit`), where it stands over its parent.
void prepareMessageBox(QWidget& box);

// A window's layout in twips: places its controls, and grows the number of
// pixels a twip is until every caption fits whole. It lives as long as its
// window.
class TwipLayout : public QObject {
public:
    // A window `widthTwips` × `heightTwips` inside its frame, with a twip as
    // large as `window`'s screen and its font ask for.
    TwipLayout(QWidget& window, int widthTwips, int heightTwips);

    int px(int twips) const;
    QRect rect(int left, int top, int width, int height) const;

    // Places `control` (in twips from its parent's top-left corner), now and
    // again whenever the layout changes.
    void place(QWidget* control, int left, int top, int width, int height);

    // What the placed controls need to show their text whole, measured in
    // their fonts at every layout: a caption within the button's edges, a
    // label's text within `roomTwips` (its own width where that is 0), each
    // of a list's `items` in its field, a check box's caption beside its box.
    void needWhole(const QPushButton* button);
    void needWhole(const QLabel* label, int roomTwips = 0);
    void needWholeText(const QLabel* label, const QString& text, int roomTwips = 0);
    void needWhole(const QComboBox* list, const QStringList& items);
    void needWhole(const QCheckBox* box, int roomTwips = 0);

    // Runs after every layout, for what follows from the controls' places.
    void afterLayout(std::function<void()> action) { after_ = std::move(action); }

    // Lays the window out (the twip grown to the largest of the needs) and
    // keeps it whole on its screen and centred there (`ScreenFit`).
    void fit();

private:
    struct Place {
        QPointer<QWidget> control;
        QRect twips;
    };
    const Place* placeOf(const QWidget* control) const;
    void layOut();
    // `pixels` (text and whatever frame surrounds it) must fit into `twips`.
    void need(double pixels, int twips);

    QWidget& window_;
    int widthTwips_;
    int heightTwips_;
    double pixelsPerTwip_ = 0;
    double needed_ = 0;
    std::vector<Place> places_;
    std::vector<std::function<void()>> needs_;
    std::function<void()> after_;
};

} // namespace korimaru
