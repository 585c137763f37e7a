#pragma once
// LibreOffice and pdftotext as independent readers and writers of our
// files. Each conversion runs headless with a profile in the test's scratch
// directory, so parallel tests do not share one, and under a time limit.
#include "TestSupport.h"
#include <QFileInfo>
#include <QStandardPaths>

namespace kvtest {

inline bool haveLibreOffice()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}
inline bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Converts the files into the directory; filter as for --convert-to
// ("rtf:Rich Text Format", "pdf", "csv:..."). Returns the output of
// soffice for failure messages.
inline std::string sofficeConvert(const ScratchDir &dir, const QStringList &files, const QString &filter)
{
    std::string cmd = "cd " + quote(dir.path()) + " && timeout 180 soffice -env:UserInstallation=file://"
        + dir.path().toStdString() + "/lo-profile --headless --norestore --convert-to " + quote(filter) + " --outdir "
        + quote(dir.path());
    for (const QString &f : files)
        cmd += " " + quote(f);
    return run(cmd + " 2>&1");
}

inline QString pdfText(const QString &pdf)
{
    return QString::fromStdString(run("pdftotext -enc UTF-8 " + quote(pdf) + " - 2>/dev/null"));
}

} // namespace kvtest
