#pragma once
// A tab page whose controls stand at the places of the window's design: each is given in
// twips from the tab control's top-left corner (its tab row included, as the design counts),
// and placed in pixels below the page's own tab row. A control keeps its place; it grows where
// its text needs more room than the design gives, down to the next control at most. A wrapped
// text that would still not fit there (a font wider than the design's) is set a little
// smaller until it does, so that every text is shown whole and nothing overlaps. A control
// that reaches down to the page's bottom (`toBottom`) is cut to it.
#include <vector>

#include <QRect>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace bam {

// The design's tab row: a page starts this far below the tab control's top.
inline constexpr int kDesignTabRowTwips = 353;

// Sets `control` at the design rectangle (twips from its parent's corner): at least the
// design's size, more when its text needs it, but never below `bottomTwips` (the top of the
// control under it, or the bottom of its frame) nor right of `rightTwips` (the left edge of
// the control beside it; -1: no limit). `offsetTwips` is taken off the top first (the tab row
// for a page's controls, 0 inside a frame).
void PlaceDesigned(QWidget* control, QRect twips, int bottomTwips, int offsetTwips = 0, int rightTwips = -1);

// The design's kinds of control, named as the design names them: a label whose text wraps at
// its width and stands at its top left, a check box, and a frame of one read-only text box
// with both scroll bars (the network tab's data boxes).
QLabel* WrappedLabel(const char* objectName, const char* text, QWidget* parent);
QCheckBox* CheckBox(const char* objectName, const char* caption, bool checked, QWidget* parent);
QPlainTextEdit* DataTextBox(const char* objectName, QWidget* parent);
QGroupBox* TextBoxFrame(const char* objectName, const char* caption, QPlainTextEdit* box, QWidget* parent);

class DesignedPage : public QWidget {
    Q_OBJECT
public:
    explicit DesignedPage(QWidget* parent = nullptr) : QWidget(parent) {}

    // Puts `control` (made a child of the page) at the design rectangle in twips. It grows down
    // to `bottomTwips` at most (-1: to the page's bottom) and right to `rightTwips` (-1: no
    // limit). `toBottom`: the control reaches to the page's bottom, less the design's margin,
    // and no further than its design height.
    void Place(QWidget* control, int left, int top, int width, int height, int bottomTwips = -1, int rightTwips = -1,
               bool toBottom = false);

    // Places every control again (the page does so whenever it is resized).
    void LayOutControls();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placed {
        QWidget* control;
        QRect twips;
        int bottomTwips;
        int rightTwips;
        bool toBottom;
    };
    std::vector<Placed> placed_;
};

}  // namespace bam
