#pragma once
// Text between the program and Qt. The program keeps its text as UTF-8 (std::string, string
// views and the message literals), Qt as QString; these are the only conversions between the
// two. A file path handed to the Qt-free file code goes as the system's own bytes for it.
#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace bam {

// UTF-8 text as a QString.
inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A QString as UTF-8 text.
inline std::string ToUtf8(const QString& text) { return text.toStdString(); }

// A path as the bytes the system names the file by (its file-name encoding): paths go back to
// the loaders and writers so.
inline std::string ToLocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace bam
