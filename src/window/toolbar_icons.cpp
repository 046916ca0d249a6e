#include "window/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace bam {

namespace {

constexpr int kSize = 32;  // drawn at 32 px, shown scaled to the tool bar's icon size

const QColor kOutline(60, 60, 70);
const QColor kPaper(255, 255, 255);
const QColor kFolder(240, 196, 80);
const QColor kRed(210, 50, 50);
const QColor kBlue(50, 90, 200);
const QColor kPurple(130, 60, 170);
const QColor kGreen(40, 150, 70);

// A sheet of paper with a folded corner and a few table lines (a CSV matrix).
void DrawDocument(QPainter& p) {
    QPolygonF sheet({{7, 3}, {20, 3}, {26, 9}, {26, 29}, {7, 29}});
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kPaper);
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygonF({{20, 3}, {20, 9}, {26, 9}}));
    p.setPen(QPen(QColor(150, 150, 160), 1));
    for (int y = 13; y <= 25; y += 4) p.drawLine(QPointF(10, y), QPointF(23, y));
    p.drawLine(QPointF(15, 12), QPointF(15, 26));
}

void DrawFolder(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kFolder.darker(115));
    p.drawPolygon(QPolygonF({{3, 8}, {12, 8}, {15, 11}, {29, 11}, {29, 27}, {3, 27}}));
    p.setBrush(kFolder);
    p.drawPolygon(QPolygonF({{3, 27}, {7, 15}, {31, 15}, {28, 27}}));
}

void DrawCross(QPainter& p) {
    p.setPen(QPen(kRed, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 17), QPointF(28, 28));
    p.drawLine(QPointF(28, 17), QPointF(17, 28));
}

// A horizontal arrow across the icon with heads at the chosen ends.
void DrawArrow(QPainter& p, const QColor& color, bool headLeft, bool headRight) {
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
    const double left = headLeft ? 9 : 4;
    const double right = headRight ? 23 : 28;
    p.drawLine(QPointF(left, 16), QPointF(right, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    if (headLeft) p.drawPolygon(QPolygonF({{2, 16}, {12, 7}, {12, 25}}));
    if (headRight) p.drawPolygon(QPolygonF({{30, 16}, {20, 7}, {20, 25}}));
}

// A circular arrow: back to the start.
void DrawReset(QPainter& p) {
    p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(6, 6, 20, 20), 100 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({{13, 2}, {22, 7}, {13, 13}}));
}

// Two arrows closing in on a dot: passes back and forth until the state settles.
void DrawSettle(QPainter& p) {
    p.setPen(QPen(kPurple, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 10), QPointF(11, 10));
    p.drawLine(QPointF(29, 22), QPointF(21, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(kPurple);
    p.drawPolygon(QPolygonF({{15, 10}, {9, 5}, {9, 15}}));
    p.drawPolygon(QPolygonF({{17, 22}, {23, 17}, {23, 27}}));
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
}

// A sheet with a green arrow down into it: the memory written to a file.
void DrawSave(QPainter& p) {
    DrawDocument(p);
    p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 14), QPointF(22, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({{22, 31}, {15, 22}, {29, 22}}));
}

QIcon Painted(void (*draw)(QPainter&)) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

}  // namespace

QIcon RecallToolBarIcon() { return Painted(DrawSettle); }
QIcon SaveToolBarIcon() { return Painted(DrawSave); }

QIcon ToolBarIcon(int number) {
    if (number < 1 || number > kToolBarIconCount) return {};
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (number) {
        case 1: DrawDocument(p); break;
        case 2: DrawFolder(p); break;
        case 3:
            DrawDocument(p);
            DrawCross(p);
            break;
        case 4: DrawArrow(p, kBlue, true, false); break;
        case 5: DrawArrow(p, kPurple, true, true); break;
        case 6: DrawArrow(p, kRed, false, true); break;
        default: DrawReset(p); break;
    }
    p.end();
    return QIcon(pixmap);
}

}  // namespace bam
