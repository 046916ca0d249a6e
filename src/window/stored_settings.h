#pragma once
// The settings the program keeps between runs: the ones of the 設定 dialog (the recall
// settings, the display of memories beyond 501 labels, the reply encoding, the network
// recall) and the window's dock layout. They are kept with QSettings in the user's
// configuration, as an INI file under the organisation and application name bam-workbench
// (~/.config/bam-workbench/bam-workbench.conf). The settings of the six tabs (the five option
// check boxes, the port and the network check box) are not kept: they start at their defaults
// on every run.
//
// Tests point the INI location elsewhere with QSettings::setPath(QSettings::IniFormat,
// QSettings::UserScope, folder) before the window is built.
#include <memory>

#include <QByteArray>
#include <QSettings>

namespace bam {

class Session;

// The program's settings file, open for reading and writing.
std::unique_ptr<QSettings> OpenStoredSettings();

// Gives the session the kept settings of the 設定 dialog; a missing or unreadable entry keeps
// the session's own value.
void LoadDialogSettings(Session& session);
// Keeps the session's settings of the 設定 dialog.
void SaveDialogSettings(Session& session);

// The dock layout as QMainWindow::saveState wrote it; empty when none was kept.
QByteArray LoadDockLayout();
void SaveDockLayout(const QByteArray& state);

}  // namespace bam
