/*
 * Moves the dialog's settings between the session and a QSettings file, and keeps the dock layout
 * in the same file under a key of its own. Loading takes each entry separately, so one bad entry
 * does not stop the others. Saving writes them all. Both directions share the key constants and
 * the name functions, which keeps what is written readable on the next run.
 */
#include "window/stored_settings.h"

#include <QSettings>
#include <QString>

#include "core/numbers.h"
#include "network/qt/qt_text.h"
#include "network/reply_encoding.h"
#include "session/session.h"

namespace bam {

namespace {

const QString kOrganisation = QStringLiteral("bam-workbench");
const QString kApplication = QStringLiteral("bam-workbench");

// The part before the slash becomes the section of the INI file, so "recall/pass" is the entry
// pass under [recall]. Renaming a key makes values already kept under the old one go unread.
const QString kRecallPass = QStringLiteral("recall/pass");
const QString kRecallEpsilon = QStringLiteral("recall/epsilon");
const QString kRecallMaxSteps = QStringLiteral("recall/maxSteps");
const QString kShowLargeMemories = QStringLiteral("display/showLargeMemories");
const QString kReplyEncoding = QStringLiteral("network/replyEncoding");
const QString kNetworkUntilStable = QStringLiteral("network/untilStable");
const QString kAcceptOtherComputers = QStringLiteral("network/acceptOtherComputers");
const QString kDockLayout = QStringLiteral("window/dockLayout");

// The names the file holds, so that it reads the same whatever the enums' order.
const char* PassName(RecallPass pass) { return pass == RecallPass::Hopfield ? "hopfield" : "bidirectional"; }

// Auto leaves the switch and takes the return below, as would a value outside the enum.
const char* EncodingName(ReplyEncoding encoding) {
    switch (encoding) {
        case ReplyEncoding::Cp932: return "shift_jis";
        case ReplyEncoding::Utf8: return "utf-8";
        case ReplyEncoding::Auto: break;
    }
    return "auto";
}

}  // namespace

// Each call makes its own object, and what was set on it is written out at the latest when it is
// destroyed.
std::unique_ptr<QSettings> OpenStoredSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kApplication);
}

void LoadDialogSettings(Session& session) {
    const std::unique_ptr<QSettings> stored = OpenStoredSettings();
    // A copy of the current settings, in which only entries that read properly are replaced.
    RecallSettings recall = session.Recall();
    const QString pass = stored->value(kRecallPass).toString();
    // Two separate tests, without a default: a missing or unknown name matches neither and leaves
    // the pass alone.
    if (pass == QLatin1String(PassName(RecallPass::Hopfield))) recall.pass = RecallPass::Hopfield;
    if (pass == QLatin1String(PassName(RecallPass::Bidirectional))) recall.pass = RecallPass::Bidirectional;
    // The epsilon is kept as the shortest text that reads back to it, and read with the reader
    // of the dialog's box.
    if (const std::optional<double> epsilon = ParseSettingNumber(ToUtf8(stored->value(kRecallEpsilon).toString()))) {
        recall.epsilon = *epsilon;
    }
    bool ok = false;
    const int steps = stored->value(kRecallMaxSteps).toInt(&ok);
    // A number out of range is ignored, not clamped: 40000 leaves the session's limit as it was. A
    // missing entry fails the conversion, so ok is false.
    if (ok && steps >= 1 && steps <= 32767) recall.maxSteps = steps;
    session.SetRecall(recall);

    // The presence test is needed because a missing entry would read as false and override the
    // session's own value.
    if (stored->contains(kShowLargeMemories)) {
        session.SetShowLargeMemories(stored->value(kShowLargeMemories).toBool());
    }
    if (stored->contains(kNetworkUntilStable)) {
        session.SetNetworkUntilStable(stored->value(kNetworkUntilStable).toBool());
    }
    if (stored->contains(kAcceptOtherComputers)) {
        session.SetAcceptOtherComputers(stored->value(kAcceptOtherComputers).toBool());
    }
    const QString encoding = stored->value(kReplyEncoding).toString();
    // Compares with the names EncodingName writes, so the spelling lives in one place. An unknown
    // name matches none and changes nothing.
    for (ReplyEncoding e : {ReplyEncoding::Auto, ReplyEncoding::Cp932, ReplyEncoding::Utf8}) {
        if (encoding == QLatin1String(EncodingName(e))) session.SetReplyEncoding(e);
    }
}

void SaveDialogSettings(Session& session) {
    const std::unique_ptr<QSettings> stored = OpenStoredSettings();
    const RecallSettings& recall = session.Recall();
    stored->setValue(kRecallPass, QLatin1String(PassName(recall.pass)));
    stored->setValue(kRecallEpsilon, ToQString(FormatShortest(recall.epsilon)));
    stored->setValue(kRecallMaxSteps, recall.maxSteps);
    stored->setValue(kShowLargeMemories, session.ShowLargeMemories());
    stored->setValue(kNetworkUntilStable, session.NetworkUntilStable());
    stored->setValue(kAcceptOtherComputers, session.AcceptOtherComputers());
    stored->setValue(kReplyEncoding, QLatin1String(EncodingName(session.ReplyEncodingSetting())));
}

QByteArray LoadDockLayout() { return OpenStoredSettings()->value(kDockLayout).toByteArray(); }

// The temporary settings object is destroyed at the end of the statement, which writes the layout
// out.
void SaveDockLayout(const QByteArray& state) { OpenStoredSettings()->setValue(kDockLayout, state); }

}  // namespace bam
