/*
 * Builds the tab once, in the constructor: a frame holding a grid whose first column has a fixed
 * minimum width, with the labels set against its right side. Distances are given in twips and
 * turned into pixels, and Caption supplies the text for the tab.
 */
#include "window/version_tab.h"

#include <string>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/version.h"
#include "network/qt/qt_text.h"
#include "window/designed_page.h"
#include "window/grid_setup.h"
#include "window/messages.h"

namespace bam {

namespace wm = window_messages;

VersionTab::VersionTab(QWidget* parent) : QWidget(parent) {
    setObjectName("VersionTab");
    QWidget* page = this;
    auto* frame = new QGroupBox(ToQString(wm::kVersionFrame), page);

    // Three lines whose texts end at one right edge (8055 twips inside the frame).
    auto* lines = new QGridLayout(frame);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setColumnMinimumWidth(0, TwipsToPixels(8055));
    lines->setColumnStretch(1, 1);
    lines->setRowMinimumHeight(0, TwipsToPixels(2880 - 360));
    // Named so that it outlives the loop: texts keeps only the pointer from c_str().
    const std::string label1 = std::string(wm::kLabel1Lead) + kVersion;
    const struct {
        const char* name;
        const char* text;
        int gapAbove;
    } texts[] = {{"Label1", label1.c_str(), 0},
                 {"Label2", wm::kLabel2, TwipsToPixels(3120 - 2880 - 255)},
                 {"Label3", wm::kLabel3, TwipsToPixels(3600 - 3120 - 255)}};
    int row = 1;
    for (const auto& t : texts) {
        // Label2's distance is 3120 - 2880 - 255 = -15 twips, so it gets no gap row; Label3's is
        // 225, so a gap takes row 3 and the label row 4.
        if (t.gapAbove > 0) lines->setRowMinimumHeight(row++, t.gapAbove);
        auto* label = new QLabel(ToQString(t.text), frame);
        label->setObjectName(t.name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lines->addWidget(label, row++, 0, Qt::AlignRight);
    }
    lines->setRowStretch(row, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(TwipsToPixels(360), TwipsToPixels(600 - kDesignTabRowTwips), TwipsToPixels(360),
                               TwipsToPixels(360));
    layout->addWidget(frame);
}

QString VersionTab::Caption() const { return ToQString(wm::kTabVersion); }

}  // namespace bam
