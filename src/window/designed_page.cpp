/*
 * Sets controls at places given in twips and lets them grow, or their font shrink, where a text
 * needs more room. Place records a control in placed_, and LayOutControls goes through the whole
 * list after each Place and each resize. It works out the lower limit and calls PlaceDesigned,
 * which turns twips into pixels and takes the size from FittedSize; a control that reaches to the
 * bottom is set directly instead.
 */
#include "window/designed_page.h"

#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "network/qt/qt_text.h"
#include "window/grid_setup.h"

namespace bam {

namespace {

// The margin the design leaves below the lowest frames.
constexpr int kBottomMarginTwips = 240;
// The smallest size a wrapped text is set in to make it fit.
constexpr double kSmallestPointSize = 7.0;

// Keeps a negative value as -1, the mark for no limit, instead of converting it.
constexpr int ToPixels(int twips) { return twips < 0 ? -1 : TwipsToPixels(twips); }

// The size `control` takes at a design size, growing to `room` pixels high and `across` pixels
// wide at most (-1: no limit).
QSize FittedSize(QWidget* control, QSize designed, int room, int across) {
    auto* label = qobject_cast<QLabel*>(control);
    if (label != nullptr && label->wordWrap()) {
        const int width = designed.width();
        if (room >= 0) {
            QFont font = label->font();
            // The font is set on the label in each round because heightForWidth measures with the
            // label's own font. Half-point steps from 9 end at 7 at the latest; a font sized in
            // pixels reports a point size of -1 and is left as it is.
            while (label->heightForWidth(width) > std::max(room, designed.height()) &&
                   font.pointSizeF() > kSmallestPointSize) {
                font.setPointSizeF(font.pointSizeF() - 0.5);
                label->setFont(font);
            }
        }
        return QSize(width, std::max(designed.height(), label->heightForWidth(width)));
    }
    if (across >= 0) {
        QFont font = control->font();
        while (control->sizeHint().width() > std::max(across, designed.width()) &&
               font.pointSizeF() > kSmallestPointSize) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
            control->setFont(font);
        }
    }
    QSize size = designed.expandedTo(control->sizeHint());
    // A limit smaller than the design does not cut below the design's size. Designed 100 by 20, a
    // hint of 130 by 24, room 22 and no limit across give 130 by 22.
    if (room >= 0) size.setHeight(std::min(size.height(), std::max(room, designed.height())));
    if (across >= 0) size.setWidth(std::min(size.width(), std::max(across, designed.width())));
    return size;
}

}  // namespace

QLabel* WrappedLabel(const char* objectName, const char* text, QWidget* parent) {
    auto* label = new QLabel(ToQString(text), parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QCheckBox* CheckBox(const char* objectName, const char* caption, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(ToQString(caption), parent);
    box->setObjectName(objectName);
    box->setChecked(checked);
    return box;
}

QPlainTextEdit* DataTextBox(const char* objectName, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

// The design's margins around the box.
QGroupBox* TextBoxFrame(const char* objectName, const char* caption, QPlainTextEdit* box, QWidget* parent) {
    auto* frame = new QGroupBox(ToQString(caption), parent);
    frame->setObjectName(objectName);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(TwipsToPixels(240), TwipsToPixels(120), TwipsToPixels(240), TwipsToPixels(240));
    layout->addWidget(box);
    box->setParent(frame);
    return frame;
}

void PlaceDesigned(QWidget* control, QRect twips, int bottomTwips, int offsetTwips, int rightTwips) {
    const QPoint corner(TwipsToPixels(twips.left()), TwipsToPixels(twips.top() - offsetTwips));
    const QSize designed(TwipsToPixels(twips.width()), TwipsToPixels(twips.height()));
    // The offset comes off the bottom as it did off the top, so that both count from the same
    // edge.
    const int room = bottomTwips < 0 ? -1 : ToPixels(bottomTwips - offsetTwips) - corner.y();
    // One pixel stays free before the neighbour: from a corner at 40 to a limit at 100, 59 are
    // left.
    const int across = rightTwips < 0 ? -1 : ToPixels(rightTwips) - corner.x() - 1;
    control->setGeometry(QRect(corner, FittedSize(control, designed, room, across)));
}

void DesignedPage::Place(QWidget* control, int left, int top, int width, int height, int bottomTwips, int rightTwips,
                         bool toBottom) {
    control->setParent(this);
    // Only the pointer is kept, so a placed control has to live as long as the page is laid out.
    placed_.push_back({control, QRect(left, top, width, height), bottomTwips, rightTwips, toBottom});
    LayOutControls();
}

void DesignedPage::LayOutControls() {
    // In the design's counting, tab row included, because PlaceDesigned takes that row off again:
    // a page 400 pixels high gives 6000 + 353 - 240 = 6113.
    const int pageBottomTwips = height() * 15 + kDesignTabRowTwips - kBottomMarginTwips;
    for (const Placed& p : placed_) {
        if (p.toBottom) {
            const QPoint corner(TwipsToPixels(p.twips.left()), TwipsToPixels(p.twips.top() - kDesignTabRowTwips));
            const int bottom = height() - TwipsToPixels(kBottomMarginTwips);
            // The text has no say here, as FittedSize is not asked. The height is what lies
            // between the corner and the margin: 0 on a page too short for the control, the
            // design's height at most.
            p.control->setGeometry(
                QRect(corner, QSize(TwipsToPixels(p.twips.width()),
                                    std::clamp(bottom - corner.y(), 0, TwipsToPixels(p.twips.height())))));
        } else {
            PlaceDesigned(p.control, p.twips, p.bottomTwips < 0 ? pageBottomTwips : p.bottomTwips, kDesignTabRowTwips,
                          p.rightTwips);
        }
    }
}

void DesignedPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutControls();
}

}  // namespace bam
